// "Vertical Split": the left half rises in and the right half comes down, five
// rows a tick; the left half sinks out and the right half rises out.
#include "tests/effects/frame_checks.h"

namespace {

using fxtest::EffectFrames;
using fxtest::picture;

constexpr uint16_t kVsplit = 14;

// The row just below the left half, where that half's last row goes out.
std::vector<RECT> beside(int w, int h) { return {RECT{0, h, w / 2, h + 1}}; }

class VsplitTest : public EffectFrames {};

TEST_F(VsplitTest, TakesItsTicksAndEndsWholeThenBlack) {
  struct Case {
    int w, h, appear, disappear;
  } cases[] = {
      {5, 1, 1, 1}, {4, 6, 1, 2}, {5, 7, 2, 2}, {1, 11, 2, 3}, {6, 12, 3, 3}, {2, 2, 1, 1}, {9, 30, 6, 6},
  };
  open_show(24, 96, 112);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    show(kVsplit, c.w, c.h, beside(c.w, c.h));
    expect_showing(c.appear, c.disappear);
    clear_list();
  }
}

TEST_F(VsplitTest, HalvesMoveInOppositeWays) {
  // Odd width 5: the copies move columns 0 and 1 and columns 2 and 3; column 4
  // waits for the final copy and goes with the right half's black.
  open_show(24, 96, 112);
  show(kVsplit, 5, 12, beside(5, 12));
  run_phase();
  tick();  // five steps: the first five picture rows at the bottom on the left,
           // the last five at the top on the right
  EXPECT_TRUE(screen_is([](int x, int y) -> COLORREF {
    if (y >= 12 || x == 4) return 0;
    if (x < 2) return y >= 7 ? picture(x, y - 7) : 0;
    return y < 5 ? picture(x, y + 7) : 0;
  }));
  run_phase();
  run_phase();
  ASSERT_EQ(status.phase, PHASE_DISAPPEAR);
  tick();  // five steps out
  EXPECT_TRUE(screen_is([](int x, int y) -> COLORREF {
    // The left half has sunk five rows, its last one into row 12, and its black
    // band has eaten one row more than it moved.
    if (x < 2) return y >= 6 ? picture(x, y - 5) : 0;
    if (x < 4) return y < 7 ? picture(x, y + 5) : 0;
    return y < 7 ? picture(x, y) : 0;
  }));
  run_phase();
  EXPECT_EQ(currenteffect, -1);
  EXPECT_TRUE(screen_is([](int, int) { return COLORREF{0}; }));
}

}  // namespace
