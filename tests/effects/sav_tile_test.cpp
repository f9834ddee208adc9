// Tile through whole showings: which tiles each tick lays and covers (held
// against the one-draw pick over a tile list in raster order), tiles cut by the
// picture's edge laid cut and covered whole, the tick counts and the cue.
#include <gtest/gtest.h>

#include <vector>

#include "platform/kernel/crt.h"
#include "show/image.h"
#include "tests/effects/pieces_fixture.h"

namespace {

using piecestest::kTile;

// For every tile of a picture of cols x rows tiles, its turn in one phase: a
// list in raster order and a pick of r * tiles left / 32768. The generator runs
// on from the call before.
std::vector<int> tile_turns(int cols, int rows) {
  return piecestest::pick_turns(static_cast<size_t>(cols) * rows, [](size_t left) {
    return static_cast<size_t>(static_cast<int64_t>(win16::rand()) * static_cast<int64_t>(left) / 32768);
  });
}

class TileTest : public piecestest::PiecesTest {};

// Appear lays the next 16 tiles of the pick a tick, cut at the picture's edge,
// and completes on the tick after with the cue; Disappear covers the next 16 a
// tick with full 8 x 8 squares, reaching past the edge, the generator running on.
TEST_F(TileTest, EachTickHandlesTheNext16TilesOfThePick) {
  struct Case {
    int width, height, ticks;
  } cases[] = {{32, 32, 1}, {100, 20, 3}, {8, 8, 1}, {17, 9, 1}, {33, 41, 2}};
  open_show(24, 176, 112);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const int cols = (c.width + 7) / 8, rows = (c.height + 7) / 8;
    add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(c.width, c.height)), kTile, 0,
                PLACE_UPPERLEFT | IMAGE_SOUND);
    paint_around(32, 32, c.width, c.height);
    plat::audio::clear_events();
    win16::srand(static_cast<unsigned>(win16::time(nullptr)));
    const std::vector<int> laid = tile_turns(cols, rows);
    const std::vector<int> covered = tile_turns(cols, rows);
    auto tile_of = [&](int x, int y) { return (y / 8) * cols + x / 8; };

    tick();  // Setup
    for (int k = 1; k <= c.ticks; ++k) {
      SCOPED_TRACE(testing::Message() << "Appear tick " << k);
      tick();
      for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
          ASSERT_EQ(shows(32, 32, x, y), laid[tile_of(x, y)] < 16 * k) << x << "," << y;
      ASSERT_TRUE(white_outside(32, 32, 31 + c.width, 31 + c.height));
    }
    EXPECT_EQ(status.phase, PHASE_APPEAR);
    EXPECT_TRUE(cue_starts().empty());
    tick();  // nothing left: the cue, and done
    EXPECT_EQ(cue_starts(), std::vector<int64_t>({plat::clock_ms() - 16}));
    EXPECT_EQ(status.phase, PHASE_WAIT);
    tick();
    for (int k = 1; k <= c.ticks; ++k) {
      SCOPED_TRACE(testing::Message() << "Disappear tick " << k);
      tick();
      for (int y = 0; y < rows * 8; ++y)
        for (int x = 0; x < cols * 8; ++x) {
          const bool inside = x < c.width && y < c.height;
          if (covered[tile_of(x, y)] < 16 * k) ASSERT_EQ(at(32 + x, 32 + y), 0u) << x << "," << y;
          else if (inside) ASSERT_TRUE(shows(32, 32, x, y)) << x << "," << y;
          else ASSERT_EQ(at(32 + x, 32 + y), piecestest::kWhite) << x << "," << y;
        }
      ASSERT_TRUE(white_outside(32, 32, 31 + cols * 8, 31 + rows * 8));
    }
    EXPECT_EQ(status.phase, PHASE_DISAPPEAR);
    tick();
    EXPECT_EQ(currenteffect, -1);
    clear_list();
  }
}

}  // namespace
