// "Quadrants": four quadrants grow from the centre, each showing a corner of the
// picture held back by one step; the picture goes in one black tick.
#include "tests/effects/frame_checks.h"

namespace {

using fxtest::EffectFrames;
using fxtest::picture;

constexpr uint16_t kFourway = 9;

class FourwayTest : public EffectFrames {};

TEST_F(FourwayTest, TakesItsTicksAndEndsWholeThenBlack) {
  struct Case {
    int w, h, appear;
  } cases[] = {
      {100, 100, 25}, {400, 100, 100}, {5, 3, 1}, {1, 1, 1},
      {2, 1, 1},      {1, 100, 25},    {7, 7, 1}, {100, 60, 25},
  };
  open_show(24, 480, 176);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    show(kFourway, c.w, c.h);
    expect_showing(c.appear, 1);
    clear_list();
  }
}

// The screen after a step that drew X x Y quadrants held back by (DX, DY), the
// centre at (w / 2, h / 2); the smaller quadrants of earlier steps lie inside them.
std::function<COLORREF(int, int)> quadrants(int w, int h, int X, int Y, int DX, int DY) {
  const int cx = w / 2, cy = h / 2;
  return [=](int x, int y) -> COLORREF {
    const bool right = x >= cx && x < cx + X, left = x >= cx - X && x < cx;
    const bool lower = y >= cy && y < cy + Y, upper = y >= cy - Y && y < cy;
    if (right && lower) return fxtest::picture(2 * cx - X - DX + x - cx, 2 * cy - Y - DY + y - cy);
    if (right && upper) return fxtest::picture(2 * cx - X - DX + x - cx, y);
    if (left && upper) return fxtest::picture(x - (cx - X), y - (cy - Y));
    if (left && lower) return fxtest::picture(x - (cx - X), 2 * cy - Y - DY + y - cy);
    return 0;
  };
}

TEST_F(FourwayTest, QuadrantsGrowInProportion) {
  struct Case {
    int w, h, ticks, X, Y, DX, DY;
  } cases[] = {
      // Square: two steps a tick, one pixel each way a step, the first step empty.
      {100, 100, 1, 1, 1, 1, 1},
      {100, 100, 2, 3, 3, 1, 1},
      {100, 100, 10, 19, 19, 1, 1},
      // stepY 0.25: after eight steps the ninth draws 9 x 2, held back by 0 rows.
      {400, 100, 5, 9, 2, 1, 0},
      // stepY 0.6: fifteen additions of 0.6 fall short of 9, so 15 x 8.
      {100, 60, 8, 15, 8, 1, 0},
      // Odd sides: stepX 12.5 / 12 and stepY 7.5 / 12; the half pixel is left to
      // the final copy.
      {25, 15, 3, 5, 3, 1, 0},
  };
  open_show(24, 480, 176);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " after " << c.ticks << " ticks");
    show(kFourway, c.w, c.h);
    run_phase();
    ticks(c.ticks);
    ASSERT_EQ(status.phase, PHASE_APPEAR);
    EXPECT_TRUE(screen_is(quadrants(c.w, c.h, c.X, c.Y, c.DX, c.DY)));
    close_show();
    clear_list();
  }
}

TEST_F(FourwayTest, OnePixelPictureCompletesAtOnceWithItsCue) {
  // stepCount is 0 here: no step, no division; the first tick draws the picture
  // and sounds the cue.
  open_show(24, 96, 80);
  show(kFourway, 1, 1, {}, IMAGE_SOUND);
  run_phase();
  plat::audio::clear_events();
  EXPECT_EQ(run_phase(), 1);
  EXPECT_EQ(status.phase, PHASE_WAIT);
  EXPECT_TRUE(screen_is(picture));
  ASSERT_EQ(plat::audio::events().size(), 1u);
  EXPECT_TRUE(plat::audio::events()[0].start);
}

}  // namespace
