// What the tests of single effects share: a picture shown at (32, 32) on a window
// painted white everywhere the effect has no business drawing, a check of every
// window pixel that names the first wrong one, and the layer's live counts.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <vector>

#include "platform/core/registry.h"
#include "platform/gdi/gdi.h"
#include "platform/mmsystem/audio.h"
#include "show/image.h"
#include "show/imagelist.h"
#include "tests/show/show_fixture.h"

namespace fxtest {

// Where PLACE_UPPERLEFT puts a picture.
constexpr int kLeft = 32, kTop = 32;
const COLORREF kWhite = RGB(255, 255, 255);

// The layer's live objects of the kinds an effect makes.
struct Live {
  size_t blocks, objects, dcs, resources;
  bool operator==(const Live &o) const {
    return blocks == o.blocks && objects == o.objects && dcs == o.dcs && resources == o.resources;
  }
};

inline Live live() {
  return {plat::live_count(plat::Kind::GlobalBlock), plat::live_count(plat::Kind::GdiObject),
          plat::live_count(plat::Kind::Dc), plat::live_count(plat::Kind::Resource)};
}

// The picture's own pixel, for `want`.
inline COLORREF picture(int x, int y) { return showtest::ramp_colour(x, y); }

class EffectFrames : public showtest::ShowTest {
 protected:
  // Lists a ramp picture of w x h for effect `row` at (32, 32), and paints the
  // window white but for the picture's rectangle and the rectangles `beside`
  // (picture coordinates, right and bottom exclusive), which the effect may use.
  void show(uint16_t row, int w, int h, std::vector<RECT> beside = {}, uint32_t flags = 0) {
    add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(w, h)), row, 0,
                PLACE_UPPERLEFT | flags);
    area_ = {RECT{0, 0, w, h}};
    area_.insert(area_.end(), beside.begin(), beside.end());
    PatBlt(hdc_, 0, 0, width_, height_, WHITENESS);
    for (const RECT &r : area_)
      PatBlt(hdc_, kLeft + r.left, kTop + r.top, r.right - r.left, r.bottom - r.top, BLACKNESS);
  }

  // Every window pixel: those of the rectangles given to show() as `want` says
  // (picture coordinates), all others still white.
  testing::AssertionResult screen_is(const std::function<COLORREF(int x, int y)> &want) const {
    int wrong = 0;
    std::ostringstream first;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        const int px = x - kLeft, py = y - kTop;
        bool mine = false;
        for (const RECT &r : area_)
          mine = mine || (px >= r.left && px < r.right && py >= r.top && py < r.bottom);
        const COLORREF expected = mine ? want(px, py) : kWhite;
        const COLORREF got = at(x, y);
        if (got != expected && wrong++ == 0)
          first << "picture pixel (" << px << ", " << py << ") is 0x" << std::hex << got << ", not 0x"
                << expected << std::dec;
      }
    if (wrong == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << wrong << " wrong pixels; the first: " << first.str();
  }

  // Runs the phase the show is in to its end and tells how many ticks it took;
  // the first tick of a picture is its Setup.
  int run_phase() {
    const uint16_t phase = status.phase;
    int n = 0;
    do {
      tick();
      ++n;
    } while (currenteffect != -1 && status.phase == phase && n < 100000);
    return n;
  }

  // One whole showing of the picture that show() listed: Setup in one tick;
  // Appear in `appear` ticks, ending with the whole picture in place; Wait in
  // one; Disappear in `disappear` ticks, ending with the picture's rectangle and
  // what lies beside it black; nothing else touched and nothing left alive.
  void expect_showing(int appear, int disappear) {
    const RECT &picture_area = area_[0];
    const Live before = live();
    ASSERT_EQ(run_phase(), 1);
    EXPECT_EQ(run_phase(), appear);
    EXPECT_TRUE(screen_is(
        [&](int x, int y) { return x < picture_area.right && y < picture_area.bottom ? picture(x, y) : 0; }));
    EXPECT_EQ(run_phase(), 1);
    EXPECT_EQ(run_phase(), disappear);
    EXPECT_EQ(currenteffect, -1);
    EXPECT_TRUE(screen_is([](int, int) { return COLORREF{0}; }));
    EXPECT_TRUE(live() == before);
  }

  std::vector<RECT> area_;
};

}  // namespace fxtest
