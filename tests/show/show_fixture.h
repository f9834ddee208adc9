// Shared by the show and effect tests: pictures made in code and written as BMP
// files, and a show window on the headless display with the saver window's tick
// and one-second countdown, so that whole showings can be run tick by tick.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/types.h"
#include "show/status.h"
#include "tests/support/frames.h"
#include "tests/support/pictures.h"

namespace showtest {

using mirotest::bmp_bytes;
using mirotest::make_picture;
using mirotest::paletted_picture;
using mirotest::Picture;
using mirotest::ramp_colour;
using mirotest::ramp_picture;
using mirotest::wave_bytes;

// A picture written as a BMP file into the test's configuration directory; returns its path.
std::string write_picture(const std::string &name, const Picture &picture);
std::string write_file(const std::string &name, const std::string &bytes);

// How many ticks each phase of one showing took.
struct Showing {
  int setup = 0;
  int appear = 0;
  int wait = 0;
  int disappear = 0;
  bool given_up = false;  // ended by PHASE_ABORT or a failed preparation
  int width = 0;          // of the prepared picture; 0 when none was prepared
  int left = 0, top = 0;  // where it was placed
};

// A show running in a window of its own on a fresh headless display, with the
// show's globals as the saver window sets them at creation; on destruction the
// running effect is closed and everything is released as the saver window does.
class ShowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Display depth and window size for the test; call before anything else.
  void open_show(int depth, int width, int height);
  // Releases the show window, if one is open.
  void close_window();
  void add_picture(const std::string &path, uint16_t effectIndex, uint16_t duration, uint32_t flags,
                   const std::string &sound = "");
  // Empties the picture list and starts again from its first entry.
  void clear_list();
  // One timer tick of 16 ms: the driver's tick, then the display-time countdown
  // when a whole second of ticks has passed.
  void tick();
  void ticks(int n);
  // Runs ticks until the show is between pictures again (at most `limit`) and
  // tells how long each phase took. The first tick prepares the picture.
  Showing run_showing(int limit = 100000);
  // Ends the show as the saver window's destruction does.
  void close_show();

  COLORREF at(int x, int y) const;
  // The colours the window shows, for a whole-frame comparison.
  mirotest::Frame frame() const;
  // The window as rows of characters: '.' black, '#' anything else.
  std::vector<std::string> rows(int x0, int y0, int x1, int y1) const;
  plat::gdi::Surface &surface() const;

  HWND hwnd_ = nullptr;
  HDC hdc_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int64_t elapsed_ms_ = 0;

 private:
  int saved_depth_ = 24, saved_width_ = 640, saved_height_ = 480;
  bool open_ = false;
};

}  // namespace showtest
