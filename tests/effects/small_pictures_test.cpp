// The five cell and slide effects on every small size, odd and even, down to one
// pixel: the ticks their phases take, the whole picture when Appear ends, black
// when Disappear ends, and nothing drawn outside the picture and what lies
// beside it.
#include "tests/effects/frame_checks.h"

namespace {

using fxtest::EffectFrames;

int up(int n, int d) { return (n + d - 1) / d; }
int at_least_one(int n) { return n > 1 ? n : 1; }

struct Effect {
  const char *name;
  uint16_t row;
  // What the effect may draw on beside the picture, its Appear and Disappear ticks.
  std::vector<RECT> (*beside)(int w, int h);
  int (*appear)(int w, int h);
  int (*disappear)(int w, int h);
};

const Effect kEffects[] = {
    {"Horizontal Split", 3,
     [](int w, int h) {
       return std::vector<RECT>{{w, h / 2, w + 1, h}};
     },
     [](int w, int) { return at_least_one(up(w - 1, 6)); }, [](int w, int) { return up(w, 6); }},
    {"Vertical Split", 14,
     [](int w, int h) {
       return std::vector<RECT>{{0, h, w / 2, h + 1}};
     },
     [](int, int h) { return at_least_one(up(h - 1, 5)); }, [](int, int h) { return up(h, 5); }},
    {"Raster", 11,
     [](int w, int h) {
       return std::vector<RECT>{{w, 0, w + 2, h}};
     },
     [](int w, int) { return at_least_one(up(w - 1, 16)); },
     [](int w, int) { return at_least_one(up(w - 1, 16)); }},
    {"Quadrants", 9, [](int, int) { return std::vector<RECT>{}; },
     [](int w, int h) { return at_least_one(up((w > h ? w : h) / 2 - 1, 2)); }, [](int, int) { return 1; }},
};

class SmallPicturesTest : public EffectFrames {};

TEST_F(SmallPicturesTest, EverySizeTakesItsTicksAndStaysInside) {
  const int sizes[] = {1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 19};
  open_show(24, 96, 96);
  for (const Effect &e : kEffects)
    for (int w : sizes)
      for (int h : sizes) {
        SCOPED_TRACE(testing::Message() << e.name << ", " << w << " x " << h);
        show(e.row, w, h, e.beside(w, h));
        expect_showing(e.appear(w, h), e.disappear(w, h));
        clear_list();
        if (HasFailure()) return;
      }
}

TEST_F(SmallPicturesTest, ChaosAndOrderTakesOnlyPicturesOfMoreThanOneCellEachWay) {
  const int sizes[] = {1, 7, 8, 9, 16, 17};
  open_show(24, 96, 96);
  for (int w : sizes)
    for (int h : sizes) {
      SCOPED_TRACE(testing::Message() << w << " x " << h);
      show(2, w, h);
      if (w > 8 && h > 8) {
        ASSERT_EQ(run_phase(), 1);
        run_phase();
        EXPECT_TRUE(screen_is(fxtest::picture));
        run_phase();
        EXPECT_EQ(run_phase(), 1);
      } else {
        EXPECT_TRUE(run_showing().given_up);
      }
      EXPECT_EQ(currenteffect, -1);
      EXPECT_TRUE(screen_is([](int, int) { return COLORREF{0}; }));
      clear_list();
    }
}

}  // namespace
