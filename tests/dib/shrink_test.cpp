// Scaling down to fit: the fitted size keeps the proportions, and every result
// pixel is the mean of the source area under it, partly covered pixels weighted
// by the part, from pictures of every depth.
#include <gtest/gtest.h>

#include <random>

#include "dib/shrink.h"
#include "tests/dib/dib_fixture.h"

using namespace dibtest;

namespace {

TEST(FitSize, KeepsProportionsWithinTheSpace) {
  struct Case {
    uint16_t w, h, maxw, maxh, fw, fh;
  } cases[] = {
      {6000, 4000, 1856, 1016, 1524, 1016},  // a landscape photo, bound by the height
      {6000, 4000, 1856, 1400, 1856, 1237},  // bound by the width (1237.33)
      {3000, 4000, 1856, 1016, 762, 1016},   // a portrait photo
      {1000, 3, 100, 100, 100, 1},           // 0.3 of a row still makes one row
      {800, 600, 800, 600, 800, 600},        // fits exactly: left alone
      {20, 900, 100, 100, 2, 100},
  };
  for (const Case &c : cases) {
    uint16_t fw, fh;
    FitSize(c.w, c.h, c.maxw, c.maxh, &fw, &fh);
    EXPECT_EQ(fw, c.fw) << c.w << " x " << c.h;
    EXPECT_EQ(fh, c.fh) << c.w << " x " << c.h;
  }
}

TEST(ShrinkDIB, AveragesTheAreaUnderEachPixel) {
  // Three columns into two: each result pixel covers one and a half source
  // pixels, so the middle one counts one third in each.
  Picture p = Blank(3, 3, 24);
  const uint32_t column[3] = {0x000000, 0x5A5A5A, 0xFFFFFF};  // 0, 90, 255
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) p.at(x, y) = column[x];
  p.at(1, 1) = 0x00FF00;
  Owned src(MakeDib(p));
  Owned out(ShrinkDIB(src.h, 2, 2));
  ASSERT_NE(out.h, HGLOBAL(0));
  Picture r = ReadDib(out.h);
  ASSERT_EQ(r.bits, 24);
  // Top-left: source (0,0) 4/9, (1,0) 2/9, (0,1) 2/9, (1,1) 1/9 of the area.
  // Red and blue: 90 * 2/9 = 20; green: (90 * 2 + 255) / 9 = 48.33.
  EXPECT_EQ(r.at(0, 0), 0x143014u);
  // Top-right: (1,0) 2/9, (2,0) 4/9, (1,1) 1/9, (2,1) 2/9: red and blue
  // (180 + 1530) / 9 = 190, green (180 + 1530 + 255) / 9 = 218.33.
  EXPECT_EQ(r.at(1, 0), 0xBEDABEu);
  EXPECT_EQ(r.at(0, 1), r.at(0, 0));  // the picture is symmetric top to bottom
  EXPECT_EQ(r.at(1, 1), r.at(1, 0));
}

TEST(ShrinkDIB, FineDetailBecomesItsMeanColour) {
  // A one-pixel checkerboard, the worst case for moiré, halved and thirded.
  for (int side : {2, 3}) {
    Picture p = Blank(6 * side, 6 * side, 24);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) p.at(x, y) = (x + y) % 2 ? 0xFFFFFF : 0x000000;
    Owned src(MakeDib(p));
    Owned out(ShrinkDIB(src.h, 6, 6));
    Picture r = ReadDib(out.h);
    // An even area holds as many white as black pixels; an odd one one more of
    // one colour: 4/9 or 5/9 of 255.
    for (uint32_t v : r.pixels) {
      if (side == 2) {
        EXPECT_EQ(v, 0x808080u);
      } else {
        EXPECT_TRUE(v == 0x717171u || v == 0x8E8E8Eu) << std::hex << v;
      }
    }
  }
}

TEST(ShrinkDIB, EveryDepthGivesTrueColour) {
  std::mt19937 rng(7);
  for (int bits : {1, 4, 8, 24}) {
    // One colour everywhere: any area averages to it, at any size.
    Picture p = RandomPicture(37, 23, bits, rng);
    for (auto &v : p.pixels) v = p.pixels[0];
    const uint32_t colour = bits == 24 ? p.pixels[0] : p.table[p.pixels[0]];
    Owned src(MakeDib(p));
    Owned out(ShrinkDIB(src.h, 11, 7));
    ASSERT_NE(out.h, HGLOBAL(0)) << bits;
    Picture r = ReadDib(out.h);
    EXPECT_EQ(r.bits, 24);
    EXPECT_EQ(r.width, 11);
    EXPECT_EQ(r.height, 7);
    for (uint32_t v : r.pixels) ASSERT_EQ(v, colour) << bits << " bits";
  }
}

TEST(ShrinkDIB, RefusesToGrowOrEmpty) {
  Owned src(MakeDib(Blank(8, 8, 8)));
  EXPECT_EQ(ShrinkDIB(src.h, 9, 8), HGLOBAL(0));
  EXPECT_EQ(ShrinkDIB(src.h, 8, 0), HGLOBAL(0));
  EXPECT_EQ(ShrinkDIB(0, 4, 4), HGLOBAL(0));
  Owned same(ShrinkDIB(src.h, 8, 8));
  EXPECT_NE(same.h, HGLOBAL(0));
}

}  // namespace
