// "Raster": bands eight rows high slide in from alternate sides, sixteen columns
// a tick, and out again to alternate sides with black behind them.
#include "tests/effects/frame_checks.h"

namespace {

using fxtest::EffectFrames;
using fxtest::picture;

constexpr uint16_t kRaster = 11;

// The two columns right of the picture, through which bands go out to the right.
std::vector<RECT> beside(int w, int h) { return {RECT{w, 0, w + 2, h}}; }

class RasterTest : public EffectFrames {};

TEST_F(RasterTest, TakesItsTicksAndEndsWholeThenBlack) {
  struct Case {
    int w, h, appear, disappear;
  } cases[] = {
      {1, 8, 1, 1},   {17, 20, 1, 1}, {18, 16, 2, 2}, {19, 5, 2, 2},  {33, 1, 2, 2},
      {32, 20, 2, 2}, {2, 9, 1, 1},   {3, 24, 1, 1},  {60, 30, 4, 4},
  };
  open_show(24, 128, 96);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    show(kRaster, c.w, c.h, beside(c.w, c.h));
    expect_showing(c.appear, c.disappear);
    clear_list();
  }
}

TEST_F(RasterTest, BandsComeAndGoByAlternateSides) {
  // In: bands counted from the bottom, even ones from the right. Out: bands
  // counted from the top, even ones to the left. 20 rows: in from the right
  // 12-19 and 0-3, from the left 4-11; out to the left 0-7 and 16-19, to the
  // right 8-15. 16 rows: each band leaves by the side it came in. 5 rows: one band.
  struct Band {
    int first, last;
  };
  struct Case {
    int h;
    std::vector<Band> in_from_right, out_to_left;
  } cases[] = {
      {20, {{12, 19}, {0, 3}}, {{0, 7}, {16, 19}}},
      {16, {{8, 15}}, {{0, 7}}},
      {5, {{0, 4}}, {{0, 4}}},
  };
  open_show(24, 128, 96);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "height " << c.h);
    auto band_of = [](const std::vector<Band> &bands, int y) {
      for (const Band &b : bands)
        if (y >= b.first && y <= b.last) return true;
      return false;
    };
    show(kRaster, 32, c.h, beside(32, c.h));
    run_phase();
    tick();  // eight steps of two columns
    EXPECT_TRUE(screen_is([&](int x, int y) -> COLORREF {
      if (x >= 32) return 0;
      if (band_of(c.in_from_right, y)) return x >= 16 ? picture(x - 16, y) : 0;
      return x < 16 ? picture(x + 16, y) : 0;
    }));
    run_phase();
    run_phase();
    ASSERT_EQ(status.phase, PHASE_DISAPPEAR);
    tick();  // eight steps out
    EXPECT_TRUE(screen_is([&](int x, int y) -> COLORREF {
      if (band_of(c.out_to_left, y)) return x < 16 ? picture(x + 16, y) : 0;
      // Going right, a band has lost its first column to the black behind it
      // and pushed its last two into the columns beside the picture.
      return x >= 17 ? picture(x - 16, y) : 0;
    }));
    run_phase();
    EXPECT_EQ(currenteffect, -1);
    EXPECT_TRUE(screen_is([](int, int) { return COLORREF{0}; }));
    clear_list();
  }
}

}  // namespace
