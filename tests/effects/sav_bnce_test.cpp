// Bounce through whole showings: the picture carried 3 across and 1 down or up a
// tick with nothing left behind, the reversals at 32 pixels from an edge with the
// cue on each, a picture too wide to move, a corner, the extra step of Disappear
// that a "Following previous" picture starts from, and the failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kernel/crt.h"
#include "show/image.h"
#include "tests/effects/pieces_fixture.h"

namespace {

using piecestest::kBounce;
constexpr uint16_t kNone = 7;

class BounceTest : public piecestest::PiecesTest {
 protected:
  // Sets the clock to a second whose seed makes Setup choose the direction
  // (sx 3, sy 1), each +1 or -1.
  static void choose_direction(int sx, int sy) {
    for (time_t second = 900000000;; ++second) {
      win16::srand(static_cast<unsigned>(second));
      const int dx = win16::rand() >= 16384 ? 1 : -1;
      const int dy = win16::rand() >= 16384 ? 1 : -1;
      if (dx == sx && dy == sy) {
        plat::clock_set_virtual(second);
        return;
      }
    }
  }
  // Whether the window shows the ramp picture of w x h at (x, y) on black and
  // nothing else.
  ::testing::AssertionResult picture_alone_at(int x0, int y0, int w, int h) const {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        const bool inside = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
        if (at(x, y) != (inside ? showtest::ramp_colour(x - x0, y - y0) : 0))
          return ::testing::AssertionFailure() << "pixel " << x << "," << y << " with the picture at " << x0 << ","
                                               << y0;
      }
    return ::testing::AssertionSuccess();
  }
  // Runs Setup and Appear of the list's only picture.
  void start() {
    PatBlt(hdc_, 0, 0, width_, height_, BLACKNESS);
    plat::audio::clear_events();
    ticks(2);
    ASSERT_EQ(status.phase, PHASE_WAIT);
  }
};

// The picture moves one step a tick and leaves black where it was; it does not
// turn while it keeps 32 pixels from every edge, and no cue sounds.
TEST_F(BounceTest, PictureMovesAStepATickAndLeavesNothingBehind) {
  open_show(24, 160, 120);
  for (int sx : {1, -1})
    for (int sy : {1, -1}) {
      SCOPED_TRACE(testing::Message() << "direction " << sx << "," << sy);
      add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(20, 10)), kBounce, 60, PLACE_CENTRE |
                  IMAGE_SOUND);
      choose_direction(sx, sy);
      start();
      ASSERT_TRUE(picture_alone_at(70, 55, 20, 10));
      for (int k = 1; k <= 5; ++k) {
        tick();
        ASSERT_TRUE(picture_alone_at(70 + 3 * k * sx, 55 + k * sy, 20, 10));
      }
      EXPECT_TRUE(cue_starts().empty());
      close_show();
      clear_list();
    }
}

// Heading for an edge it is 32 pixels or fewer from, the picture turns on the
// first Wait tick, with the cue; in a corner it turns both ways and the cue
// starts twice. Heading away from an edge it is too close to, it does not turn.
TEST_F(BounceTest, ReversalsAtTheEdgesSoundTheCue) {
  struct Case {
    const char *name;
    uint32_t placement;
    int16_t previous_left, previous_top;  // for "Following previous"
    int sx, sy;
    int x, y;  // where it starts
    std::vector<int> xs, ys, cues;  // positions after each Wait tick, and cues sounded by then
  } cases[] = {
      {"corner", PLACE_UPPERLEFT, 0, 0, -1, -1, 32, 32, {35, 38, 41}, {33, 34, 35}, {2, 2, 2}},
      {"left edge", PLACE_UPPERLEFT, 0, 0, -1, 1, 32, 32, {35, 38, 41}, {33, 34, 35}, {1, 1, 1}},
      {"29 from the left, heading away", PLACE_FOLLOWING, 29, 40, 1, 1, 29, 40, {32, 35, 38}, {41, 42, 43}, {0, 0, 0}},
      {"29 from the left, heading for it", PLACE_FOLLOWING, 29, 40, -1, 1, 29, 40, {32, 35, 38}, {41, 42, 43},
       {1, 1, 1}},
      {"bottom right", PLACE_LOWERRIGHT, 0, 0, 1, 1, 108, 78, {105, 102, 99}, {77, 76, 75}, {2, 2, 2}},
  };
  open_show(24, 160, 120);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    clear_list();
    add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(20, 10)), kBounce, 60,
                c.placement | IMAGE_SOUND);
    previous_left = c.previous_left;
    previous_top = c.previous_top;
    choose_direction(c.sx, c.sy);
    start();
    ASSERT_TRUE(picture_alone_at(c.x, c.y, 20, 10));
    for (size_t k = 0; k < c.xs.size(); ++k) {
      const int64_t now = plat::clock_ms();
      tick();
      ASSERT_TRUE(picture_alone_at(c.xs[k], c.ys[k], 20, 10)) << "tick " << k + 1;
      EXPECT_EQ(static_cast<int>(cue_starts().size()), c.cues[k]) << "tick " << k + 1;
      for (int64_t at_ms : cue_starts()) EXPECT_EQ(at_ms, k == 0 ? now : at_ms);
    }
    close_show();
  }
}

// Cut to the window less 64 pixels, the picture has no room to move across: it
// turns on every tick, 3 pixels back and forth, and the cue sounds every time.
TEST_F(BounceTest, PictureTooWideToMoveTurnsEveryTickWithTheCue) {
  open_show(24, 160, 120);
  add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(130, 10)), kBounce, 60,
              PLACE_CENTRE | IMAGE_SOUND);
  choose_direction(1, 1);
  start();
  // The lower-right 96 x 10 of the picture is kept; its colours start at x 34.
  for (int k = 1; k <= 8; ++k) {
    tick();
    EXPECT_EQ(status.left, k % 2 ? 29 : 32) << "tick " << k;
    EXPECT_EQ(status.top, 55 + k);
    EXPECT_EQ(static_cast<int>(cue_starts().size()), k);
    EXPECT_EQ(rows(0, 55 + k, 159, 55 + k)[0],
              std::string(status.left, '.') + std::string(96, '#') + std::string(160 - 96 - status.left, '.'));
  }
}

// Disappear blacks the picture out where it stands and moves it one step more;
// the next picture placed "Following previous" starts there. A picture too wide
// to move turns on that step as on every other.
TEST_F(BounceTest, FollowingPictureStartsWhereDisappearLeftThePosition) {
  struct Case {
    const char *name;
    int width;  // of the picture file; cut to 576 when wider
    int shown;
  } cases[] = {{"straight on", 20, 20}, {"turning", 600, 576}};
  open_show(24, 640, 480);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(c.width, 10)), kBounce, 1, PLACE_CENTRE);
    add_picture(showtest::write_picture("q.bmp", showtest::ramp_picture(20, 10)), kNone, 0, PLACE_FOLLOWING);
    choose_direction(1, 1);
    start();
    int lastLeft = status.left, lastTop = status.top, stepX = 0, stepY = 0;
    while (status.phase == PHASE_WAIT) {
      tick();
      stepX = status.left - lastLeft;
      stepY = status.top - lastTop;
      lastLeft = status.left;
      lastTop = status.top;
    }
    ASSERT_EQ(status.phase, PHASE_DISAPPEAR);
    ASSERT_EQ(std::abs(stepX), 3);
    std::vector<std::string> lit(480, std::string(640, '.'));
    for (int y = lastTop; y < lastTop + 10; ++y) lit[y].replace(lastLeft, c.shown, c.shown, '#');
    ASSERT_EQ(rows(0, 0, 639, 479), lit);
    tick();
    EXPECT_EQ(rows(0, 0, 639, 479), std::vector<std::string>(480, std::string(640, '.')));
    // One step more, turned where it would come too close to an edge.
    int x = lastLeft + stepX, y = lastTop + stepY;
    if (x < 32 || x + c.shown > 640 - 32) x = lastLeft - stepX;
    if (y < 32 || y + 10 > 480 - 32) y = lastTop - stepY;
    EXPECT_EQ(previous_left, x);
    EXPECT_EQ(previous_top, y);
    EXPECT_EQ(x == lastLeft + stepX, c.shown == 20);
    showtest::Showing next = run_showing();
    EXPECT_EQ(next.left, x);
    EXPECT_EQ(next.top, y);
    clear_list();
  }
}

TEST_F(BounceTest, FailuresGiveThePictureUpAndLeaveNothing) {
  open_show(24, 160, 120);
  add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(20, 10)), kBounce, 0,
              PLACE_CENTRE | IMAGE_SOUND);
  expect_failures_leave_nothing();
  // The memory DC of a Wait tick cannot be had: given up where the step took it.
  choose_direction(1, 1);
  start();
  plat::test::fail_nth(plat::Call::CreateCompatibleDC, 1);
  tick();
  EXPECT_EQ(currenteffect, -1);
  EXPECT_EQ(previous_left, 73);
  EXPECT_EQ(previous_top, 56);
  EXPECT_TRUE(picture_alone_at(70, 55, 20, 10));
}

}  // namespace
