// Shared by the tests of Sandstorm, Tile, Plummet and Bounce: a show window whose
// surroundings are painted white so that every touched pixel shows, counting of
// the picture's pixels on the screen, the live handle counts, the cue starts, and
// the failure sweep that makes each allocation of a showing fail in turn.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "effects/effect.h"
#include "platform/core/clock.h"
#include "platform/core/registry.h"
#include "platform/gdi/gdi.h"
#include "platform/mmsystem/audio.h"
#include "show/imagelist.h"
#include "show/status.h"
#include "tests/show/show_fixture.h"

namespace piecestest {

constexpr uint16_t kBounce = 1, kPlummet = 8, kSandstorm = 12, kTile = 13;
const COLORREF kWhite = RGB(255, 255, 255);

// For each of n items listed in raster order, the turn at which an effect takes
// it when each pick among the `left` items still listed comes from `pick`, and
// the last listed item moves into the taken one's place.
inline std::vector<int> pick_turns(size_t n, const std::function<size_t(size_t left)> &pick) {
  std::vector<size_t> list;
  for (size_t i = 0; i < n; ++i) list.push_back(i);
  std::vector<int> turn(n);
  for (int t = 0; !list.empty(); ++t) {
    const size_t k = pick(list.size());
    turn[list[k]] = t;
    list[k] = list.back();
    list.pop_back();
  }
  return turn;
}

class PiecesTest : public showtest::ShowTest {
 protected:
  // White everywhere but the picture's w x h rectangle at (x, y), which is black.
  void paint_around(int x, int y, int w, int h) {
    PatBlt(hdc_, 0, 0, width_, height_, WHITENESS);
    PatBlt(hdc_, x, y, w, h, BLACKNESS);
  }
  // Whether the window pixel at (x0 + x, y0 + y) shows the ramp picture's (x, y).
  bool shows(int x0, int y0, int x, int y) const { return at(x0 + x, y0 + y) == showtest::ramp_colour(x, y); }
  // How many pixels of the w x h rectangle at (x0, y0) show the ramp picture, and
  // how many are black; every other pixel is reported as a failure.
  struct Count {
    int shown = 0, black = 0;
  };
  Count count(int x0, int y0, int w, int h) const {
    Count c;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (shows(x0, y0, x, y)) c.shown++;
        else if (at(x0 + x, y0 + y) == 0) c.black++;
        else ADD_FAILURE() << "pixel " << x << "," << y << " is neither the picture's nor black";
      }
    return c;
  }
  // Whether every pixel outside the rectangle (x0, y0)-(x1, y1), inclusive, is white.
  bool white_outside(int x0, int y0, int x1, int y1) const {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if ((x < x0 || x > x1 || y < y0 || y > y1) && at(x, y) != kWhite) return false;
    return true;
  }

  // Ticks a running picture to its end and tells how long each remaining phase took.
  showtest::Showing finish_showing(int limit = 100000) {
    showtest::Showing r;
    for (int i = 0; i < limit && currenteffect != -1; ++i) {
      const uint16_t phase = status.phase;
      tick();
      if (phase == PHASE_APPEAR) r.appear++;
      if (phase == PHASE_WAIT) r.wait++;
      if (phase == PHASE_DISAPPEAR) r.disappear++;
      if (currenteffect == -1 && phase != PHASE_DISAPPEAR) r.given_up = true;
    }
    return r;
  }

  static std::vector<size_t> live() {
    std::vector<size_t> out;
    for (int k = 0; k < static_cast<int>(plat::Kind::Count); ++k) out.push_back(plat::live_count(plat::Kind(k)));
    return out;
  }
  // The times at which a cue started.
  static std::vector<int64_t> cue_starts() {
    std::vector<int64_t> out;
    for (const auto &e : plat::audio::events())
      if (e.start) out.push_back(e.ms);
    return out;
  }

  // Makes every call of each kind that one showing of the list's only picture
  // makes fail in turn: each time the picture is shown or given up, and nothing
  // is left alive afterwards.
  void expect_failures_leave_nothing() {
    const plat::Call calls[] = {plat::Call::GlobalAlloc,        plat::Call::GlobalLock,
                                plat::Call::CreateDIBitmap,     plat::Call::CreateCompatibleBitmap,
                                plat::Call::CreateCompatibleDC, plat::Call::SelectObject,
                                plat::Call::CreatePalette};
    const std::vector<size_t> before = live();
    for (plat::Call call : calls)
      for (int n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "call kind " << static_cast<int>(call) << " failing at " << n);
        plat::test::reset_faults();
        plat::test::fail_nth(call, n);
        run_showing();
        const bool hit = plat::test::calls_made(call) >= n;
        plat::test::reset_faults();
        ASSERT_EQ(live(), before);
        ASSERT_EQ(currenteffect, -1);
        if (!hit) break;
        ASSERT_LT(n, 200);
      }
  }
};

}  // namespace piecestest
