// Tile through whole showings: which tiles each tick lays and covers (held
// against the one-draw pick over a tile list in raster order), tiles cut by the
// picture's edge laid cut and covered whole, the tick counts and the cue, a
// picture of more tiles than a 16-bit count holds, and the failures.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/kernel/crt.h"
#include "show/image.h"
#include "tests/effects/pieces_fixture.h"

namespace {

using piecestest::kTile;

// For every tile of a picture of cols x rows tiles, its turn in one phase: a
// list in raster order, a pick of r * tiles left / 32768, the last entry moved
// into the picked one's place. The generator runs on from the call before.
std::vector<int> tile_turns(int cols, int rows) {
  std::vector<int> list;
  for (int i = 0; i < cols * rows; ++i) list.push_back(i);
  std::vector<int> turn(list.size());
  for (int n = 0; !list.empty(); ++n) {
    size_t k = static_cast<int64_t>(win16::rand()) * static_cast<int64_t>(list.size()) / 32768;
    turn[list[k]] = n;
    list[k] = list.back();
    list.pop_back();
  }
  return turn;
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

// 258 x 258 tiles: a 16-bit count would wrap to 1,028 and leave most of the
// picture unlaid; every tile is laid and covered.
TEST_F(TileTest, PictureOfMoreTilesThanASixteenBitCountIsLaidWhole) {
  open_show(24, 2128, 2128);
  add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(2064, 2064)), kTile, 0, PLACE_CENTRE);
  tick();
  int appear = 0;
  for (; status.phase == PHASE_APPEAR && appear < 5000; ++appear) tick();
  EXPECT_EQ(appear, 258 * 258 / 16 + 1 + 1);
  EXPECT_EQ(count(32, 32, 2064, 2064).shown, 2064 * 2064);
  showtest::Showing rest = finish_showing();
  EXPECT_FALSE(rest.given_up);
  EXPECT_EQ(rest.disappear, 258 * 258 / 16 + 1 + 1);
  EXPECT_EQ(count(32, 32, 2064, 2064).black, 2064 * 2064);
}

TEST_F(TileTest, ListThatCannotBeHadGivesThePictureUp) {
  open_show(24, 128, 112);
  add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(40, 24)), kTile, 0, PLACE_UPPERLEFT);
  const std::vector<size_t> before = live();
  paint_around(32, 32, 40, 24);
  tick();
  ticks(3);  // Appear (15 tiles), the closing Appear tick, Wait
  ASSERT_EQ(status.phase, PHASE_DISAPPEAR);
  plat::test::fail_nth(plat::Call::GlobalAlloc, 1, 1000);
  tick();
  plat::test::reset_faults();
  EXPECT_EQ(currenteffect, -1);
  EXPECT_EQ(count(32, 32, 40, 24).shown, 40 * 24);
  EXPECT_EQ(live(), before);
  expect_failures_leave_nothing();
}

}  // namespace
