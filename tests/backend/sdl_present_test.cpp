// Presenting on SDL's "offscreen" driver: a 24-bit window surface draws straight
// into its SDL window's pixels, keeps its content when the window changes size
// or goes, and 8- and 4-bit surfaces are converted into the window's pixels;
// showing windows opens no sound device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/backend/sdl/sdl_audio.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/core/clock.h"
#include "platform/gdi/surface.h"
#include "tests/user/user_fixture.h"

namespace {

class SdlPresentTest : public usertest::UserTest {
 protected:
  void start(int depth) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    plat::settings().depth = depth;
    std::string error;
    ASSERT_TRUE(plat::backend::start_sdl(plat::backend::SdlOptions{}, &error)) << error;
    plat::gdi::reset_display();
  }
  void TearDown() override {
    UserTest::TearDown();
    plat::gdi::reset_display();
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
  }
  // Presents at the display's next frame (the clock is the tests' virtual one).
  static void present() {
    plat::clock_advance_ms(50);
    plat::backend::current().present();
  }
  // The colour the SDL window shows at (x, y); its pixels are 32-bit XRGB.
  static COLORREF shown(HWND window, int x, int y, int width) {
    const auto *pixels = static_cast<const uint32_t *>(plat::backend::sdl_window_pixels(window));
    if (!pixels) return 0xFFFFFFFF;
    uint32_t p = pixels[y * width + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  static void fill(HWND window, int x, int y, int w, int h, COLORREF colour) {
    HDC dc = GetDC(window);
    HBRUSH brush = CreateSolidBrush(colour);
    RECT r{x, y, x + w, y + h};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    ReleaseDC(window, dc);
  }
};

TEST_F(SdlPresentTest, TrueColourWindowDrawsStraightIntoItsPixelsAndKeepsThemThroughResizeAndDestruction) {
  start(24);
  HWND window = popup(10, 10, 64, 48);
  ASSERT_NE(window, nullptr);
  fill(window, 0, 0, 64, 48, RGB(10, 20, 30));
  present();
  // Nothing has sounded: the sound device is not even open.
  EXPECT_FALSE(plat::backend::audio_device_open());
  plat::gdi::Surface *surface = plat::gdi::window_surface(window);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->bits, plat::backend::sdl_window_pixels(window));
  EXPECT_EQ(shown(window, 63, 47, 64), RGB(10, 20, 30));
  // Drawing lands in the window's pixels at once; presenting only sends them.
  fill(window, 5, 6, 1, 1, RGB(200, 100, 50));
  EXPECT_EQ(shown(window, 5, 6, 64), RGB(200, 100, 50));
  present();
  EXPECT_EQ(shown(window, 5, 6, 64), RGB(200, 100, 50));

  // A new size: SDL makes new pixels; the surface has its content back first,
  // keeps it in its top-left corner, and draws into the new pixels once shown.
  ASSERT_TRUE(SetWindowPos(window, nullptr, 10, 10, 80, 60, SWP_NOZORDER | SWP_NOACTIVATE));
  surface = plat::gdi::window_surface(window);
  fill(window, 70, 50, 1, 1, RGB(0, 255, 0));
  present();
  EXPECT_EQ(surface->bits, plat::backend::sdl_window_pixels(window));
  EXPECT_EQ(shown(window, 5, 6, 80), RGB(200, 100, 50));
  EXPECT_EQ(shown(window, 63, 47, 80), RGB(10, 20, 30));
  EXPECT_EQ(shown(window, 70, 50, 80), RGB(0, 255, 0));
  EXPECT_EQ(shown(window, 79, 59, 80), RGB(0, 0, 0));

  // The SDL window goes after the surface has its content back.
  DestroyWindow(window);
  EXPECT_EQ(plat::gdi::window_surface(window), nullptr);
}

TEST_F(SdlPresentTest, PaletteWindowsAreConvertedIntoTheWindowsPixels) {
  for (int depth : {8, 4}) {
    SCOPED_TRACE(depth);
    start(depth);
    HWND window = popup(0, 0, 32, 16);
    ASSERT_NE(window, nullptr);
    fill(window, 0, 0, 32, 16, RGB(255, 0, 0));
    fill(window, 3, 4, 1, 1, RGB(0, 0, 255));
    present();
    plat::gdi::Surface *surface = plat::gdi::window_surface(window);
    ASSERT_NE(surface, nullptr);
    EXPECT_NE(surface->bits, plat::backend::sdl_window_pixels(window));
    EXPECT_EQ(shown(window, 0, 0, 32), RGB(255, 0, 0));
    EXPECT_EQ(shown(window, 3, 4, 32), RGB(0, 0, 255));
    DestroyWindow(window);
    plat::backend::uninstall();
  }
}

}  // namespace
