// Shared fixtures of the GDI tests: a display of a chosen depth that is put back
// afterwards, and a small window surface with a DC on it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/settings.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "tests/support/frames.h"

namespace gditest {

// The 16 VGA colours in their order: every depth shows each of them exactly.
inline const COLORREF kVga[16] = {
    RGB(0, 0, 0),     RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0), RGB(0, 0, 128),     RGB(128, 0, 128),
    RGB(0, 128, 128), RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 0),
    RGB(0, 0, 255),   RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};

// Sets the display depth and screen size for its lifetime and restores both,
// resetting the display each time.
class DisplayScope {
 public:
  explicit DisplayScope(int depth, int width = 64, int height = 48)
      : depth_(plat::settings().depth), width_(plat::settings().screen_width), height_(plat::settings().screen_height) {
    plat::settings().depth = depth;
    plat::settings().screen_width = width;
    plat::settings().screen_height = height;
    plat::gdi::reset_display();
  }
  ~DisplayScope() {
    plat::settings().depth = depth_;
    plat::settings().screen_width = width_;
    plat::settings().screen_height = height_;
    plat::gdi::reset_display();
  }
  DisplayScope(const DisplayScope &) = delete;
  DisplayScope &operator=(const DisplayScope &) = delete;

 private:
  int depth_, width_, height_;
};

// A window surface under a fake window handle, destroyed at the end of scope.
class WindowScope {
 public:
  WindowScope(int width, int height, uintptr_t id = 0x7001) : window_(reinterpret_cast<HWND>(id)) {
    ok_ = plat::gdi::create_window_surface(window_, width, height);
  }
  ~WindowScope() { plat::gdi::destroy_window_surface(window_); }
  WindowScope(const WindowScope &) = delete;
  WindowScope &operator=(const WindowScope &) = delete;
  HWND hwnd() const { return window_; }
  bool ok() const { return ok_; }
  plat::gdi::Surface &surface() const { return *plat::gdi::window_surface(window_); }

 private:
  HWND window_;
  bool ok_;
};

// A test on a window surface of 16 x 12 pixels at one display depth, with a
// window DC on it for the whole test.
class DepthTest : public ::testing::TestWithParam<int> {
 protected:
  static constexpr int kW = 16, kH = 12;
  DepthTest() : display_(GetParam()), window_(kW, kH) {}
  void SetUp() override {
    ASSERT_TRUE(window_.ok());
    dc_ = GetDC(window_.hwnd());
    ASSERT_NE(dc_, nullptr);
  }
  void TearDown() override {
    if (dc_) {
      EXPECT_EQ(ReleaseDC(window_.hwnd(), dc_), 1);
    }
  }
  plat::gdi::Surface &surface() { return window_.surface(); }
  // The colour shown at (x, y) of the window.
  COLORREF at(int x, int y) { return plat::gdi::pixel_colour(surface().format, surface().pixel(x, y)); }
  // The colours the window shows, for a whole-frame comparison.
  mirotest::Frame frame() { return mirotest::surface_colours(surface()); }
  // The window as rows of characters: '.' for black, '#' for any other colour,
  // or the given character for each colour listed.
  std::vector<std::string> picture(const std::vector<std::pair<COLORREF, char>> &legend = {}) {
    std::vector<std::string> rows;
    for (int y = 0; y < surface().height; ++y) {
      std::string row;
      for (int x = 0; x < surface().width; ++x) {
        COLORREF c = at(x, y);
        char ch = c == 0 ? '.' : '#';
        for (auto &[colour, mark] : legend) {
          if (colour == c) ch = mark;
        }
        row += ch;
      }
      rows.push_back(row);
    }
    return rows;
  }
  HWND hwnd() const { return window_.hwnd(); }

  DisplayScope display_;
  WindowScope window_;
  HDC dc_ = nullptr;
};

inline std::string depth_name(const ::testing::TestParamInfo<int> &info) {
  return "Depth" + std::to_string(info.param);
}

// A memory DC holding a compatible bitmap; both go away at end of scope.
class MemoryBitmap {
 public:
  MemoryBitmap(HDC compatible, int width, int height) {
    dc_ = CreateCompatibleDC(compatible);
    bitmap_ = CreateCompatibleBitmap(compatible, width, height);
    if (dc_ && bitmap_) old_ = SelectObject(dc_, bitmap_);
  }
  ~MemoryBitmap() {
    if (dc_ && old_) SelectObject(dc_, old_);
    if (dc_) DeleteDC(dc_);
    if (bitmap_) DeleteObject(bitmap_);
  }
  MemoryBitmap(const MemoryBitmap &) = delete;
  MemoryBitmap &operator=(const MemoryBitmap &) = delete;
  bool ok() const { return dc_ && bitmap_ && old_; }
  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

}  // namespace gditest
