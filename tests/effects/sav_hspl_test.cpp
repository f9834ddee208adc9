// "Horizontal Split": the top half in from the right and the bottom half in from
// the left, six columns a tick; out the other way with black behind.
#include "tests/effects/frame_checks.h"

namespace {

using fxtest::EffectFrames;
using fxtest::picture;

constexpr uint16_t kHsplit = 3;

// The column just right of the bottom half, where that half's last column goes out.
std::vector<RECT> beside(int w, int h) { return {RECT{w, h / 2, w + 1, h}}; }

class HsplitTest : public EffectFrames {};

TEST_F(HsplitTest, TakesItsTicksAndEndsWholeThenBlack) {
  struct Case {
    int w, h, appear, disappear;
  } cases[] = {
      {1, 3, 1, 1}, {7, 4, 1, 2}, {8, 5, 2, 2}, {13, 5, 2, 3}, {30, 1, 5, 5}, {2, 2, 1, 1}, {13, 6, 2, 3},
  };
  open_show(24, 96, 80);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    show(kHsplit, c.w, c.h, beside(c.w, c.h));
    expect_showing(c.appear, c.disappear);
    clear_list();
  }
}

TEST_F(HsplitTest, HalvesMoveInOppositeWays) {
  // Odd height 5: the copies move rows 0 and 1 and rows 2 and 3; row 4 waits
  // for the final copy and goes with the bottom half's black.
  open_show(24, 96, 80);
  show(kHsplit, 13, 5, beside(13, 5));
  run_phase();
  tick();  // six steps
  EXPECT_TRUE(screen_is([](int x, int y) -> COLORREF {
    if (x >= 13) return 0;
    if (y < 2) return x >= 7 ? picture(x - 7, y) : 0;
    if (y < 4) return x < 6 ? picture(x + 7, y) : 0;
    return 0;
  }));
  tick();  // complete
  run_phase();
  ASSERT_EQ(status.phase, PHASE_DISAPPEAR);
  tick();  // six steps out
  EXPECT_TRUE(screen_is([](int x, int y) -> COLORREF {
    if (y < 2) return x <= 6 ? picture(x + 6, y) : 0;
    // The bottom half has moved six columns right, its last one into column 13,
    // and lost its first six to black; row 4 is black only where the fills were.
    if (y < 4) return x >= 6 ? picture(x - 6, y) : 0;
    return x < 6 || x == 13 ? 0 : picture(x, y);
  }));
  run_phase();
  EXPECT_EQ(currenteffect, -1);
  EXPECT_TRUE(screen_is([](int, int) { return COLORREF{0}; }));
}

}  // namespace
