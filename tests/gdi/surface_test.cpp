// Window surfaces and the screen: composing windows in z-order, resizing, and
// writing what was drawn as PNG files.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "tests/gdi/gdi_fixture.h"
#include "tests/support/support.h"

using namespace gditest;

namespace {

// The 1000 x 1000 rectangle covers every window in these tests entirely. The brush can be deleted
// right after FillRect because it was never selected into the DC.
void fill(HWND window, COLORREF colour) {
  HDC dc = GetDC(window);
  HBRUSH b = CreateSolidBrush(colour);
  RECT r{0, 0, 1000, 1000};
  FillRect(dc, &r, b);
  DeleteObject(b);
  ReleaseDC(window, dc);
}

// Converts the screen's stored pixel value to a colour through the screen's format.
COLORREF screen_at(int x, int y) {
  const plat::gdi::Surface &s = plat::gdi::screen_surface();
  return plat::gdi::pixel_colour(s.format, s.pixel(x, y));
}

}  // namespace

TEST(Surface, ComposeDrawsVisibleWindowsBottomFirst) {
  DisplayScope display(24, 20, 10);
  // hidden is white and covers the whole screen. Black pixels seen later therefore prove that
  // invisible windows are skipped and that uncovered screen stays black.
  WindowScope a(6, 4, 0x100), b(6, 4, 0x200), hidden(20, 10, 0x300);
  fill(a.hwnd(), RGB(255, 0, 0));
  fill(b.hwnd(), RGB(0, 0, 255));
  fill(hidden.hwnd(), RGB(255, 255, 255));
  plat::gdi::set_window_visible(hidden.hwnd(), false);
  plat::gdi::set_window_position(a.hwnd(), 2, 1);
  // a covers x 2..7 and y 1..4; b covers x 5..10 and y 3..6. (2,1) lies only in a, so it shows
  // red. (6,3) lies in both, and b is higher, so it shows blue.
  plat::gdi::set_window_position(b.hwnd(), 5, 3);  // b above a, overlapping it
  plat::gdi::set_window_position(hidden.hwnd(), 0, 0);
  plat::gdi::compose_screen();
  EXPECT_EQ(screen_at(2, 1), RGB(255, 0, 0));
  EXPECT_EQ(screen_at(6, 3), RGB(0, 0, 255));
  EXPECT_EQ(screen_at(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(screen_at(19, 9), RGB(0, 0, 0)) << "b ends at x 10";
  // After a is raised it draws last, so (6,3) turns red.
  plat::gdi::raise_window(a.hwnd());
  plat::gdi::compose_screen();
  EXPECT_EQ(screen_at(6, 3), RGB(255, 0, 0));
  // b now spans x 17..22 and y 8..11 and is cut off at the 20 x 10 edge. (19,9) falls inside the
  // visible part.
  plat::gdi::set_window_position(b.hwnd(), 17, 8);  // partly off the screen
  plat::gdi::compose_screen();
  EXPECT_EQ(screen_at(19, 9), RGB(0, 0, 255));
  auto stack = plat::gdi::window_stack();
  ASSERT_EQ(stack.size(), 3u);
  // The last stack entry is the topmost window, here the raised a.
  EXPECT_EQ(stack.back().window, a.hwnd());
}

TEST(Surface, ResizeKeepsTheTopLeftContent) {
  DisplayScope display(24);
  WindowScope w(4, 4);
  fill(w.hwnd(), RGB(0, 255, 0));
  // The old 4 x 4 and the new 6 x 3 overlap in a 4 x 3 top-left area, which stays green. The new
  // columns x 4 and 5 start as zero.
  ASSERT_TRUE(plat::gdi::resize_window_surface(w.hwnd(), 6, 3));
  EXPECT_EQ(w.surface().width, 6);
  EXPECT_EQ(w.surface().pixel(3, 2), 0x00FF00u);
  EXPECT_EQ(w.surface().pixel(4, 0), 0u);
  EXPECT_FALSE(plat::gdi::create_window_surface(w.hwnd(), 2, 2)) << "one surface per window";
  EXPECT_FALSE(plat::gdi::resize_window_surface(reinterpret_cast<HWND>(0x5555), 2, 2));
}

// A DC outlives the window surface it was drawing on without harm.
TEST(Surface, DcKeepsWorkingAfterItsSurfaceIsDestroyed) {
  DisplayScope display(24);
  // Held by pointer so reset() can destroy the surface while the DC is still in use.
  auto w = std::make_unique<WindowScope>(4, 4);
  HWND hwnd = w->hwnd();
  HDC dc = GetDC(hwnd);
  w.reset();
  EXPECT_NE(SetPixel(dc, 1, 1, RGB(1, 2, 3)), static_cast<COLORREF>(-1));
  EXPECT_EQ(ReleaseDC(hwnd, dc), 1);
}

// What a PNG shows is what the depth shows: palette surfaces are written through
// the system palette or the VGA colours.
TEST(Surface, PngShowsTheColoursOfEveryDepth) {
  for (int depth : {24, 8, 4}) {
    SCOPED_TRACE(depth);
    DisplayScope display(depth);
    WindowScope w(5, 3);
    HDC dc = GetDC(w.hwnd());
    LOGPALETTE lp{0x300, 1, {{30, 60, 90, 0}}};
    HPALETTE pal = CreatePalette(&lp);
    HPALETTE old = SelectPalette(dc, pal, FALSE);
    RealizePalette(dc);
    // SetPixel returns the colour actually shown, which at 8 and 4 bits can be the nearest
    // available one. These returned colours become the expected PNG pixels.
    const COLORREF shown[3] = {SetPixel(dc, 0, 0, RGB(255, 0, 0)), SetPixel(dc, 4, 2, PALETTEINDEX(0)),
                               SetPixel(dc, 2, 1, RGB(192, 192, 192))};
    if (depth == 8) {
      EXPECT_EQ(shown[1], RGB(30, 60, 90));
    }
    SelectPalette(dc, old, FALSE);
    DeleteObject(pal);
    ReleaseDC(w.hwnd(), dc);

    // The same file is overwritten on each depth.
    std::string path = mirotest::windows_dir() + "/frame.png";
    ASSERT_TRUE(plat::gdi::write_png(w.surface(), path));
    int width, height, channels;
    // Three components are requested, but channels reports what the file holds, so checking it for
    // 3 shows the PNG was written as RGB.
    unsigned char *rgb = stbi_load(path.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 3);
    EXPECT_EQ(channels, 3);
    auto png = [&](int x, int y) {
      // Pixels are row-major, 3 bytes each: (4,2) starts at byte 3 * (2 * 5 + 4) = 42.
      const unsigned char *p = rgb + 3 * (y * width + x);
      return RGB(p[0], p[1], p[2]);
    };
    EXPECT_EQ(png(0, 0), shown[0]);
    EXPECT_EQ(png(4, 2), shown[1]);
    EXPECT_EQ(png(2, 1), shown[2]);
    // A pixel never drawn on comes out black.
    EXPECT_EQ(png(1, 0), RGB(0, 0, 0));
    stbi_image_free(rgb);
  }
  EXPECT_FALSE(plat::gdi::write_png(plat::gdi::screen_surface(), "/nonexistent-dir/x.png"));
}

// A window made before the depth changed keeps its format; copies between it and
// bitmaps of the new depth convert through colours instead of mixing pixel values.
TEST(Surface, SurfacesOfAnEarlierDepthStillDraw) {
  DisplayScope display(24);
  WindowScope w(4, 2);
  HDC dc = GetDC(w.hwnd());
  // Only surfaces made after this point use 4 bits. The window created above keeps its 32-bit
  // format, as the next check confirms.
  plat::settings().depth = 4;  // restored by the scope
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bmp = CreateCompatibleBitmap(mem, 2, 1);
  HGDIOBJ old = SelectObject(mem, bmp);
  EXPECT_EQ(plat::gdi::window_surface(w.hwnd())->format, plat::gdi::Format::Xrgb32);
  SetPixel(mem, 0, 0, RGB(255, 255, 0));
  SetPixel(mem, 1, 0, RGB(0, 0, 128));
  // The copy goes through colours, so the 4-bit VGA colours arrive unchanged in the 32-bit window.
  ASSERT_TRUE(BitBlt(dc, 1, 1, 2, 1, mem, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 0));
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(0, 0, 128));
  SetPixel(dc, 0, 0, RGB(200, 10, 10));
  // The single source pixel (200,10,10) is stretched over both bitmap pixels. The 4-bit bitmap can
  // only hold it as a VGA colour.
  ASSERT_TRUE(StretchBlt(mem, 0, 0, 2, 1, dc, 0, 0, 1, 1, SRCCOPY));
  EXPECT_EQ(GetPixel(mem, 1, 0), RGB(255, 0, 0)) << "the nearest VGA colour";
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(w.hwnd(), dc);
}
