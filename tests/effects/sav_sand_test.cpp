// Sandstorm through whole showings: which pixels each tick shows and blacks out
// (held against the two-draw pick over a list in raster order), the tick counts
// of 1,024 and 1,025 pixels, nothing touched outside the picture, and the cue.
#include <gtest/gtest.h>

#include <vector>

#include "platform/kernel/crt.h"
#include "show/image.h"
#include "tests/effects/pieces_fixture.h"

namespace {

using piecestest::kSandstorm;

// For every pixel of a w x h picture, the turn at which the effect handles it
// when the generator is seeded with `seed`: a list in raster order and a pick of
// ((r1 * 32767 / 32768) | (r2 * 32767 / 32768) << 15) mod the pixels left.
std::vector<int> sand_turns(unsigned seed, int w, int h) {
  win16::srand(seed);
  return piecestest::pick_turns(static_cast<size_t>(w) * h, [](size_t left) {
    uint32_t a = static_cast<uint32_t>(win16::rand()) * 32767 / 32768;
    uint32_t b = static_cast<uint32_t>(win16::rand()) * 32767 / 32768;
    return (a | (b << 15)) % left;
  });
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

}  // namespace
