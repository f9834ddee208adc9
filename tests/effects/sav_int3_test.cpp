// Interlace Three: on a true-colour display each row stretched over its pass's
// band, the whole picture showing from the first pass and every row its own at
// the end; on displays of 8 bits or fewer exactly Interlace One, frames and cue.
#include <gtest/gtest.h>

#include <vector>

#include "effects/effect.h"
#include "show/image.h"
#include "show/imagelist.h"
#include "tests/effects/showing_checks.h"
#include "tests/show/show_fixture.h"

namespace {

constexpr uint16_t kIntOne = 4, kIntThree = 6;
constexpr int kLeft = 32, kTop = 32;
const COLORREF kWhite = RGB(255, 255, 255);

class InterlaceThreeTest : public fxcheck::ShowingTest {
 protected:
  // The picture row window row kTop + y shows, -1 for black, -2 for anything else.
  int shown_row(int y, int width) const {
    COLORREF first = at(kLeft, kTop + y);
    if (first == 0) return -1;
    int row = GetGValue(first);
    for (int x = 0; x < width; ++x)
      if (at(kLeft + x, kTop + y) != showtest::ramp_colour(x, row)) return -2;
    return row;
  }
};

TEST_F(InterlaceThreeTest, RowsStretchOverTheirBandsOnTrueColour) {
  open_show(24, 200, 200);
  const int w = 7, h = 100;
  add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(w, h)), kIntThree, 0,
              PLACE_UPPERLEFT | IMAGE_SOUND);
  PatBlt(hdc_, 0, kTop + h, width_, 1, WHITENESS);  // the row below the picture
  tick();
  tick();
  for (int y = 0; y < h; ++y) ASSERT_EQ(shown_row(y, w), y < 8 ? 0 : -1) << y;
  // The first pass ends with rows 96 to 99 on a band cut short at the bottom.
  for (int k = 1; k < 13; ++k) tick();
  for (int y = 0; y < h; ++y) ASSERT_EQ(shown_row(y, w), y / 8 * 8) << y;
  // The second pass overwrites the lower half of each band.
  for (int k = 0; k < 12; ++k) tick();
  for (int y = 0; y < h; ++y) ASSERT_EQ(shown_row(y, w), y / 4 * 4) << y;
  while (status.phase == PHASE_APPEAR) tick();
  for (int y = 0; y < h; ++y) ASSERT_EQ(shown_row(y, w), y) << y;
  for (int x = 0; x < width_; ++x) ASSERT_EQ(at(x, kTop + h), kWhite) << x;
  auto played = fxcheck::cue_starts();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].hash, fxcheck::builtin_cue_hash(105));
  tick();  // Wait
  int disappear = 0;
  while (currenteffect != -1) {
    tick();
    disappear++;
  }
  EXPECT_EQ(disappear, h);
  for (int y = 0; y < h; ++y) ASSERT_EQ(shown_row(y, w), -1) << y;
}

TEST_F(InterlaceThreeTest, IsInterlaceOneOnPalettedDisplays) {
  for (int depth : {8, 4}) {
    SCOPED_TRACE(testing::Message() << depth << " bits");
    open_show(depth, 96, 80);
    const std::string picture = showtest::write_picture("p.bmp", showtest::ramp_picture(11, 21));
    const size_t live_before = fxcheck::live_objects();
    fxcheck::Trace one = trace(picture, kIntOne);
    fxcheck::Trace three = trace(picture, kIntThree);
    EXPECT_EQ(three.frames, one.frames);
    EXPECT_EQ(three.cues, one.cues);
    ASSERT_EQ(one.cues.size(), 2u);  // the start, and Close's stop
    EXPECT_EQ(one.cues[0], fxcheck::builtin_cue_hash(105));
    EXPECT_EQ(fxcheck::live_objects(), live_before);
  }
}

}  // namespace
