// The pixel engine's fast primitives against their slow reference twins, on
// random rectangles, raster operations and formats, overlapping copies included.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/gdi/blit.h"
#include "tests/gdi/gdi_fixture.h"

using namespace plat::gdi;

namespace {

// Twelve raster codes, used in three ways. The blit test cycles through all of them. The fill test
// takes indices 7 to 11, the five that read no source. The stretch test takes indices 0 to 6, the
// ones that read the source.
const DWORD kRops[] = {SRCCOPY, SRCAND, SRCINVERT, SRCPAINT, SRCERASE, NOTSRCCOPY, NOTSRCERASE,
                       PATCOPY, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS};
const Format kFormats[] = {Format::Xrgb32, Format::Pal8, Format::Vga4};

// Each pixel gets a random value ANDed with pixel_mask(f), so the value stays within the bits of
// that format.
std::shared_ptr<Surface> random_surface(std::mt19937 &rng, Format f, int w, int h) {
  auto s = make_surface(f, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s->set_pixel(x, y, rng() & pixel_mask(f));
  return s;
}

// Copies stride * height bytes, padding included, so the copy starts byte for byte equal to the
// original.
std::shared_ptr<Surface> clone(const Surface &s) {
  auto c = make_surface(s.format, s.width, s.height);
  std::memcpy(c->bits, s.bits, s.stride * s.height);
  return c;
}

::testing::AssertionResult same_pixels(const Surface &a, const Surface &b) {
  return mirotest::SameFrame(mirotest::surface_frame(a), mirotest::surface_frame(b));
}

// Both bounds are inclusive: pick(rng, 0, 0) always gives 0.
int pick(std::mt19937 &rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

}  // namespace

TEST(Engine, BlitMatchesReference) {
  // A fixed seed makes each run draw the same cases, so the round number in a failure message is
  // enough to replay it.
  std::mt19937 rng(1234);
  for (Format f : kFormats)
    for (int round = 0; round < 300; ++round) {
      const int W = 23, H = 17;
      auto dst = random_surface(rng, f, W, H);
      auto other = random_surface(rng, f, 19, 13);
      // Even rounds copy within dst itself, so source and destination rectangles may overlap.
      bool same = round % 2 == 0;
      const Surface &src = same ? *dst : *other;
      int w = pick(rng, 1, src.width), h = pick(rng, 1, src.height);
      w = std::min(w, W), h = std::min(h, H);
      // Bounding sx by src.width - w keeps the source rectangle whole. For example, w = 19 on the
      // 19-wide surface forces sx = 0.
      int sx = pick(rng, 0, src.width - w), sy = pick(rng, 0, src.height - h);
      int dx = pick(rng, 0, W - w), dy = pick(rng, 0, H - h);
      Rop rop;
      // Each rop code is paired with a random pattern value. Rops that do not use the pattern
      // ignore it.
      ASSERT_TRUE(make_rop(kRops[round % std::size(kRops)], f, rng(), &rop));
      auto expected = clone(*dst);
      // When copying within dst, the reference reads a separate snapshot of dst. This defines
      // overlapping copies as reading every source pixel before any write, and blit must match
      // that.
      blit_reference(*expected, dx, dy, w, h, same ? *clone(*dst) : *other, sx, sy, rop);
      blit(*dst, dx, dy, w, h, src, sx, sy, rop);
      ASSERT_TRUE(same_pixels(*dst, *expected))
          << "format " << int(f) << " round " << round << " rop " << std::hex << kRops[round % std::size(kRops)];
    }
}

TEST(Engine, FillMatchesReference) {
  std::mt19937 rng(99);
  for (Format f : kFormats)
    for (int round = 0; round < 100; ++round) {
      auto dst = random_surface(rng, f, 11, 9);
      // left is at most 10 and right is drawn from left up to 11. Empty rectangles (right == left)
      // are therefore included, and right may reach the width.
      RECT r{pick(rng, 0, 10), pick(rng, 0, 8), 0, 0};
      r.right = pick(rng, r.left, 11), r.bottom = pick(rng, r.top, 9);
      Rop rop;
      ASSERT_TRUE(make_rop(kRops[7 + round % 5], f, rng(), &rop));
      auto expected = clone(*dst);
      fill_rect_reference(*expected, r, rop);
      fill_rect(*dst, r, rop);
      ASSERT_TRUE(same_pixels(*dst, *expected)) << "format " << int(f) << " round " << round;
    }
}

// Stretches of every ratio, mirrored or not, with source rectangles reaching out
// of the source and a clip cutting the destination.
TEST(Engine, StretchMatchesReference) {
  std::mt19937 rng(7);
  for (Format f : kFormats)
    for (int round = 0; round < 400; ++round) {
      auto dst = random_surface(rng, f, 29, 21);
      auto other = random_surface(rng, f, 9, 7);
      bool same = round % 3 == 0;
      const Surface &src = same ? *dst : *other;
      StretchJob job;
      // Starting as low as -3, and with a size up to 12 against a 9 x 7 source, source rectangles
      // can reach past every edge of the source.
      int sx = pick(rng, -3, src.width - 1), sy = pick(rng, -3, src.height - 1);
      job.src_rect = RECT{sx, sy, sx + pick(rng, 1, 12), sy + pick(rng, 1, 10)};
      int dx = pick(rng, -5, 25), dy = pick(rng, -5, 18);
      job.dst_rect = RECT{dx, dy, dx + pick(rng, 1, 40), dy + pick(rng, 1, 30)};
      // The clip bounds are drawn from ranges that keep it non-empty and inside the 29 x 21
      // destination.
      job.clip = RECT{pick(rng, 0, 5), pick(rng, 0, 5), pick(rng, 20, 29), pick(rng, 14, 21)};
      job.mirror_x = rng() % 2, job.mirror_y = rng() % 2;
      Rop rop;
      // Only source-reading rops with a zero pattern; the pattern has no part in stretching here.
      ASSERT_TRUE(make_rop(kRops[round % 7], f, 0, &rop));
      auto expected = clone(*dst);
      stretch_reference(*expected, same ? *clone(*dst) : *other, job, rop);
      stretch(*dst, src, job, rop);
      ASSERT_TRUE(same_pixels(*dst, *expected)) << "format " << int(f) << " round " << round;
    }
}

TEST(Engine, RasterOperationsOnPixelValues) {
  struct Case {
    DWORD rop;
    uint32_t d, s, p, want;  // on 8-bit values
  };
  // Worked values with d = F0 and s = 3C: SRCERASE is s AND NOT d = 3C & 0F = 0C. NOTSRCERASE is
  // NOT (d OR s) = NOT FC = 03. PATINVERT is d XOR p = F0 ^ 5A = AA.
  const Case cases[] = {
      {SRCCOPY, 0xF0, 0x3C, 0, 0x3C},    {SRCAND, 0xF0, 0x3C, 0, 0x30},     {SRCINVERT, 0xF0, 0x3C, 0, 0xCC},
      {SRCPAINT, 0xF0, 0x3C, 0, 0xFC},   {SRCERASE, 0xF0, 0x3C, 0, 0x0C},   {NOTSRCCOPY, 0xF0, 0x3C, 0, 0xC3},
      {NOTSRCERASE, 0xF0, 0x3C, 0, 0x03}, {PATCOPY, 0xF0, 0, 0x5A, 0x5A},   {PATINVERT, 0xF0, 0, 0x5A, 0xAA},
      {DSTINVERT, 0xF0, 0, 0, 0x0F},     {BLACKNESS, 0xF0, 0x3C, 0, 0x00},  {WHITENESS, 0xF0, 0x3C, 0, 0xFF},
  };
  for (const Case &c : cases) {
    Rop rop;
    ASSERT_TRUE(make_rop(c.rop, Format::Pal8, c.p, &rop));
    EXPECT_EQ(rop.apply(c.d, c.s), c.want) << std::hex << c.rop;
  }
  Rop invert;
  ASSERT_TRUE(make_rop(DSTINVERT, Format::Xrgb32, 0, &invert));
  // Inverting 0x00123456 flips only the 24 colour bits and gives 0x00EDCBA9.
  EXPECT_EQ(invert.apply(0x00123456, 0), 0x00EDCBA9u) << "the unused byte of XRGB stays 0";
  ASSERT_TRUE(make_rop(DSTINVERT, Format::Vga4, 0, &invert));
  // NOT 0x3 is kept to four bits, which gives 0xC.
  EXPECT_EQ(invert.apply(0x3, 0), 0xCu) << "4-bit pixels stay within 0..15";
}
