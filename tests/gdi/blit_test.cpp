// Copies between DCs: BitBlt with its raster operations, overlapping copies,
// clipping to source and destination, the window origin, and StretchBlt.
#include <gtest/gtest.h>

#include <vector>

#include "tests/gdi/gdi_fixture.h"

using namespace gditest;

namespace {

COLORREF pattern(int x, int y) { return kVga[(x * 3 + y * 5 + 1) % 16]; }

}  // namespace

class Blit : public DepthTest {
 protected:
  // Paints every pixel of the window in its pattern colour.
  void paint_pattern() {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) ASSERT_EQ(SetPixel(dc_, x, y, pattern(x, y)), pattern(x, y));
  }
  // Checks the window against `before` with the rectangle (x, y, w, h) replaced by
  // the old pixels at offset (sx - x, sy - y).
  void expect_moved(const mirotest::Frame &before, int x, int y, int w, int h, int sx, int sy) {
    ASSERT_TRUE(mirotest::SameFrame(frame(), mirotest::make_frame(kW, kH, [&](int px, int py) {
                                      bool inside = px >= x && px < x + w && py >= y && py < y + h;
                                      return inside ? before.at(px - x + sx, py - y + sy) : before.at(px, py);
                                    })));
  }
};
INSTANTIATE_TEST_SUITE_P(AllDepths, Blit, ::testing::Values(24, 8, 4), depth_name);

// The effects' copy idiom: a bitmap drawn in a memory DC lands on the window.
TEST_P(Blit, MemoryBitmapCopiesToTheWindow) {
  MemoryBitmap mem(dc_, 4, 3);
  ASSERT_TRUE(mem.ok());
  SetPixel(mem.dc(), 0, 0, RGB(255, 0, 0));
  SetPixel(mem.dc(), 3, 2, RGB(255, 255, 255));
  EXPECT_TRUE(BitBlt(dc_, 5, 6, 4, 3, mem.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(at(5, 6), RGB(255, 0, 0));
  EXPECT_EQ(at(8, 8), RGB(255, 255, 255));
  EXPECT_EQ(at(6, 7), RGB(0, 0, 0));
}

// Copies within one surface read the whole source before writing, in every
// direction of overlap (Plummet and the wipes move strips by one pixel).
TEST_P(Blit, OverlappingCopiesBehaveLikeMemmove) {
  struct Move {
    int dx, dy;
  };
  const Move moves[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {3, 2}, {-2, -3}, {2, -1}};
  for (const Move &m : moves) {
    SCOPED_TRACE(testing::Message() << "move " << m.dx << "," << m.dy);
    paint_pattern();
    auto before = frame();
    const int sx = 4, sy = 4, w = 8, h = 5;
    ASSERT_TRUE(BitBlt(dc_, sx + m.dx, sy + m.dy, w, h, dc_, sx, sy, SRCCOPY));
    expect_moved(before, sx + m.dx, sy + m.dy, w, h, sx, sy);
  }
}

// Clipping: the destination is cut to the window, the source to its bitmap, and
// where the source rectangle leaves the bitmap the destination is untouched.
TEST_P(Blit, ClipsToSourceAndDestination) {
  struct Case {
    int x, y, w, h, sx, sy;  // a copy from a 5 x 4 bitmap filled white
    int left, top, right, bottom;  // the window pixels that turn white
  };
  const Case cases[] = {
      {2, 2, 5, 4, 0, 0, 2, 2, 7, 6},       // wholly inside
      {2, 2, 9, 9, 0, 0, 2, 2, 7, 6},       // larger than the source
      {2, 2, 5, 4, -2, -1, 4, 3, 7, 6},     // source starts before the bitmap
      {2, 2, 5, 4, 3, 2, 2, 2, 4, 4},       // source runs past the bitmap
      {-3, -2, 5, 4, 0, 0, 0, 0, 2, 2},     // destination starts outside the window
      {14, 10, 5, 4, 0, 0, 14, 10, 16, 12}, // destination runs past the window
      {2, 2, 5, 4, 5, 0, 0, 0, 0, 0},       // source wholly outside
      {2, 2, 0, 4, 0, 0, 0, 0, 0, 0},       // empty
  };
  MemoryBitmap mem(dc_, 5, 4);
  ASSERT_TRUE(mem.ok());
  ASSERT_TRUE(PatBlt(mem.dc(), 0, 0, 5, 4, WHITENESS));
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "copy to " << c.x << "," << c.y << " from " << c.sx << "," << c.sy);
    ASSERT_TRUE(PatBlt(dc_, 0, 0, kW, kH, BLACKNESS));
    ASSERT_TRUE(BitBlt(dc_, c.x, c.y, c.w, c.h, mem.dc(), c.sx, c.sy, SRCCOPY));
    ASSERT_TRUE(mirotest::SameFrame(frame(), mirotest::make_frame(kW, kH, [&](int x, int y) {
                                      bool white = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                                      return white ? RGB(255, 255, 255) : RGB(0, 0, 0);
                                    })));
  }
}

// SetWindowOrg(-x, -y) puts logical (0, 0) at device (x, y), for the source DC as
// well as the destination, and RestoreDC takes it back.
TEST_P(Blit, WindowOriginMovesDestinationAndSource) {
  paint_pattern();
  auto before = frame();
  ASSERT_EQ(SaveDC(dc_), 1);
  SetWindowOrg(dc_, -3, -2);
  ASSERT_TRUE(BitBlt(dc_, 0, 0, 2, 2, dc_, 5, 6, SRCCOPY));  // device (8, 8) to (3, 2)
  expect_moved(before, 3, 2, 2, 2, 8, 8);
  ASSERT_TRUE(RestoreDC(dc_, -1));
  SetPixel(dc_, 0, 0, RGB(255, 255, 255));
  EXPECT_EQ(at(0, 0), RGB(255, 255, 255));
}

// The About box's transparent drawing: the mask ANDed in, the picture XORed over it.
TEST_P(Blit, MaskAndInvertDrawATransparentPicture) {
  const COLORREF back = RGB(192, 192, 192), fore = RGB(255, 0, 0);
  HBRUSH face = CreateSolidBrush(back);
  RECT all{0, 0, kW, kH};
  FillRect(dc_, &all, face);
  MemoryBitmap mask(dc_, 4, 4), pic(dc_, 4, 4);
  ASSERT_TRUE(mask.ok() && pic.ok());
  PatBlt(mask.dc(), 0, 0, 4, 4, WHITENESS);
  PatBlt(pic.dc(), 0, 0, 4, 4, BLACKNESS);
  for (int i = 0; i < 4; ++i) {  // a diagonal
    SetPixel(mask.dc(), i, i, RGB(0, 0, 0));
    SetPixel(pic.dc(), i, i, fore);
  }
  ASSERT_TRUE(BitBlt(dc_, 2, 2, 4, 4, mask.dc(), 0, 0, SRCAND));
  ASSERT_TRUE(BitBlt(dc_, 2, 2, 4, 4, pic.dc(), 0, 0, SRCINVERT));
  EXPECT_TRUE(mirotest::SameFrame(frame(), mirotest::make_frame(kW, kH, [&](int x, int y) {
                                    return x >= 2 && x < 6 && x == y ? fore : back;
                                  })));
  DeleteObject(face);
}

TEST_P(Blit, PatternOperationsUseTheSelectedBrush) {
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(dc_, red);
  EXPECT_TRUE(PatBlt(dc_, 1, 1, 3, 2, PATCOPY));
  EXPECT_EQ(at(3, 2), RGB(255, 0, 0));
  EXPECT_EQ(at(4, 2), RGB(0, 0, 0));
  EXPECT_TRUE(PatBlt(dc_, 4, 3, -2, -1, WHITENESS)) << "negative extents reach back from the corner";
  EXPECT_EQ(at(2, 2), RGB(255, 255, 255));
  EXPECT_EQ(at(3, 2), RGB(255, 255, 255));
  EXPECT_EQ(at(4, 2), RGB(0, 0, 0));
  EXPECT_TRUE(PatBlt(dc_, 0, 0, 1, 1, DSTINVERT));
  EXPECT_EQ(at(0, 0), RGB(255, 255, 255));
  SelectObject(dc_, GetStockObject(NULL_BRUSH));
  EXPECT_TRUE(PatBlt(dc_, 0, 0, kW, kH, PATCOPY)) << "a hollow brush draws nothing";
  EXPECT_EQ(at(0, 0), RGB(255, 255, 255));
  EXPECT_FALSE(PatBlt(dc_, 0, 0, 1, 1, SRCCOPY)) << "PatBlt takes no source";
  EXPECT_FALSE(BitBlt(dc_, 0, 0, 1, 1, dc_, 0, 0, 0x00BB0226)) << "an operation the engine does not draw";
  SelectObject(dc_, old);
  DeleteObject(red);
}

// StretchBlt enlarges by repeating pixels and reduces by dropping them (Interlace
// Three stretches one row over a band).
TEST_P(Blit, StretchBltRepeatsAndDropsPixels) {
  MemoryBitmap mem(dc_, 4, 2);
  ASSERT_TRUE(mem.ok());
  for (int x = 0; x < 4; ++x) {
    SetPixel(mem.dc(), x, 0, kVga[9 + x]);
    SetPixel(mem.dc(), x, 1, kVga[1 + x]);
  }
  // A row over a band: rows 2..9 all show source row 0, columns doubled.
  ASSERT_TRUE(StretchBlt(dc_, 0, 2, 8, 8, mem.dc(), 0, 0, 4, 1, SRCCOPY));
  for (int y = 2; y < 10; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(at(x, y), kVga[9 + x / 2]) << x << "," << y;
  EXPECT_EQ(at(0, 1), RGB(0, 0, 0));
  EXPECT_EQ(at(0, 10), RGB(0, 0, 0));
  // Halving keeps columns 0 and 2 of each row.
  ASSERT_TRUE(StretchBlt(dc_, 10, 0, 2, 2, mem.dc(), 0, 0, 4, 2, SRCCOPY));
  EXPECT_EQ(at(10, 0), kVga[9]);
  EXPECT_EQ(at(11, 0), kVga[11]);
  EXPECT_EQ(at(10, 1), kVga[1]);
  EXPECT_EQ(at(11, 1), kVga[3]);
  // Opposite signs mirror.
  ASSERT_TRUE(StretchBlt(dc_, 12, 0, 4, 1, mem.dc(), 3, 0, -4, 1, SRCCOPY));
  for (int x = 0; x < 4; ++x) EXPECT_EQ(at(12 + x, 0), kVga[12 - x]);
}
