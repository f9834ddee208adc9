// Interlace One through whole showings: the rows in their pass order, one a tick,
// on and off, and the cue; and the three interlaces on pictures of fewer than 5
// rows, which stay inside their rectangle and still end whole and black.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "effects/effect.h"
#include "show/image.h"
#include "show/imagelist.h"
#include "tests/effects/showing_checks.h"
#include "tests/show/show_fixture.h"

namespace {

constexpr uint16_t kIntOne = 4, kIntTwo = 5, kIntThree = 6;
// Where PLACE_UPPERLEFT puts a picture.
constexpr int kLeft = 32, kTop = 32;
const COLORREF kWhite = RGB(255, 255, 255);

class InterlaceOneTest : public showtest::ShowTest {
 protected:
  // Whether window row kTop + y shows picture row `picture_row` of a ramp picture
  // `width` wide, or is black.
  bool shows(int y, int picture_row, int width) const {
    for (int x = 0; x < width; ++x)
      if (at(kLeft + x, kTop + y) != showtest::ramp_colour(x, picture_row)) return false;
    return true;
  }
  bool black(int y, int width) const {
    for (int x = 0; x < width; ++x)
      if (at(kLeft + x, kTop + y) != 0) return false;
    return true;
  }
};

TEST_F(InterlaceOneTest, TenRowsComeInPassOrderAndGoInTheSameOrder) {
  open_show(24, 96, 80);
  const int w = 6, h = 10;
  add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(w, h)), kIntOne, 0,
              PLACE_UPPERLEFT | IMAGE_SOUND);
  const int order[h] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
  tick();  // Setup
  std::set<int> done;
  for (int k = 0; k < h; ++k) {
    SCOPED_TRACE(testing::Message() << "Appear tick " << k + 1);
    ASSERT_EQ(status.phase, PHASE_APPEAR);
    tick();
    done.insert(order[k]);
    for (int y = 0; y < h; ++y) ASSERT_TRUE(done.count(y) ? shows(y, y, w) : black(y, w)) << "row " << y;
  }
  EXPECT_EQ(status.phase, PHASE_WAIT);
  auto played = fxcheck::cue_starts();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].hash, fxcheck::builtin_cue_hash(105));

  tick();  // Wait, with no display time
  done.clear();
  for (int k = 0; k < h; ++k) {
    SCOPED_TRACE(testing::Message() << "Disappear tick " << k + 1);
    ASSERT_EQ(status.phase, PHASE_DISAPPEAR);
    tick();
    done.insert(order[k]);
    for (int y = 0; y < h; ++y) ASSERT_TRUE(done.count(y) ? black(y, w) : shows(y, y, w)) << "row " << y;
  }
  EXPECT_EQ(currenteffect, -1);
}

TEST_F(InterlaceOneTest, PicturesUnderFiveRowsStayInsideAndEndWholeAndBlack) {
  open_show(24, 96, 80);
  const int w = 5;
  struct Case {
    uint16_t row;
    int height, ticks;  // Appear and Disappear each
  } cases[] = {
      {kIntOne, 1, 1},   {kIntOne, 2, 2},   {kIntOne, 3, 3},   {kIntOne, 4, 4},
      {kIntThree, 1, 1}, {kIntThree, 2, 2}, {kIntThree, 3, 3}, {kIntThree, 4, 4},
      // Interlace Two spends a tick on each pass, also on one without a row in
      // the picture.
      {kIntTwo, 1, 7},   {kIntTwo, 2, 7},   {kIntTwo, 3, 8},   {kIntTwo, 4, 9},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << effect[c.row].name << ", " << c.height << " rows");
    add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(w, c.height)), c.row, 0, PLACE_UPPERLEFT);
    // White all around, the picture's rectangle black as the saver window is.
    PatBlt(hdc_, 0, 0, width_, height_, WHITENESS);
    PatBlt(hdc_, kLeft, kTop, w, c.height, BLACKNESS);
    auto outside_untouched = [&] {
      for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
          bool inside = x >= kLeft && x < kLeft + w && y >= kTop && y < kTop + c.height;
          if (!inside && at(x, y) != kWhite) return false;
        }
      return true;
    };
    tick();
    int appear = 0;
    while (status.phase == PHASE_APPEAR && appear < 100) {
      tick();
      appear++;
      ASSERT_TRUE(outside_untouched()) << "Appear tick " << appear;
    }
    EXPECT_EQ(appear, c.ticks);
    for (int y = 0; y < c.height; ++y) EXPECT_TRUE(shows(y, y, w)) << "row " << y;
    tick();  // Wait
    int disappear = 0;
    while (currenteffect != -1 && disappear < 100) {
      tick();
      disappear++;
      ASSERT_TRUE(outside_untouched()) << "Disappear tick " << disappear;
    }
    EXPECT_EQ(disappear, c.ticks);
    for (int y = 0; y < c.height; ++y) EXPECT_TRUE(black(y, w)) << "row " << y;
    clear_list();
  }
}

}  // namespace
