// Packed DIB operations: CreateDib and AdjustDIBits, DibToPalette, CropDIB,
// GetDisplayBits, and the refusal of blocks whose header does not tell the truth.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "dib/dib.h"
#include "dib/dither.h"
#include "platform/core/settings.h"
#include "platform/gdi/gdi.h"
#include "tests/dib/dib_fixture.h"

using namespace dibtest;

namespace {

// A triple table whose entry i is (i, 255 - i, i ^ 0x5A).
std::vector<BYTE> RampTable() {
  // Each channel follows its own pattern, so swapped or misplaced bytes show up. For example,
  // entry 1 is (1, 254, 1 ^ 0x5A = 0x5B).
  std::vector<BYTE> t(768);
  for (int i = 0; i < 256; ++i) {
    t[3 * i] = BYTE(i);
    t[3 * i + 1] = BYTE(255 - i);
    t[3 * i + 2] = BYTE(i ^ 0x5A);
  }
  return t;
}

}  // namespace

// 1 stays 1, 2 to 4 become 4, 5 to 8 become 8, and 0 or anything above 8 becomes 24.
TEST(AdjustDIBits, MapsRequestsToStoredDepths) {
  const std::pair<WORD, WORD> cases[] = {{0, 24}, {1, 1},   {2, 4},   {3, 4},   {4, 4},     {5, 8},
                                         {6, 8},  {8, 8},   {9, 24},  {16, 24}, {24, 24},   {32, 24},
                                         {255, 24}, {65535, 24}};
  for (auto [asked, stored] : cases) EXPECT_EQ(AdjustDIBits(asked), stored) << "asked " << asked;
}

// sizeImage is rows of whole 32-bit words times the height. For example, 9 pixels at 4 bits are 36
// bits, which take two words, so 8 bytes a row.
TEST(CreateDib, HeaderSizesAndColourTable) {
  struct Case {
    int width, height;
    WORD asked;
    WORD depth;
    DWORD colours, sizeImage;
  };
  const Case cases[] = {
      {5, 3, 1, 1, 2, 4 * 3},           // 5 bits round up to one word
      {33, 2, 1, 1, 2, 8 * 2},          // 33 bits need two words
      {9, 2, 3, 4, 16, 8 * 2},          // 3 bits stored as 4: 36 bits, two words
      {5, 3, 6, 8, 256, 8 * 3},         // 6 bits stored as 8
      {5, 3, 16, 24, 0, 16 * 3},        // 15 bytes round up to 16
      {4, 1, 32, 24, 0, 12},            // a 24-bit row of whole words needs no padding
      {6000, 2, 24, 24, 0, 18000 * 2},  // beyond what 16-bit row arithmetic could hold
  };
  std::vector<BYTE> table = RampTable();
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " asked " << c.asked);
    // Owned frees the block when the case ends, whether its checks pass or fail.
    Owned dib(CreateDib(c.width, c.height, table.data(), c.asked));
    ASSERT_TRUE(dib.h);
    // CreateDib must hand its block back with no lock held.
    EXPECT_TRUE(Unlocked(dib.h));
    // The block may be larger than the header asks for, but never smaller.
    EXPECT_GE(GlobalSize(dib.h), 40 + 4 * c.colours + c.sizeImage);
    BITMAPINFOHEADER h = HeaderOf(dib.h);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, c.width);
    EXPECT_EQ(h.biHeight, c.height);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, c.depth);
    EXPECT_EQ(h.biCompression, 0u);
    EXPECT_EQ(h.biSizeImage, c.sizeImage);
    EXPECT_EQ(h.biXPelsPerMeter, 0);
    EXPECT_EQ(h.biYPelsPerMeter, 0);
    EXPECT_EQ(h.biClrUsed, c.colours);
    EXPECT_EQ(h.biClrImportant, c.colours);

    // The table is the triples turned round into blue, green, red, 0; every
    // pixel byte, padding included, is zero.
    std::vector<BYTE> bytes = Snapshot(dib.h);
    // Each table entry is stored as blue, green, red, then a zero byte, which reverses the
    // triple's order.
    for (DWORD i = 0; i < c.colours; ++i) {
      ASSERT_EQ(bytes[40 + 4 * i], table[3 * i + 2]) << i;
      ASSERT_EQ(bytes[40 + 4 * i + 1], table[3 * i + 1]) << i;
      ASSERT_EQ(bytes[40 + 4 * i + 2], table[3 * i]) << i;
      ASSERT_EQ(bytes[40 + 4 * i + 3], 0) << i;
    }
    size_t first = 40 + 4 * c.colours;
    // Every pixel byte, including row padding, must be zero.
    for (size_t i = first; i < first + c.sizeImage; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
  }
}

TEST(CreateDib, TwentyFourBitsHasNoTableAndNeedsNoPalette) {
  // No table is passed, and at 24 bits none is needed; the six pixels read back as black.
  Owned dib(CreateDib(3, 2, nullptr, 24));
  ASSERT_TRUE(dib.h);
  EXPECT_EQ(HeaderOf(dib.h).biClrUsed, 0u);
  EXPECT_EQ(ReadDib(dib.h).pixels, std::vector<uint32_t>(6, 0));
}

// Each side must lie between 1 and 65535. A refused size must leave no block allocated.
TEST(CreateDib, RefusesSizesOutsideSixteenBits) {
  const std::pair<int, int> sizes[] = {{0, 5}, {5, 0}, {-1, 5}, {5, -3}, {65536, 1}, {1, 65536}, {-32768, 2}};
  for (auto [w, h] : sizes) {
    EXPECT_EQ(CreateDib(w, h, nullptr, 24), nullptr) << w << "x" << h;
    EXPECT_EQ(LiveBlocks(), 0u);
  }
  // 65535 pixels at 3 bytes are 196605 bytes, rounded up to the next whole word: 196608.
  Owned widest(CreateDib(65535, 1, nullptr, 24));
  ASSERT_TRUE(widest.h);
  EXPECT_EQ(HeaderOf(widest.h).biSizeImage, 196608u);
}

TEST(CreateDib, AllocationOrLockFailureLeavesNothing) {
  std::vector<BYTE> table = RampTable();
  // Each fault is armed for one call. A lock failure must also free the block that was already
  // allocated, since no block may remain afterwards.
  plat::test::fail_nth(plat::Call::GlobalAlloc, 1);
  EXPECT_EQ(CreateDib(4, 4, table.data(), 8), nullptr);
  plat::test::fail_nth(plat::Call::GlobalLock, 1);
  EXPECT_EQ(CreateDib(4, 4, table.data(), 8), nullptr);
  EXPECT_EQ(LiveBlocks(), 0u);
}

TEST(DibToPalette, FillsTheDibsEntriesAndZeroesTheRest) {
  std::mt19937 rng(7);
  for (int bits : {1, 4, 8, 24}) {
    SCOPED_TRACE(bits);
    Picture pic = RandomPicture(3, 2, bits, rng);
    Owned dib(MakeDib(pic));
    // The 0xAA fill shows any byte that DibToPalette did not write.
    std::vector<BYTE> palette(768, 0xAA);
    DibToPalette(static_cast<const BITMAPINFO *>(GlobalLock(dib.h)), palette.data());
    GlobalUnlock(dib.h);
    for (uint32_t i = 0; i < 256; ++i) {
      // Entries past the DIB's own table must come out as zero. At 24 bits the table is empty, so
      // all 768 bytes must be zero.
      uint32_t want = i < pic.table.size() ? pic.table[i] : 0;
      ASSERT_EQ(palette[3 * i], BYTE(want >> 16)) << i;
      ASSERT_EQ(palette[3 * i + 1], BYTE(want >> 8)) << i;
      ASSERT_EQ(palette[3 * i + 2], BYTE(want)) << i;
    }
  }
}

// The block holds the 40-byte header, two 4-byte entries and 4 pixel bytes, all filled with 0xEE.
// Only the six colour bytes of entries 0 and 1 may take that value.
TEST(DibToPalette, ReadsNoFurtherThanTheDeclaredTable) {
  // An 8-bit header that declares only two entries: the pixels after them must
  // not be taken for colours.
  std::vector<BYTE> block(40 + 8 + 4, 0xEE);
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = 1;
  h.biHeight = 1;
  h.biBitCount = 8;
  h.biClrUsed = 2;
  std::memcpy(block.data(), &h, 40);
  std::vector<BYTE> palette(768, 0xAA);
  DibToPalette(reinterpret_cast<const BITMAPINFO *>(block.data()), palette.data());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(palette[i], 0xEE);
  for (int i = 6; i < 768; ++i) ASSERT_EQ(palette[i], 0) << i;
}

TEST(CropDIB, WholePictureIsAnExactCopy) {
  std::mt19937 rng(11);
  for (int bits : {1, 4, 8, 24}) {
    SCOPED_TRACE(bits);
    // 13 pixels leave padding in every row at all four depths: 13, 52, 104 and 312 bits round up
    // to 32, 64, 128 and 320.
    Picture pic = RandomPicture(13, 5, bits, rng);
    Owned src(MakeDib(pic));
    Owned out(CropDIB(src.h, 0, 0, 13, 5));
    ASSERT_TRUE(out.h);
    Picture got = ReadDib(out.h);
    EXPECT_EQ(got.bits, bits);
    EXPECT_EQ(got.table, pic.table);
    EXPECT_TRUE(mirotest::SameFrame(FrameOf(got), FrameOf(pic)));
    EXPECT_TRUE(PaddingIsZero(out.h));
    EXPECT_TRUE(Unlocked(src.h));
    EXPECT_TRUE(Unlocked(out.h));
  }
}

// Rectangles are left, top, right, bottom with right and bottom excluded, and top counts from the
// top row. The result must be exactly that part of the source, with the same table.
TEST(CropDIB, RectanglesAtOddEdgesKeepEveryPixel) {
  struct Rect {
    WORD left, top, right, bottom;
  };
  // 21 x 7 pictures: odd and even left edges, one-pixel strips, the bottom-right corner.
  const Rect rects[] = {{1, 0, 21, 7}, {3, 2, 12, 5}, {5, 1, 6, 2}, {8, 0, 17, 7},
                        {0, 6, 21, 7}, {20, 0, 21, 7}, {2, 3, 21, 7}, {7, 4, 14, 6}};
  std::mt19937 rng(5);
  for (int bits : {1, 4, 8, 24}) {
    Picture pic = RandomPicture(21, 7, bits, rng);
    Owned src(MakeDib(pic));
    // The source bytes before any crop, to prove that cropping leaves the source untouched.
    std::vector<BYTE> before = Snapshot(src.h);
    for (const Rect &r : rects) {
      SCOPED_TRACE(testing::Message() << bits << " bits, (" << r.left << "," << r.top << ")-(" << r.right << ","
                                      << r.bottom << ")");
      Owned out(CropDIB(src.h, r.left, r.top, r.right, r.bottom));
      ASSERT_TRUE(out.h);
      Picture got = ReadDib(out.h);
      ASSERT_EQ(got.width, r.right - r.left);
      ASSERT_EQ(got.height, r.bottom - r.top);
      EXPECT_EQ(got.table, pic.table);
      ASSERT_TRUE(mirotest::SameFrame(FrameOf(got),
                                      mirotest::part(FrameOf(pic), r.left, r.top, got.width, got.height)));
      EXPECT_TRUE(PaddingIsZero(out.h));
    }
    // After all eight crops, the source block must be byte for byte what it was, with no lock left
    // on it.
    EXPECT_EQ(Snapshot(src.h), before);
    EXPECT_TRUE(Unlocked(src.h));
  }
}

TEST(CropDIB, OddLeftEdgeMovesNibblesAndBitsToTheFront) {
  // 4 bits: stored row 0x12 0x34 0x56 0x70; from pixel 1 the nibbles shift by one.
  Picture nibbles = Blank(7, 1, 4);
  for (int x = 0; x < 7; ++x) nibbles.at(x, 0) = x + 1;
  Owned src4(MakeDib(nibbles));
  Owned out4(CropDIB(src4.h, 1, 0, 6, 1));
  ASSERT_TRUE(out4.h);
  std::vector<BYTE> bytes = Snapshot(out4.h);
  // The pixels start after the 40-byte header and the 16-entry table of 64 bytes.
  EXPECT_EQ(bytes[40 + 64], 0x23);
  EXPECT_EQ(bytes[40 + 64 + 1], 0x45);
  EXPECT_EQ(bytes[40 + 64 + 2], 0x60);  // odd width: the last low nibble stays 0

  // 1 bit: only pixel 3 set; cropped from 3, it is the top bit of the first byte.
  Picture dots = Blank(12, 1, 1);
  dots.at(3, 0) = 1;
  Owned src1(MakeDib(dots));
  Owned out1(CropDIB(src1.h, 3, 0, 12, 1));
  ASSERT_TRUE(out1.h);
  bytes = Snapshot(out1.h);
  // A 1-bit table has two entries, 8 bytes, so the pixels start at 48.
  EXPECT_EQ(bytes[40 + 8], 0x80);
  EXPECT_EQ(bytes[40 + 8 + 1], 0x00);
}

TEST(CropDIB, BottomRightCornerComesFromTheFirstStoredRows) {
  // 8 bits, 4 x 4, each pixel holding 16 * stored row + x.
  Picture pic = Blank(4, 4, 8);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) pic.at(x, y) = 16 * (3 - y) + x;
  Owned src(MakeDib(pic));
  Owned out(CropDIB(src.h, 1, 2, 4, 4));
  ASSERT_TRUE(out.h);
  std::vector<BYTE> bytes = Snapshot(out.h);
  const BYTE *bits = bytes.data() + 40 + 1024;
  // Top rows 2 and 3 are stored rows 1 and 0. The result's first stored row is the picture's
  // bottom row: 0x01 to 0x03, then one padding byte, since 3-byte rows pad to 4. The 1024 skipped
  // bytes are the 256-entry table.
  EXPECT_EQ((std::vector<BYTE>(bits, bits + 8)), (std::vector<BYTE>{0x01, 0x02, 0x03, 0, 0x11, 0x12, 0x13, 0}));
}

TEST(CropDIB, RefusesRectanglesOutsideThePicture) {
  std::mt19937 rng(3);
  Owned src(MakeDib(RandomPicture(6, 4, 8, rng)));
  std::vector<BYTE> before = Snapshot(src.h);
  // Each rectangle crosses an edge, is empty in one direction, is reversed, or uses 65535.
  const WORD rects[][4] = {{0, 0, 7, 4}, {0, 0, 6, 5}, {3, 0, 3, 4}, {0, 2, 6, 2},
                           {4, 0, 2, 4}, {0, 3, 6, 1}, {65535, 0, 6, 4}, {0, 0, 65535, 65535}};
  for (const auto &r : rects) {
    EXPECT_EQ(CropDIB(src.h, r[0], r[1], r[2], r[3]), nullptr) << r[0] << "," << r[1] << "," << r[2] << "," << r[3];
    // A refusal must leave only the source block alive.
    EXPECT_EQ(LiveBlocks(), 1u);
  }
  EXPECT_EQ(Snapshot(src.h), before);
  EXPECT_TRUE(Unlocked(src.h));
}

// Every operation that takes a DIB handle, as the bad-input tests call them.
struct DibOperation {
  const char *name;
  std::function<HGLOBAL(HGLOBAL)> call;
};

// CropDIB takes the 1x1 top-left corner, which is a valid rectangle in any picture, so only a bad
// source can make it fail.
const DibOperation kOperations[] = {
    {"CropDIB", [](HGLOBAL h) { return CropDIB(h, 0, 0, 1, 1); }},
    {"DitherImage16", DitherImage16},
    {"DitherImage256", DitherImage256},
    {"Promote256", Promote256},
};

TEST(BadDib, HeadersThatLieAreRefusedByEveryOperation) {
  struct Lie {
    const char *what;
    int bits;
    std::function<void(BITMAPINFOHEADER &)> change;
    long extra = 0;
  };
  const Lie lies[] = {
      {"bit count 0", 24, [](BITMAPINFOHEADER &h) { h.biBitCount = 0; }},
      {"bit count 32", 24, [](BITMAPINFOHEADER &h) { h.biBitCount = 32; }},
      {"bit count 2", 4, [](BITMAPINFOHEADER &h) { h.biBitCount = 2; }},
      {"bit count 16", 8, [](BITMAPINFOHEADER &h) { h.biBitCount = 16; }},
      {"width 0", 24, [](BITMAPINFOHEADER &h) { h.biWidth = 0; }},
      {"height 0", 24, [](BITMAPINFOHEADER &h) { h.biHeight = 0; }},
      {"top-down height", 24, [](BITMAPINFOHEADER &h) { h.biHeight = -8; }},
      {"width beyond 16 bits", 8, [](BITMAPINFOHEADER &h) { h.biWidth = 65536 + 8; }},
      {"8 bits with 16 colours", 8, [](BITMAPINFOHEADER &h) { h.biClrUsed = 16; }},
      {"4 bits with 256 colours", 4, [](BITMAPINFOHEADER &h) { h.biClrUsed = 256; }},
      {"24 bits with a table", 24, [](BITMAPINFOHEADER &h) { h.biClrUsed = 2; }},
      {"1 bit with no table", 1, [](BITMAPINFOHEADER &h) { h.biClrUsed = 0; }},
      {"header size 12", 24, [](BITMAPINFOHEADER &h) { h.biSize = 12; }},
      {"rows beyond the block", 24, [](BITMAPINFOHEADER &h) { h.biHeight = 9; }},
      {"block one byte short", 24, [](BITMAPINFOHEADER &) {}, -1},
      {"block shorter than the header", 8, [](BITMAPINFOHEADER &) {}, -(1024 + 8 * 8 + 4)},
  };
  std::mt19937 rng(1);
  for (const Lie &lie : lies) {
    Picture pic = RandomPicture(8, 8, lie.bits, rng);
    Owned src(MakeDib(pic, lie.extra));
    ASSERT_TRUE(src.h);
    // The header is rewritten only when the block can hold one. The 36-byte block is passed on
    // just as it was made.
    if (GlobalSize(src.h) >= 40) {
      BYTE *block = static_cast<BYTE *>(GlobalLock(src.h));
      BITMAPINFOHEADER h;
      std::memcpy(&h, block, 40);
      lie.change(h);
      std::memcpy(block, &h, 40);
      GlobalUnlock(src.h);
    }
    std::vector<BYTE> before = Snapshot(src.h);
    for (const DibOperation &op : kOperations) {
      SCOPED_TRACE(testing::Message() << lie.what << ": " << op.name);
      // Every operation must return null, allocate nothing, release its lock and leave the bytes
      // as they were.
      EXPECT_EQ(op.call(src.h), nullptr);
      EXPECT_EQ(LiveBlocks(), 1u);
      EXPECT_TRUE(Unlocked(src.h));
    }
    EXPECT_EQ(Snapshot(src.h), before) << lie.what;
  }
}

TEST(BadDib, NullAndStaleHandlesAreRefused) {
  std::mt19937 rng(2);
  HGLOBAL stale = MakeDib(RandomPicture(4, 4, 24, rng));
  ASSERT_TRUE(stale);
  GlobalFree(stale);
  for (const DibOperation &op : kOperations) {
    EXPECT_EQ(op.call(nullptr), nullptr) << op.name;
    EXPECT_EQ(op.call(stale), nullptr) << op.name;
    EXPECT_EQ(op.call(reinterpret_cast<HGLOBAL>(uintptr_t{0x7FFF1234})), nullptr) << op.name;
  }
  // After the freed handle, no block may be alive, so none of the refused calls allocated one.
  EXPECT_EQ(LiveBlocks(), 0u);
}

TEST(MemoryFailure, EveryFailingStepLeavesOnlyTheSourceUnlockedAndUnchanged) {
  struct Operation {
    const char *name;
    HGLOBAL (*call)(HGLOBAL);
    int bits;
  };
  const Operation operations[] = {
      {"CropDIB", [](HGLOBAL h) { return CropDIB(h, 1, 1, 8, 3); }, 4},
      {"DitherImage16 of 24 bits", DitherImage16, 24},
      {"DitherImage16 of 8 bits", DitherImage16, 8},
      {"DitherImage256", DitherImage256, 24},
      {"Promote256 of 1 bit", Promote256, 1},
      {"Promote256 of 4 bits", Promote256, 4},
  };
  // The source lock, the result's allocation, CreateDib's lock, the result lock.
  const std::pair<plat::Call, int> faults[] = {{plat::Call::GlobalLock, 1},
                                                {plat::Call::GlobalAlloc, 1},
                                                {plat::Call::GlobalLock, 2},
                                                {plat::Call::GlobalLock, 3}};
  std::mt19937 rng(12);
  for (const Operation &op : operations) {
    Owned src(MakeDib(RandomPicture(9, 4, op.bits, rng)));
    std::vector<BYTE> before = Snapshot(src.h);
    for (auto [call, n] : faults) {
      SCOPED_TRACE(testing::Message() << op.name << ", " << (call == plat::Call::GlobalLock ? "lock " : "alloc ") << n);
      // Faults are reset before arming, so each step is counted from zero. They are reset again
      // afterwards, so an armed failure that was never reached cannot hit the locks that Unlocked
      // and Snapshot take.
      plat::test::reset_faults();
      plat::test::fail_nth(call, n);
      EXPECT_EQ(op.call(src.h), nullptr);
      // Whichever step fails, only the source remains, unlocked and unchanged.
      EXPECT_EQ(LiveBlocks(), 1u);
      plat::test::reset_faults();
      EXPECT_TRUE(Unlocked(src.h));
      EXPECT_EQ(Snapshot(src.h), before);
    }
    // With no failure armed the same call succeeds, so each failure above was the cause.
    Owned out(op.call(src.h));
    EXPECT_TRUE(out.h);
  }
}

TEST(GetDisplayBits, ReportsShallowDepthsAndTwentyFourForDeeperOnes) {
  const std::pair<int, int> depths[] = {{4, 4}, {8, 8}, {24, 24}, {15, 24}, {16, 24}, {32, 24}};
  int saved = plat::settings().depth;
  for (auto [depth, reported] : depths) {
    plat::settings().depth = depth;
    // 4 and 8 bits are reported as they are. 15, 16, 24 and 32 are all reported as 24. The saved
    // depth is restored afterwards for the other tests.
    EXPECT_EQ(GetDisplayBits(nullptr), reported) << "display of " << depth << " bits";
  }
  plat::settings().depth = saved;
}
