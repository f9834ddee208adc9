// The phase driver: the list walked in order, pictures that cannot be shown
// skipped one per tick, the phases of one showing, and the palette bracket.
#include <gtest/gtest.h>

#include "platform/core/registry.h"
#include "platform/kernel/kernel.h"
#include "show/image.h"
#include "show/imagelist.h"
#include "tests/show/show_fixture.h"

namespace {

class DriverTest : public showtest::ShowTest {};

TEST_F(DriverTest, ChangePhaseAdvancesAndWraps) {
  struct Case {
    uint16_t from, to;
  } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {7, 0}};
  for (const Case &c : cases) {
    STATUS s{};
    s.phase = c.from;
    EXPECT_EQ(ChangePhase(&s), c.from);
    EXPECT_EQ(s.phase, c.to);
  }
}

TEST_F(DriverTest, ListIsWalkedInOrderAndWraps) {
  open_show(24, 320, 200);
  for (int w : {10, 20, 30})
    add_picture(showtest::write_picture("p" + std::to_string(w) + ".bmp", showtest::ramp_picture(w, 5)), 7, 0,
                PLACE_UPPERLEFT);
  for (int expected : {10, 20, 30, 10, 20, 30, 10}) {
    showtest::Showing s = run_showing();
    EXPECT_FALSE(s.given_up);
    EXPECT_EQ(s.width, expected);
    EXPECT_EQ(s.appear, 1);
    EXPECT_EQ(s.wait, 1);
    EXPECT_EQ(s.disappear, 1);
  }
}

TEST_F(DriverTest, UnshowablePicturesAreSkippedOnePerTick) {
  open_show(24, 320, 200);
  std::string good = showtest::write_picture("good.bmp", showtest::ramp_picture(40, 20));
  add_picture(good, 17, 0, PLACE_UPPERRIGHT);  // no such effect
  add_picture(showtest::write_file("broken.bmp", "BM this is not a picture"), 7, 0, PLACE_CENTRE);
  add_picture(showtest::write_file("pic.xyz", "whatever"), 7, 0, PLACE_CENTRE);  // no library
  add_picture(good, 7, 0, PLACE_FOLLOWING);
  const size_t blocks = plat::live_count(plat::Kind::GlobalBlock);
  const size_t objects = plat::live_count(plat::Kind::GdiObject);

  // An effect beyond the table: given up like a picture that could not be read,
  // after it was placed.
  showtest::Showing s = run_showing();
  EXPECT_TRUE(s.given_up);
  EXPECT_EQ(s.setup, 1);
  EXPECT_EQ(previous_left, 320 - 40 - 32);
  EXPECT_EQ(previous_top, 32);
  EXPECT_EQ(currentimage, 1);
  // Unreadable, then no library: each is given up in its one tick and leaves
  // nothing behind but (0, 0) as the previous position.
  for (uint16_t next : {2, 3}) {
    s = run_showing();
    EXPECT_TRUE(s.given_up);
    EXPECT_EQ(s.setup, 1);
    EXPECT_EQ(currentimage, next);
    EXPECT_EQ(previous_left, 0);
    EXPECT_EQ(previous_top, 0);
    EXPECT_EQ(plat::live_count(plat::Kind::GlobalBlock), blocks);
    EXPECT_EQ(plat::live_count(plat::Kind::GdiObject), objects);
  }
  s = run_showing();
  EXPECT_FALSE(s.given_up);
  EXPECT_EQ(s.left, 0);
  EXPECT_EQ(s.top, 0);
  EXPECT_EQ(currentimage, 0);
}

TEST_F(DriverTest, EmptyListKeepsTheWindowBlack) {
  open_show(24, 64, 48);
  for (int i = 0; i < 5; ++i) {
    showtest::Showing s = run_showing();
    EXPECT_TRUE(s.given_up);
    EXPECT_EQ(currentimage, 0);
  }
  EXPECT_EQ(rows(0, 0, 63, 47), std::vector<std::string>(48, std::string(64, '.')));
}

TEST_F(DriverTest, DisplayTimeZeroHoldsThePictureOneTick) {
  open_show(24, 200, 120);
  add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(100, 50)), 7, 0, PLACE_UPPERLEFT);
  tick();  // prepared and set up: nothing drawn yet
  EXPECT_EQ(at(32, 32), 0u);
  EXPECT_EQ(status.phase, PHASE_APPEAR);
  tick();
  EXPECT_EQ(at(32, 32), showtest::ramp_colour(0, 0));
  EXPECT_EQ(status.phase, PHASE_WAIT);
  tick();  // the one Wait tick: still on the screen
  EXPECT_EQ(at(131, 81), showtest::ramp_colour(99, 49));
  EXPECT_EQ(status.phase, PHASE_DISAPPEAR);
  tick();
  EXPECT_EQ(at(131, 81), 0u);
  EXPECT_EQ(currenteffect, -1);
  EXPECT_EQ(status.hImage, nullptr);
  EXPECT_EQ(previous_left, 32);
}

TEST_F(DriverTest, DisplayTimeIsCountedOnlyWhileWaiting) {
  open_show(24, 200, 120);
  add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(20, 10)), 7, 2, PLACE_UPPERLEFT);
  showtest::Showing s = run_showing();
  // Two seconds of 16 ms ticks, counted from the first second's end that falls
  // into the Wait phase, plus the tick that sees zero.
  EXPECT_EQ(s.appear, 1);
  EXPECT_EQ(s.wait, 124);
  EXPECT_EQ(s.disappear, 1);
}

TEST_F(DriverTest, PaletteIsRealisedAroundEveryOperationAndReleased) {
  open_show(24, 128, 96);
  const std::vector<COLORREF> palette = {RGB(200, 10, 10), RGB(10, 200, 10), RGB(10, 10, 200),
                                         RGB(250, 250, 250)};
  showtest::Picture picture = showtest::paletted_picture(6, 4, 4, palette);
  add_picture(showtest::write_picture("p.bmp", picture), 7, 0, PLACE_UPPERLEFT);
  const size_t objects = plat::live_count(plat::Kind::GdiObject);
  const size_t blocks = plat::live_count(plat::Kind::GlobalBlock);
  tick();
  // Between ticks no palette is held.
  EXPECT_EQ(status.hPalette, nullptr);
  EXPECT_EQ(status.lpLogPalette, nullptr);
  EXPECT_EQ(status.colours, 16);
  tick();
  // Drawn in the picture's own colours, through the indices in its table.
  ASSERT_TRUE(
      mirotest::SameFrame(mirotest::part(frame(), 32, 32, 6, 4),
                          mirotest::make_frame(6, 4, [&](int x, int y) { return picture.colour(x, y); })));
  ticks(2);
  EXPECT_EQ(currenteffect, -1);
  EXPECT_EQ(plat::live_count(plat::Kind::GdiObject), objects);
  EXPECT_EQ(plat::live_count(plat::Kind::GlobalBlock), blocks);
}

}  // namespace
