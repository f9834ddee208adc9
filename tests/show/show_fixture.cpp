// Pictures and sounds made in code, and the show window the show and effect tests
// run in.
#include "tests/show/show_fixture.h"

#include <cstring>

#include "config/configfile.h"
#include "effects/effect.h"
#include "platform/core/clock.h"
#include "platform/core/settings.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/internal.h"
#include "platform/kernel/kernel.h"
#include "platform/mmsystem/audio.h"
#include "shell/scrnsave.h"
#include "show/imagelist.h"
#include "tests/support/popup.h"
#include "tests/support/support.h"

namespace showtest {

// Writes into the test's own configuration directory, which main makes fresh for each test, and
// returns the full path for the picture list.
std::string write_file(const std::string &name, const std::string &bytes) {
  std::string path = mirotest::windows_dir() + "/" + name;
  mirotest::write_file(path, bytes);
  return path;
}

std::string write_picture(const std::string &name, const Picture &picture) {
  return write_file(name, bmp_bytes(picture));
}


// The display settings are saved so TearDown can put them back. The virtual clock makes every run
// see the same time, and LibraryPath starts empty.
void ShowTest::SetUp() {
  saved_depth_ = plat::settings().depth;
  saved_width_ = plat::settings().screen_width;
  saved_height_ = plat::settings().screen_height;
  plat::clock_set_virtual(857484309);  // Tue Mar  4 14:05:09 1997 UTC
  plat::audio::clear_events();
  hMainInstance = plat::program_instance();
  LibraryPath[0] = 0;
}

// Any earlier window is closed first, so a test may call this again with another depth or size.
// The display is reset after the new settings are in place and before the popup is made.
// previous_left and previous_top start at the window's centre; run_showing reports them when no
// effect runs.
void ShowTest::open_show(int depth, int width, int height) {
  close_window();
  plat::settings().depth = depth;
  plat::settings().screen_width = width;
  plat::settings().screen_height = height;
  plat::gdi::reset_display();
  hwnd_ = mirotest::make_popup(width, height);
  ASSERT_NE(hwnd_, nullptr);
  hdc_ = GetDC(hwnd_);
  ASSERT_NE(hdc_, nullptr);
  width_ = width;
  height_ = height;
  open_ = true;
  elapsed_ms_ = 0;
  // What the saver window's creation sets.
  memset(&status, 0, sizeof status);
  currentimage = 0;
  currenteffect = -1;
  previous_left = static_cast<int16_t>(width / 2);
  previous_top = static_cast<int16_t>(height / 2);
}

void ShowTest::close_show() {
  // Close is called only when a picture got past setup with an effect chosen; DestroyStatus runs
  // in every case.
  if (status.phase != PHASE_SETUP && currenteffect != -1) effect[status.effectIndex].Close(&status);
  DestroyStatus(&status);
  currenteffect = -1;
}

void ShowTest::clear_list() {
  if (BlockHandle) GlobalFree(BlockHandle);
  BlockHandle = 0;
  imageindex = 0;
  currentimage = 0;
}

void ShowTest::close_window() {
  if (!open_) return;
  ReleaseDC(hwnd_, hdc_);
  mirotest::destroy_popup(hwnd_);
  open_ = false;
}

// The show ends first, then the list, then the window. The settings and the real clock are
// restored last, so the leak check that follows TearDown finds nothing alive and the next test
// starts from the saved display.
void ShowTest::TearDown() {
  close_show();
  clear_list();
  close_window();
  plat::settings().depth = saved_depth_;
  plat::settings().screen_width = saved_width_;
  plat::settings().screen_height = saved_height_;
  plat::gdi::reset_display();
  plat::audio::clear_events();
  LibraryPath[0] = 0;
  plat::clock_set_real();
}

// snprintf cuts an overlong path or sound name to fit its field. Position -1 appends, and a
// refused insert fails the test.
void ShowTest::add_picture(const std::string &path, uint16_t effectIndex, uint16_t duration, uint32_t flags,
                           const std::string &sound) {
  IMAGE image{};
  snprintf(image.fileName, sizeof image.fileName, "%s", path.c_str());
  snprintf(image.soundFile, sizeof image.soundFile, "%s", sound.c_str());
  image.duration = duration;
  image.effectIndex = effectIndex;
  image.flags = flags;
  ASSERT_TRUE(InsertImageBlock(&image, -1));
}

// The countdown step runs only on the tick that crosses a whole second. With elapsed going from
// 992 to 1008, 1008 / 1000 = 1 differs from 992 / 1000 = 0, so seconds drops by one, about once
// every 62 or 63 ticks.
void ShowTest::tick() {
  HandleOnceCell(hwnd_, hdc_);
  plat::clock_advance_ms(16);
  elapsed_ms_ += 16;
  // The saver window's one-second timer counts the display time down.
  if (elapsed_ms_ / 1000 != (elapsed_ms_ - 16) / 1000 && status.phase == PHASE_WAIT && status.seconds > 0)
    status.seconds--;
}

void ShowTest::ticks(int n) {
  for (int i = 0; i < n; ++i) tick();
}

// The first tick prepares the picture; its position, and the width from the bitmap header, are
// read then. If no effect was chosen, the showing was given up. Each later tick counts under the
// phase it started in. Ending from a phase other than disappear counts as given up, and the loop
// stops at `limit` even if the showing is unfinished.
Showing ShowTest::run_showing(int limit) {
  Showing r;
  tick();
  r.setup = 1;
  r.left = previous_left;
  r.top = previous_top;
  if (currenteffect != -1) {
    r.left = status.left;
    r.top = status.top;
    // A failed lock leaves the width at 0.
    if (const BITMAPINFOHEADER *bi = static_cast<const BITMAPINFOHEADER *>(GlobalLock(status.hImage))) {
      r.width = bi->biWidth;
      GlobalUnlock(status.hImage);
    }
  }
  if (currenteffect == -1) {
    r.given_up = true;
    return r;
  }
  for (int i = 0; i < limit && currenteffect != -1; ++i) {
    uint16_t phase = status.phase;
    tick();
    switch (phase) {
      case PHASE_APPEAR: r.appear++; break;
      case PHASE_WAIT: r.wait++; break;
      case PHASE_DISAPPEAR: r.disappear++; break;
    }
    if (currenteffect == -1 && phase != PHASE_DISAPPEAR) r.given_up = true;
  }
  return r;
}

plat::gdi::Surface &ShowTest::surface() const { return *plat::gdi::window_surface(hwnd_); }

mirotest::Frame ShowTest::frame() const { return mirotest::surface_colours(surface()); }

COLORREF ShowTest::at(int x, int y) const {
  const plat::gdi::Surface &s = surface();
  // The raw pixel value is turned into a COLORREF by the surface's format.
  return plat::gdi::pixel_colour(s.format, s.pixel(x, y));
}

std::vector<std::string> ShowTest::rows(int x0, int y0, int x1, int y1) const {
  std::vector<std::string> out;
  for (int y = y0; y <= y1; ++y) {
    std::string row;
    // Only a colour of exactly 0 counts as black. The bounds are inclusive, so each row has x1 -
    // x0 + 1 characters.
    for (int x = x0; x <= x1; ++x) row += at(x, y) == 0 ? '.' : '#';
    out.push_back(row);
  }
  return out;
}

}  // namespace showtest
