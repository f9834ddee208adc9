// Interlace Two through a whole showing: single pixels in the seven-pass order,
// one row of one pass a tick, on and off again, and the cue.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "effects/effect.h"
#include "show/image.h"
#include "show/imagelist.h"
#include "tests/effects/showing_checks.h"
#include "tests/show/show_fixture.h"

namespace {

// Interlace Two's effect number, and the window position where PLACE_UPPERLEFT puts the picture.
constexpr uint16_t kIntTwo = 5;
constexpr int kLeft = 32, kTop = 32;

using Pixel = std::pair<int, int>;  // x, y

class InterlaceTwoTest : public showtest::ShowTest {};

// Each entry of ticks_pixels lists the pixels one tick adds, so 15 entries give 15 Appear ticks.
// Disappear blacks out the same pixels in the same order.
TEST_F(InterlaceTwoTest, EightByEightTakesFifteenTicksPassByPass) {
  open_show(24, 96, 80);
  add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(8, 8)), kIntTwo, 0,
              PLACE_UPPERLEFT | IMAGE_SOUND);
  // What each tick adds, pass by pass: 1 + 1 + 1 + 2 + 2 + 4 + 4 rows.
  const std::vector<std::vector<Pixel>> ticks_pixels = {
      {{0, 0}},
      {{4, 0}},
      {{0, 4}, {4, 4}},
      {{2, 0}, {6, 0}},
      {{2, 4}, {6, 4}},
      {{0, 2}, {2, 2}, {4, 2}, {6, 2}},
      {{0, 6}, {2, 6}, {4, 6}, {6, 6}},
      {{1, 0}, {3, 0}, {5, 0}, {7, 0}},
      {{1, 2}, {3, 2}, {5, 2}, {7, 2}},
      {{1, 4}, {3, 4}, {5, 4}, {7, 4}},
      {{1, 6}, {3, 6}, {5, 6}, {7, 6}},
      {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}},
      {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}},
      {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}},
      {{0, 7}, {1, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}, {6, 7}, {7, 7}},
  };
  // A pixel in `done` shows the picture while appearing and is black while disappearing; any other
  // pixel shows the reverse. For example, after Appear tick 3 only (0,0), (4,0), (0,4) and (4,4)
  // show the picture.
  auto check = [&](const std::set<Pixel> &done, bool appearing) {
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        COLORREF picture = showtest::ramp_colour(x, y);
        COLORREF want = done.count({x, y}) ? (appearing ? picture : 0) : (appearing ? 0 : picture);
        ASSERT_EQ(at(kLeft + x, kTop + y), want) << x << "," << y;
      }
  };
  // The Setup tick comes before the first Appear tick and is not checked.
  tick();  // Setup
  std::set<Pixel> done;
  for (size_t k = 0; k < ticks_pixels.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "Appear tick " << k + 1);
    ASSERT_EQ(status.phase, PHASE_APPEAR);
    tick();
    done.insert(ticks_pixels[k].begin(), ticks_pixels[k].end());
    check(done, true);
  }
  EXPECT_EQ(status.phase, PHASE_WAIT);
  auto played = fxcheck::cue_starts();
  ASSERT_EQ(played.size(), 1u);
  // The cue must start exactly once by the end of Appear.
  EXPECT_EQ(played[0].hash, fxcheck::builtin_cue_hash(106));

  // With no display time, one Wait tick leads straight into Disappear, which starts the pass order
  // again from an empty set.
  tick();  // Wait
  done.clear();
  for (size_t k = 0; k < ticks_pixels.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "Disappear tick " << k + 1);
    ASSERT_EQ(status.phase, PHASE_DISAPPEAR);
    tick();
    done.insert(ticks_pixels[k].begin(), ticks_pixels[k].end());
    check(done, false);
  }
  EXPECT_EQ(currenteffect, -1);
}

// A 480-row picture has 60 rows in each of passes one to three, 120 in passes four and five, and
// 240 in passes six and seven. At one row a tick that makes 900 ticks for each phase, whatever the
// width.
TEST_F(InterlaceTwoTest, TakesATickPerRowOfEachPass) {
  // A screen with room for the whole picture and the margin a picture keeps.
  open_show(24, 640, 544);
  add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(13, 480)), kIntTwo, 0, PLACE_CENTRE);
  showtest::Showing s = run_showing();
  EXPECT_EQ(s.appear, 900);
  EXPECT_EQ(s.disappear, 900);
}

}  // namespace
