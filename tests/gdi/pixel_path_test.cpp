// The one-pixel paths of BitBlt (1 x 1 SRCCOPY) and SetPixel against the general
// paths through rectangles and raster operations: random points inside, on the
// edge of and outside both DCs, shifted origins, copies within one window, at
// every display depth.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/gdi/internal.h"
#include "tests/gdi/gdi_fixture.h"

using namespace gditest;

namespace {

int pick(std::mt19937 &rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

void fill_random(std::mt19937 &rng, plat::gdi::Surface &s) {
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) s.set_pixel(x, y, rng() & plat::gdi::pixel_mask(s.format));
}

void copy_pixels(const plat::gdi::Surface &from, plat::gdi::Surface &to) {
  for (int y = 0; y < from.height; ++y) std::memcpy(to.row(y), from.row(y), from.width * from.bytes_per_pixel());
}

// The first pixel where the two surfaces differ, or "" when none does.
std::string first_difference(const plat::gdi::Surface &a, const plat::gdi::Surface &b) {
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.pixel(x, y) != b.pixel(x, y))
        return std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(a.pixel(x, y)) + " against " +
               std::to_string(b.pixel(x, y));
  return "";
}

class PixelPath : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(AllDepths, PixelPath, ::testing::Values(24, 8, 4), depth_name);

// Two windows with the same pixels: one drawn on through the one-pixel paths, the
// other through the general paths; after every call both must be the same.
TEST_P(PixelPath, OnePixelCallsDrawWhatTheGeneralPathsDraw) {
  DisplayScope display(GetParam());
  WindowScope fast(23, 17, 0x7101), general(23, 17, 0x7102);
  ASSERT_TRUE(fast.ok() && general.ok());
  HDC fdc = GetDC(fast.hwnd()), gdc = GetDC(general.hwnd());
  ASSERT_TRUE(fdc && gdc);
  MemoryBitmap picture(fdc, 19, 13);
  ASSERT_TRUE(picture.ok());
  std::mt19937 rng(2026);
  PALETTEENTRY grey{128, 128, 128, 0};
  LOGPALETTE log{0x300, 1, {grey}};
  HPALETTE palette = CreatePalette(&log);
  HPALETTE fold = SelectPalette(fdc, palette, FALSE), gold = SelectPalette(gdc, palette, FALSE);
  RealizePalette(fdc);

  for (int round = 0; round < 3000; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    if (round % 500 == 0) {
      // Fresh pixels in the windows, and in the picture from them.
      fill_random(rng, fast.surface());
      SetWindowOrg(fdc, 0, 0);
      SetWindowOrg(picture.dc(), 0, 0);
      ASSERT_TRUE(BitBlt(picture.dc(), 0, 0, 19, 13, fdc, 4, 3, SRCCOPY));
      fill_random(rng, fast.surface());
      copy_pixels(fast.surface(), general.surface());
    }
    // Origins as the effects set them, so that logical (0, 0) is somewhere inside.
    const int ox = pick(rng, -6, 6), oy = pick(rng, -6, 6);
    SetWindowOrg(fdc, ox, oy);
    SetWindowOrg(gdc, ox, oy);
    SetWindowOrg(picture.dc(), pick(rng, -3, 3), pick(rng, -3, 3));
    const int x = pick(rng, -9, 30), y = pick(rng, -9, 24);
    if (round % 3 == 2) {
      const COLORREF colours[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(rng() & 255, rng() & 255, rng() & 255),
                                  PALETTERGB(120, 130, 140), PALETTEINDEX(0)};
      const COLORREF colour = colours[rng() % std::size(colours)];
      ASSERT_EQ(SetPixel(fdc, x, y, colour), plat::gdi::set_pixel_general(gdc, x, y, colour)) << x << "," << y;
    } else {
      // From the picture's memory DC, or within the window itself.
      const bool within = round % 3 == 1;
      const int sx = pick(rng, -5, 26), sy = pick(rng, -5, 20);
      ASSERT_EQ(BitBlt(fdc, x, y, 1, 1, within ? fdc : picture.dc(), sx, sy, SRCCOPY),
                plat::gdi::bitblt_general(gdc, x, y, 1, 1, within ? gdc : picture.dc(), sx, sy, SRCCOPY));
    }
    ASSERT_EQ(first_difference(fast.surface(), general.surface()), "");
  }

  // Handles that are not DCs fail alike.
  EXPECT_EQ(BitBlt(fdc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY),
            plat::gdi::bitblt_general(gdc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
  EXPECT_EQ(BitBlt(nullptr, 0, 0, 1, 1, fdc, 0, 0, SRCCOPY),
            plat::gdi::bitblt_general(nullptr, 0, 0, 1, 1, gdc, 0, 0, SRCCOPY));
  EXPECT_EQ(SetPixel(nullptr, 0, 0, 0), plat::gdi::set_pixel_general(nullptr, 0, 0, 0));

  SelectPalette(fdc, fold, FALSE);
  SelectPalette(gdc, gold, FALSE);
  DeleteObject(palette);
  ReleaseDC(fast.hwnd(), fdc);
  ReleaseDC(general.hwnd(), gdc);
}

}  // namespace
