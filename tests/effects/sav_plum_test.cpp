// Plummet through whole showings: the strips in the order of the one-draw pick,
// each dropping 16 rows a tick bottom row first and standing in place at the end,
// the last columns that belong to no strip, the tick counts and the cue, and a
// picture narrower than a strip.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/kernel/crt.h"
#include "show/image.h"
#include "tests/effects/pieces_fixture.h"

namespace {

using piecestest::kPlummet;

// The strips' x in the order one phase handles them, the generator seeded with
// `seed`: a list of x = 0, 16, 32, ... and a pick of r * strips left / 32768.
std::vector<int> strip_order(unsigned seed, int strips) {
  win16::srand(seed);
  const std::vector<int> turns = piecestest::pick_turns(strips, [](size_t left) {
    return static_cast<size_t>(win16::rand()) * left / 32768;
  });
  std::vector<int> order(strips);
  for (int i = 0; i < strips; ++i) order[turns[i]] = 16 * i;
  return order;
}

class PlummetTest : public piecestest::PiecesTest {
 protected:
  // Whether the strip at x0 of the picture (placed at 32, 32) stands `drop` rows
  // into its move: dropping in, its top rows show the picture's bottom `drop` rows
  // and black is below; dropping out, black is above and the picture, moved down
  // `drop` rows, below.
  ::testing::AssertionResult strip_is(int x0, int h, int drop, bool out) const {
    for (int x = x0; x < x0 + 16; ++x)
      for (int y = 0; y < h; ++y) {
        const COLORREF want = (y < drop) == out ? 0 : showtest::ramp_colour(x, out ? y - drop : h - drop + y);
        if (at(32 + x, 32 + y) != want)
          return ::testing::AssertionFailure() << "strip " << x0 << ", pixel " << x << "," << y;
      }
    return ::testing::AssertionSuccess();
  }
};

// Appear: one strip at a time in the pick's order, 16 rows a tick, the picture's
// bottom rows entering at the top; Disappear: the same, sliding out through the
// bottom with black behind. Strips not yet moved and the columns of no strip
// keep what they show; nothing outside the picture changes.
TEST_F(PlummetTest, StripsDropOneAtATimeSixteenRowsATick) {
  struct Case {
    int width, height, ticks_per_strip;
  } cases[] = {{100, 20, 2}, {16, 97, 7}, {48, 16, 1}, {48, 5, 1}, {33, 17, 2}};
  open_show(24, 176, 176);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const int strips = c.width / 16;
    add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(c.width, c.height)), kPlummet, 0,
                PLACE_UPPERLEFT | IMAGE_SOUND);
    paint_around(32, 32, c.width, c.height);
    plat::audio::clear_events();
    // Which strips stand (Appear) or are gone (Disappear).
    std::vector<bool> done(strips, false);
    auto check = [&](int current, int drop, bool out) {
      for (int i = 0; i < strips; ++i) {
        if (16 * i == current) ASSERT_TRUE(strip_is(current, c.height, drop, out));
        else ASSERT_TRUE(strip_is(16 * i, c.height, done[i] ? c.height : 0, out));
      }
      for (int x = strips * 16; x < c.width; ++x)
        for (int y = 0; y < c.height; ++y) ASSERT_EQ(at(32 + x, 32 + y), 0u) << x << "," << y;
      ASSERT_TRUE(white_outside(32, 32, 31 + c.width, 31 + c.height));
    };

    for (bool out : {false, true}) {
      SCOPED_TRACE(out ? "Disappear" : "Appear");
      const std::vector<int> order = strip_order(static_cast<unsigned>(win16::time(nullptr)), strips);
      std::fill(done.begin(), done.end(), false);
      if (!out) tick();  // Setup
      for (int x : order) {
        for (int t = 1; t <= c.ticks_per_strip; ++t) {
          SCOPED_TRACE(testing::Message() << "strip " << x << ", tick " << t);
          ASSERT_EQ(status.phase, out ? PHASE_DISAPPEAR : PHASE_APPEAR);
          tick();
          if (t < c.ticks_per_strip) check(x, std::min(16 * t, c.height), out);
        }
        done[x / 16] = true;
        check(-1, 0, out);
      }
      // A closing tick that draws nothing; Appear's sounds the cue.
      tick();
      check(-1, 0, out);
      if (!out) {
        EXPECT_EQ(cue_starts(), std::vector<int64_t>({plat::clock_ms() - 16}));
        ASSERT_EQ(status.phase, PHASE_WAIT);
        tick();
      }
    }
    EXPECT_EQ(currenteffect, -1);
    EXPECT_EQ(cue_starts().size(), 1u);
    clear_list();
  }
}

// Narrower than a strip: no strip, nothing drawn; each phase ends on its first
// tick, and Appear's still sounds the cue. The picture is not refused.
TEST_F(PlummetTest, PictureNarrowerThanAStripEndsEachPhaseAtOnceWithoutDrawing) {
  open_show(24, 96, 80);
  for (int width : {15, 1}) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(width, 10)), kPlummet, 0,
                PLACE_UPPERLEFT | IMAGE_SOUND);
    paint_around(32, 32, width, 10);
    plat::audio::clear_events();
    showtest::Showing s = run_showing();
    EXPECT_FALSE(s.given_up);
    EXPECT_EQ(s.appear, 1);
    EXPECT_EQ(s.wait, 1);
    EXPECT_EQ(s.disappear, 1);
    EXPECT_EQ(count(32, 32, width, 10).black, width * 10);
    EXPECT_TRUE(white_outside(32, 32, 31 + width, 41));
    EXPECT_EQ(cue_starts().size(), 1u);
    clear_list();
  }
}

}  // namespace
