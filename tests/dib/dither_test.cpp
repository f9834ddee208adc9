// Ordered dither, the orthogonal palette and Promote256: thresholds at known
// positions, whole pictures against a plain per-pixel reference, row packing,
// and memory failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>

#include "dib/dib.h"
#include "dib/dither.h"
#include "tests/dib/dib_fixture.h"

using namespace dibtest;

namespace {

// The matrix entry of column x, stored row y (0 = bottom).
int Entry(int x, int storedRow) { return bayerPattern[8 * (x % 8) + storedRow % 8]; }

BYTE Red(uint32_t c) { return BYTE(c >> 16); }
BYTE Green(uint32_t c) { return BYTE(c >> 8); }
BYTE Blue(uint32_t c) { return BYTE(c); }

// Pixels of 24-bit pictures hold the colour itself, while lower depths hold an index that is
// looked up in the picture's table.
uint32_t ColourOf(const Picture &pic, int x, int y) {
  return pic.bits == 24 ? pic.at(x, y) : pic.table[pic.at(x, y)];
}

// The dithers exactly as their rules read, one pixel at a time.
Picture Reference16(const Picture &src) {
  Picture out = Blank(src.width, src.height, 4);
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x) {
      // Picture row y counts from the top, so it is stored row height - 1 - y. Matrix entries run
      // 0..63, so the threshold t runs 0..252 in steps of 4.
      int t = 4 * Entry(x, src.height - 1 - y);
      uint32_t c = ColourOf(src, x, y);
      // Each channel lights its bit only when strictly above t: 1 for red, 2 for green, 4 for
      // blue. For grey 128 that gives 7 where the entry is below 32 (128 > 124 at entry 31) and 0
      // elsewhere.
      out.at(x, y) = (Red(c) > t ? 1 : 0) + (Green(c) > t ? 2 : 0) + (Blue(c) > t ? 4 : 0);
    }
  return out;
}

Picture Reference256(const Picture &src) {
  Picture out = Blank(src.width, src.height, 8);
  auto reduce = [](int v, int t) {
    // Pulls v a quarter of the way toward t. The int16_t makes the shift act on a signed value, so
    // v below t raises the result. For v = 0 and t = 4e the result is e; for v = 255 it is 192 +
    // e.
    int r = v - (int16_t(v - t) >> 2);
    return r < 0 ? 0 : r > 255 ? 255 : r;
  };
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x) {
      int t = 4 * Entry(x, src.height - 1 - y);
      uint32_t c = src.at(x, y);
      int r = reduce(Red(c), t), g = reduce(Green(c), t), b = reduce(Blue(c), t);
      // The top three bits of red go to bits 5-7, the top three of green to bits 2-4 and the top
      // two of blue to bits 0-1. For black at entry 32 (t = 128), each channel reduces to 32,
      // giving 0x20 | 0x04 | 0 = 36.
      out.at(x, y) = (r & 0xE0) | ((g >> 3) & 0x1C) | ((b >> 6) & 0x03);
    }
  return out;
}

Picture Solid24(int width, int height, uint32_t rgb) {
  Picture p = Blank(width, height, 24);
  for (auto &v : p.pixels) v = rgb;
  return p;
}

// Dithers a solid w x h picture of `rgb` and checks that the result has `bits`,
// that each pixel is the index `want` gives for its matrix entry, and that the
// rows' padding is zero.
void ExpectSolidDither(HGLOBAL (*dither)(HGLOBAL), int bits, int w, int h, uint32_t rgb,
                       const std::function<uint32_t(int entry)> &want) {
  // The solid picture is always 24-bit, so this helper exercises only the direct-colour path of
  // each dither.
  Owned src(MakeDib(Solid24(w, h, rgb)));
  Owned out(dither(src.h));
  ASSERT_TRUE(out.h);
  Picture got = ReadDib(out.h);
  ASSERT_EQ(got.bits, bits);
  // Copying the result keeps its size, depth and table, so the two frames can differ only in their
  // pixel indices.
  Picture expected = got;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) expected.at(x, y) = want(Entry(x, h - 1 - y));
  ASSERT_TRUE(mirotest::SameFrame(FrameOf(got), FrameOf(expected)));
  EXPECT_TRUE(PaddingIsZero(out.h));
}

// Ordered by Reference16's bits, so entry i is lit in red, green and blue exactly as i's bits 1, 2
// and 4 say.
const uint32_t kEightColours[8] = {0x000000, 0xFF0000, 0x00FF00, 0xFFFF00,
                                   0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

}  // namespace

TEST(BayerPattern, IsTheRecursiveEightByEightMatrix) {
  // M(2n)[i][j] = 4 M(n)[i mod n][j mod n] + M(2)[i / n][j / n], M(2) = {{0, 2}, {3, 1}}.
  int m[8][8] = {{0}};
  // Doubles the matrix from 1 x 1 through 2 x 2 and 4 x 4 to 8 x 8. The loop stops once n reaches
  // 8, after three passes.
  for (int n = 1; n < 8; n *= 2) {
    int next[8][8];
    for (int i = 0; i < 2 * n; ++i)
      for (int j = 0; j < 2 * n; ++j) {
        const int base[2][2] = {{0, 2}, {3, 1}};
        next[i][j] = 4 * m[i % n][j % n] + base[i / n][j / n];
      }
    // The whole 8 x 8 array is copied, but the next pass reads only its top-left n x n cells
    // through i % n and j % n.
    std::memcpy(m, next, sizeof m);
  }
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) EXPECT_EQ(bayerPattern[8 * i + j], m[i][j]) << i << "," << j;
}

TEST(DitherImage16, SolidColoursLightAgainstTheThresholds) {
  struct Case {
    const char *name;
    uint32_t rgb;
    std::function<int(int entry)> index;
  };
  const Case cases[] = {
      {"white", 0xFFFFFF, [](int) { return 7; }},
      {"black", 0x000000, [](int) { return 0; }},
      {"grey 128", 0x808080, [](int e) { return e < 32 ? 7 : 0; }},
      {"channels of 1", 0x010101, [](int e) { return e == 0 ? 7 : 0; }},
      {"channels of 4", 0x040404, [](int e) { return e == 0 ? 7 : 0; }},
      {"channels of 5", 0x050505, [](int e) { return e <= 1 ? 7 : 0; }},
      {"pure red", 0xFF0000, [](int) { return 1; }},
      {"green 100, blue 200", 0x0064C8, [](int e) { return (100 > 4 * e ? 2 : 0) + (200 > 4 * e ? 4 : 0); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // 17 x 10: an odd width and more than eight rows, so the matrix repeats both ways.
    ASSERT_NO_FATAL_FAILURE(ExpectSolidDither(DitherImage16, 4, 17, 10, c.rgb, c.index));
  }
}

// Only one row is stored, so it is stored row 0 and the thresholds come from the bottom row of the
// matrix.
TEST(DitherImage16, ResultCarriesTheEightColoursAndPacksPixelPairs) {
  // One stored row (y = 0) of 3 pixels of 100: thresholds 0, 192, 48.
  Owned src(MakeDib(Solid24(3, 1, 0x646464)));
  Owned out(DitherImage16(src.h));
  ASSERT_TRUE(out.h);
  BITMAPINFOHEADER h = HeaderOf(out.h);
  EXPECT_EQ(h.biClrUsed, 16u);
  EXPECT_EQ(h.biWidth, 3);
  EXPECT_EQ(h.biHeight, 1);
  Picture got = ReadDib(out.h);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(got.table[i], kEightColours[i]) << i;
  // 40 header bytes plus 16 four-byte table entries put the pixels at byte 104. Three 4-bit pixels
  // fill two bytes, and the row is padded out to four.
  std::vector<BYTE> bytes = Snapshot(out.h);
  EXPECT_EQ(bytes[40 + 64], 0x70);      // pixel 0 lit (high nibble), pixel 1 not (low)
  EXPECT_EQ(bytes[40 + 64 + 1], 0x70);  // pixel 2 lit; the low nibble after it stays 0
  EXPECT_EQ(bytes[40 + 64 + 2], 0);
  EXPECT_EQ(bytes[40 + 64 + 3], 0);
}

// Entry 5 is pure red. Red 255 exceeds every threshold (at most 252) and 0 exceeds none, so every
// pixel must come out as index 1.
TEST(DitherImage16, EightBitSourceIsReadThroughItsTable) {
  Picture pic = Blank(11, 9, 8);
  pic.table[5] = 0xFF0000;
  for (auto &v : pic.pixels) v = 5;
  Owned src(MakeDib(pic));
  Owned out(DitherImage16(src.h));
  ASSERT_TRUE(out.h);
  EXPECT_EQ(ReadDib(out.h).pixels, std::vector<uint32_t>(11 * 9, 1));
}

TEST(DitherImage16, MatchesThePlainRuleOnRandomPictures) {
  // The fixed seed makes every random picture, and so any failure, repeat from run to run.
  std::mt19937 rng(42);
  const std::pair<int, int> sizes[] = {{1, 1}, {2, 3}, {7, 9}, {8, 8}, {9, 2}, {16, 5}, {33, 17}, {101, 37}};
  for (int bits : {8, 24})
    for (auto [w, h] : sizes) {
      SCOPED_TRACE(testing::Message() << bits << " bits " << w << "x" << h);
      Picture pic = RandomPicture(w, h, bits, rng);
      Owned src(MakeDib(pic));
      // The source bytes are captured before the call, so the later check proves the dither left
      // its input untouched.
      std::vector<BYTE> before = Snapshot(src.h);
      Owned out(DitherImage16(src.h));
      ASSERT_TRUE(out.h);
      Picture got = ReadDib(out.h);
      // The reference pixels are drawn through the result's own table, so only the indices are
      // compared.
      EXPECT_TRUE(mirotest::SameFrame(FrameOf(got), FrameOf(Reference16(pic), got.table)));
      EXPECT_TRUE(PaddingIsZero(out.h));
      EXPECT_EQ(Snapshot(src.h), before);
      EXPECT_TRUE(Unlocked(src.h));
      EXPECT_TRUE(Unlocked(out.h));
    }
}

TEST(DitherImage16, RefusesOneAndFourBitSources) {
  std::mt19937 rng(4);
  for (int bits : {1, 4}) {
    Owned src(MakeDib(RandomPicture(5, 5, bits, rng)));
    EXPECT_EQ(DitherImage16(src.h), nullptr) << bits;
    // A count of one means only the source block is alive, so a refusal leaves no partly built
    // result behind.
    EXPECT_EQ(LiveBlocks(), 1u);
    EXPECT_TRUE(Unlocked(src.h));
  }
}

TEST(DitherImage256, SolidColoursLandOnTheirTwoPaletteEntries) {
  struct Case {
    const char *name;
    uint32_t rgb;
    BYTE below32, otherwise;  // entries where the matrix entry is below 32, and elsewhere
  };
  // White at entry 0 reduces each channel to 192, which packs to 0xC0 | 0x18 | 3 = 219. Grey 128
  // there reduces to 96, which packs to 0x60 | 0x0C | 1 = 109.
  const Case cases[] = {{"black", 0x000000, 0, 36}, {"white", 0xFFFFFF, 219, 255}, {"grey 128", 0x808080, 109, 146}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(ExpectSolidDither(DitherImage256, 8, 13, 11, c.rgb,
                                              [&](int e) { return e < 32 ? c.below32 : c.otherwise; }));
  }
}

TEST(DitherImage256, ChannelExtremesFollowTheMatrixEntry) {
  // Red 0 becomes the entry itself, blue 255 becomes 192 + entry: checked through
  // the index bits at all 64 positions of one 8 x 8 picture.
  ExpectSolidDither(DitherImage256, 8, 8, 8, 0x0000FF,
                    [](int e) { return (e & 0xE0) | ((e >> 3) & 0x1C) | (((192 + e) >> 6) & 3); });
}

TEST(DitherImage256, MatchesThePlainRuleOnRandomPicturesAndCarriesTheOrthoPalette) {
  std::mt19937 rng(99);
  BYTE ortho[768];
  GetOrthoPalette(ortho);
  const std::pair<int, int> sizes[] = {{1, 1}, {3, 2}, {7, 9}, {8, 8}, {13, 3}, {64, 17}, {101, 37}};
  for (auto [w, h] : sizes) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    Picture pic = RandomPicture(w, h, 24, rng);
    Owned src(MakeDib(pic));
    std::vector<BYTE> before = Snapshot(src.h);
    Owned out(DitherImage256(src.h));
    ASSERT_TRUE(out.h);
    Picture got = ReadDib(out.h);
    EXPECT_TRUE(mirotest::SameFrame(FrameOf(got), FrameOf(Reference256(pic), got.table)));
    for (int i = 0; i < 256; ++i)
      ASSERT_EQ(got.table[i], uint32_t(ortho[3 * i] << 16 | ortho[3 * i + 1] << 8 | ortho[3 * i + 2])) << i;
    EXPECT_TRUE(PaddingIsZero(out.h));
    EXPECT_EQ(Snapshot(src.h), before);
    EXPECT_TRUE(Unlocked(src.h));
  }
}

TEST(DitherImage256, RefusesSourcesBelowTwentyFourBits) {
  std::mt19937 rng(6);
  for (int bits : {1, 4, 8}) {
    Owned src(MakeDib(RandomPicture(5, 5, bits, rng)));
    // Unlike DitherImage16, this dither refuses 8-bit sources too.
    EXPECT_EQ(DitherImage256(src.h), nullptr) << bits;
    EXPECT_EQ(LiveBlocks(), 1u);
  }
}

TEST(GetOrthoPalette, BuildsTheEightByEightByFourGridAfreshEveryCall) {
  // Given no buffer, the call still returns the table it builds; the later call returns the same
  // pointer and also copies the table into the buffer it is given.
  BYTE *table = GetOrthoPalette(nullptr);
  ASSERT_NE(table, nullptr);
  table[3 * 37] = 0;  // spoil an entry: the next call restores it
  BYTE copy[768];
  EXPECT_EQ(GetOrthoPalette(copy), table);
  EXPECT_EQ(std::memcmp(copy, table, 768), 0);
  const int eight[8] = {32, 64, 96, 128, 160, 192, 224, 255};
  const int four[4] = {64, 128, 192, 255};
  for (int n = 0; n < 256; ++n) {
    // These are the same bit fields Reference256 packs: red from n / 32, green from bits 2-4 of n,
    // blue from the low two bits. For example, 36 gives 64, 64, 64.
    ASSERT_EQ(copy[3 * n], eight[n / 32]) << n;
    ASSERT_EQ(copy[3 * n + 1], eight[n / 4 % 8]) << n;
    ASSERT_EQ(copy[3 * n + 2], four[n % 4]) << n;
  }
  const std::pair<int, uint32_t> known[] = {{0, 0x202040}, {36, 0x404040}, {37, 0x404080}, {109, 0x808080},
                                            {146, 0xA0A0C0}, {219, 0xE0E0FF}, {255, 0xFFFFFF}};
  for (auto [n, rgb] : known)
    EXPECT_EQ(uint32_t(copy[3 * n] << 16 | copy[3 * n + 1] << 8 | copy[3 * n + 2]), rgb) << n;
}

TEST(Promote256, WidensOneAndFourBitPicturesWithTheirColours) {
  std::mt19937 rng(8);
  for (int bits : {1, 4}) {
    // Widths 1, 7, 9 and 17 end rows partway through a byte at both 1 and 4 bits per pixel, and
    // they cross byte boundaries.
    for (int w : {1, 7, 9, 17}) {
      SCOPED_TRACE(testing::Message() << bits << " bits, width " << w);
      Picture pic = RandomPicture(w, 5, bits, rng);
      Owned src(MakeDib(pic));
      std::vector<BYTE> before = Snapshot(src.h);
      Owned out(Promote256(src.h));
      ASSERT_TRUE(out.h);
      Picture got = ReadDib(out.h);
      ASSERT_EQ(got.bits, 8);
      EXPECT_TRUE(mirotest::SameFrame(FrameOf(got), FrameOf(pic)));
      std::vector<uint32_t> table = pic.table;
      // Entries beyond the source's table are expected to be zero.
      table.resize(256, 0);
      EXPECT_EQ(got.table, table);
      EXPECT_TRUE(PaddingIsZero(out.h));
      EXPECT_EQ(Snapshot(src.h), before);
      EXPECT_TRUE(Unlocked(src.h));
    }
  }
}

TEST(Promote256, KeepsPaletteIndicesWrittenOverTheTable) {
  // A prepared picture's table holds 16-bit palette indices, fourth bytes 0.
  Picture pic = Blank(4, 1, 4);
  // Each entry repeats i in its two low bytes, for example 0x0303 for i = 3, leaving the top bytes
  // zero.
  for (int i = 0; i < 16; ++i) pic.table[i] = uint32_t(i * 0x0101) & 0xFFFF;
  Owned src(MakeDib(pic));
  std::vector<BYTE> before = Snapshot(src.h);
  Owned out(Promote256(src.h));
  ASSERT_TRUE(out.h);
  std::vector<BYTE> after = Snapshot(out.h);
  // The source table's 64 bytes must reappear byte for byte at the start of the result's table.
  EXPECT_TRUE(std::equal(before.begin() + 40, before.begin() + 40 + 64, after.begin() + 40));
}

TEST(Promote256, RefusesDeeperSourcesAndCreatesNothing) {
  std::mt19937 rng(10);
  for (int bits : {8, 24}) {
    Owned src(MakeDib(RandomPicture(3, 3, bits, rng)));
    plat::test::reset_faults();
    EXPECT_EQ(Promote256(src.h), nullptr) << bits;
    // No allocation at all is counted, so the depth check comes before any memory is requested.
    EXPECT_EQ(plat::test::calls_made(plat::Call::GlobalAlloc), 0);
    EXPECT_EQ(LiveBlocks(), 1u);
    EXPECT_TRUE(Unlocked(src.h));
  }
}
