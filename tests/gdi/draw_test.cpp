// Drawing primitives: Rectangle with and without pen and brush, FillRect, SetPixel
// and GetPixel, at every display depth.
#include <gtest/gtest.h>

#include "tests/gdi/gdi_fixture.h"

using namespace gditest;

class Draw : public DepthTest {
 protected:
  void select(int brush, int pen) {
    SelectObject(dc_, GetStockObject(brush));
    SelectObject(dc_, GetStockObject(pen));
  }
  std::vector<std::string> top_left(int w, int h, const std::vector<std::pair<COLORREF, char>> &legend = {}) {
    auto all = picture(legend);
    std::vector<std::string> out;
    for (int y = 0; y < h; ++y) out.push_back(all[y].substr(0, w));
    return out;
  }
};
INSTANTIATE_TEST_SUITE_P(AllDepths, Draw, ::testing::Values(24, 8, 4), depth_name);

// The blacking-out idiom: with NULL_PEN, Rectangle(l, t, r, b) fills columns
// l..r-2 and rows t..b-2, so Rectangle(0, 0, w + 1, h + 1) covers exactly w x h.
TEST_P(Draw, RectangleWithNullPenFillsOnePixelShortOfRightAndBottom) {
  select(WHITE_BRUSH, NULL_PEN);
  ASSERT_TRUE(Rectangle(dc_, 1, 1, 5, 4));
  EXPECT_EQ(top_left(6, 5), (std::vector<std::string>{"......", ".###..", ".###..", "......", "......"}));
  ASSERT_TRUE(PatBlt(dc_, 0, 0, kW, kH, WHITENESS));
  select(BLACK_BRUSH, NULL_PEN);
  ASSERT_TRUE(Rectangle(dc_, 2, 1, 2 + 3 + 1, 1 + 2 + 1));  // exactly 3 x 2 at (2, 1)
  EXPECT_EQ(top_left(6, 4), (std::vector<std::string>{"######", "##...#", "##...#", "######"}));
}

TEST_P(Draw, RectangleWithPenDrawsOutlineAndFillsInterior) {
  const COLORREF grey = RGB(128, 128, 128), white = RGB(255, 255, 255);
  PatBlt(dc_, 0, 0, kW, kH, WHITENESS);
  select(GRAY_BRUSH, BLACK_PEN);
  ASSERT_TRUE(Rectangle(dc_, 1, 1, 6, 5));
  const std::vector<std::pair<COLORREF, char>> legend = {{grey, 'g'}, {white, ' '}};
  EXPECT_EQ(top_left(7, 6, legend),
            (std::vector<std::string>{"       ", " ..... ", " .ggg. ", " .ggg. ", " ..... ", "       "}));
  // A hollow brush leaves the interior as it was; corners given in any order.
  select(NULL_BRUSH, WHITE_PEN);
  PatBlt(dc_, 0, 0, kW, kH, BLACKNESS);
  ASSERT_TRUE(Rectangle(dc_, 5, 4, 1, 1));
  EXPECT_EQ(top_left(6, 5, {{white, 'w'}}), (std::vector<std::string>{"......", ".wwww.", ".w..w.", ".wwww.", "......"}));
  select(WHITE_BRUSH, BLACK_PEN);
}

// Rectangles in picture coordinates, as the effects draw them: the origin moves
// them, the window clips them.
TEST_P(Draw, RectangleFollowsOriginAndClipsToWindow) {
  select(WHITE_BRUSH, NULL_PEN);
  SaveDC(dc_);
  SetWindowOrg(dc_, -10, -8);
  ASSERT_TRUE(Rectangle(dc_, 0, 0, 100, 100));
  RestoreDC(dc_, -1);
  EXPECT_TRUE(mirotest::SameFrame(frame(), mirotest::make_frame(kW, kH, [](int x, int y) {
                                    return x >= 10 && y >= 8 ? RGB(255, 255, 255) : RGB(0, 0, 0);
                                  })));
}

TEST_P(Draw, FillRectTakesBrushesAndSystemColourIndices) {
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT r{1, 1, 3, 2};
  EXPECT_EQ(FillRect(dc_, &r, red), 1);
  EXPECT_EQ(at(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(at(2, 1), RGB(255, 0, 0));
  EXPECT_EQ(at(3, 1), RGB(0, 0, 0)) << "right edge excluded";
  RECT face{4, 4, 5, 5};
  EXPECT_EQ(FillRect(dc_, &face, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1))), 1);
  EXPECT_EQ(at(4, 4), GetSysColor(COLOR_BTNFACE));
  DeleteObject(red);
  EXPECT_EQ(FillRect(dc_, &r, red), 0) << "a deleted brush";
}

// SetPixel returns the colour it could set: exact at 24 bits, the nearest
// reserved colour at 8 bits, the nearest VGA colour at 4 bits.
TEST_P(Draw, SetPixelReturnsTheColourSet) {
  const COLORREF wish = RGB(250, 10, 20);
  COLORREF got = SetPixel(dc_, 3, 4, wish);
  EXPECT_EQ(got, GetParam() == 24 ? wish : RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc_, 3, 4), got);
  EXPECT_EQ(at(3, 4), got);
  EXPECT_EQ(SetPixel(dc_, 0, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(SetPixel(dc_, -1, 0, wish), static_cast<COLORREF>(-1));
  EXPECT_EQ(SetPixel(dc_, kW, 0, wish), static_cast<COLORREF>(-1));
  EXPECT_EQ(GetPixel(dc_, 0, kH), static_cast<COLORREF>(-1));
  SetWindowOrg(dc_, -3, -4);
  EXPECT_EQ(GetPixel(dc_, 0, 0), got) << "logical (0, 0) is device (3, 4)";
}

TEST(Draw, DrawingBumpsTheSurfaceVersion) {
  DisplayScope display(24);
  WindowScope window(4, 4);
  HDC dc = GetDC(window.hwnd());
  uint64_t v = window.surface().version;
  SetPixel(dc, 1, 1, RGB(1, 2, 3));
  EXPECT_GT(window.surface().version, v);
  v = window.surface().version;
  SelectObject(dc, GetStockObject(NULL_PEN));
  Rectangle(dc, 0, 0, 3, 3);
  EXPECT_GT(window.surface().version, v);
  ReleaseDC(window.hwnd(), dc);
}
