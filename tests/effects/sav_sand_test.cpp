// Sandstorm through whole showings: which pixels each tick shows and blacks out
// (held against the two-draw pick over a list in raster order), the tick counts
// of 1,024 and 1,025 pixels, nothing touched outside the picture, the cue, a
// full-HD picture, and the failures that give the picture up.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/kernel/crt.h"
#include "show/image.h"
#include "tests/effects/pieces_fixture.h"

namespace {

using piecestest::kSandstorm;

// For every pixel of a w x h picture, the turn at which the effect handles it
// when the generator is seeded with `seed`: a list in raster order, a pick of
// ((r1 * 32767 / 32768) | (r2 * 32767 / 32768) << 15) mod the entries left, the
// last entry moved into the picked one's place.
std::vector<int> sand_turns(unsigned seed, int w, int h) {
  std::vector<std::pair<int, int>> list;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) list.emplace_back(x, y);
  std::vector<int> turn(static_cast<size_t>(w) * h);
  win16::srand(seed);
  for (int n = 0; !list.empty(); ++n) {
    uint32_t a = static_cast<uint32_t>(win16::rand()) * 32767 / 32768;
    uint32_t b = static_cast<uint32_t>(win16::rand()) * 32767 / 32768;
    size_t k = (a | (b << 15)) % list.size();
    turn[static_cast<size_t>(list[k].second) * w + list[k].first] = n;
    list[k] = list.back();
    list.pop_back();
  }
  return turn;
}

class SandstormTest : public piecestest::PiecesTest {};

// After tick k of Appear exactly the pixels of the first 1024 k turns show the
// picture; after tick k of Disappear exactly those are black. Nothing outside the
// picture's rectangle changes.
TEST_F(SandstormTest, EachTickHandlesTheNext1024PixelsOfThePick) {
  struct Case {
    int width, height, ticks;
  } cases[] = {{32, 32, 1}, {41, 25, 2}, {50, 47, 3}, {1, 1, 1}};
  open_show(24, 128, 112);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(c.width, c.height)), kSandstorm, 0,
                PLACE_UPPERLEFT | IMAGE_SOUND);
    paint_around(32, 32, c.width, c.height);
    plat::audio::clear_events();
    std::vector<int> turns = sand_turns(static_cast<unsigned>(win16::time(nullptr)), c.width, c.height);
    tick();  // Setup
    for (int k = 1; k <= c.ticks; ++k) {
      SCOPED_TRACE(testing::Message() << "Appear tick " << k);
      ASSERT_EQ(status.phase, PHASE_APPEAR);
      tick();
      for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
          ASSERT_EQ(shows(32, 32, x, y), turns[y * c.width + x] < 1024 * k) << x << "," << y;
      ASSERT_TRUE(white_outside(32, 32, 31 + c.width, 31 + c.height));
    }
    // The cue sounded on the tick that showed the last pixel.
    EXPECT_EQ(cue_starts(), std::vector<int64_t>({plat::clock_ms() - 16}));
    EXPECT_EQ(status.phase, PHASE_WAIT);
    tick();  // Wait, display time 0
    // Taking off picks afresh, seeded at the first Disappear tick.
    turns = sand_turns(static_cast<unsigned>(win16::time(nullptr)), c.width, c.height);
    for (int k = 1; k <= c.ticks; ++k) {
      SCOPED_TRACE(testing::Message() << "Disappear tick " << k);
      ASSERT_EQ(status.phase, PHASE_DISAPPEAR);
      tick();
      for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
          ASSERT_EQ(at(32 + x, 32 + y) == 0, turns[y * c.width + x] < 1024 * k) << x << "," << y;
      ASSERT_TRUE(white_outside(32, 32, 31 + c.width, 31 + c.height));
    }
    EXPECT_EQ(currenteffect, -1);
    EXPECT_EQ(cue_starts().size(), 1u);
    clear_list();
  }
}

// Two million pixels, more than any 16-bit count: every one is shown and blacked.
TEST_F(SandstormTest, FullHdPictureIsShownWholeAndTakenOffWhole) {
  open_show(24, 1984, 1144);
  add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(1920, 1080)), kSandstorm, 0, PLACE_CENTRE);
  tick();
  int appear = 0;
  for (; status.phase == PHASE_APPEAR && appear < 3000; ++appear) tick();
  EXPECT_EQ(appear, 2025);
  EXPECT_EQ(count(32, 32, 1920, 1080).shown, 1920 * 1080);
  showtest::Showing rest = finish_showing();
  EXPECT_FALSE(rest.given_up);
  EXPECT_EQ(rest.wait, 1);
  EXPECT_EQ(rest.disappear, 2025);
  EXPECT_EQ(count(32, 32, 1920, 1080).black, 1920 * 1080);
}

// The list cannot be had: in Setup the picture is given up before anything is
// drawn; at the first Disappear tick it is given up as it stands.
TEST_F(SandstormTest, ListThatCannotBeHadGivesThePictureUp) {
  open_show(24, 128, 112);
  add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(41, 25)), kSandstorm, 0, PLACE_UPPERLEFT);
  const std::vector<size_t> before = live();
  paint_around(32, 32, 41, 25);
  tick();  // Setup
  ASSERT_EQ(status.phase, PHASE_APPEAR);
  ticks(3);  // Appear, Appear, Wait
  ASSERT_EQ(status.phase, PHASE_DISAPPEAR);
  // Every allocation fails from here: the palette goes without, the list cannot be made.
  plat::test::fail_nth(plat::Call::GlobalAlloc, 1, 1000);
  tick();
  plat::test::reset_faults();
  EXPECT_EQ(currenteffect, -1);
  EXPECT_EQ(count(32, 32, 41, 25).shown, 41 * 25);
  EXPECT_EQ(live(), before);
  expect_failures_leave_nothing();
}

}  // namespace
