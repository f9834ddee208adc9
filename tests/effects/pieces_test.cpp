// The toolkit's part for effects of pieces: a work list larger than a global
// block can be is refused before any request, the piece grids of Sandstorm,
// Tile and Plummet, pictures of more pieces than 16 bits count, and the
// failures, each giving the picture up and leaving nothing.
#include "effects/common.h"

#include <gtest/gtest.h>

#include "platform/core/registry.h"
#include "show/image.h"
#include "tests/effects/pieces_fixture.h"

namespace {

// 32768 x 32768 entries of 4 bytes are exactly 2^32 bytes, which a 32-bit size
// would wrap round to 0: a block of nothing, then filled with a billion entries.
// Such a list is refused without asking for memory; one the layer cannot give
// (over its ceiling) is refused by the layer. Nothing is held after either.
TEST(PieceList, ListLargerThanABlockCanBeIsRefused) {
  struct Case {
    uint16_t columns, rows;
    long requests;  // GlobalAlloc calls made
  } cases[] = {{32768, 32768, 0}, {65535, 65535, 0}, {32767, 32767, 1}, {16385, 16385, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
    plat::test::reset_faults();
    WORKLIST list = {0, 0, 0};
    EXPECT_FALSE(FillWorkList(&list, c.columns, c.rows, 1, 1));
    EXPECT_EQ(plat::test::calls_made(plat::Call::GlobalAlloc), c.requests);
    EXPECT_EQ(list.hBlock, nullptr);
    EXPECT_EQ(list.lpItems, nullptr);
    EXPECT_EQ(list.remaining, 0u);
  }
}

// Tiles and pixels cover the picture to its edges; strips are whole only.
TEST(PieceList, GridsOfEachKindOfPiece) {
  struct Case {
    const char *name;
    PIECEKIND kind;
    uint16_t width, height;
    uint32_t count;
    WORKITEM last;
  } cases[] = {
      {"pixels", {1, 1, FALSE, 1024, TRUE, FALSE, TRUE, 102}, 41, 25, 1025, {40, 24}},
      {"tiles", {8, 8, FALSE, 16, FALSE, TRUE, FALSE, 106}, 100, 20, 39, {96, 16}},
      {"tiles, exact", {8, 8, FALSE, 16, FALSE, TRUE, FALSE, 106}, 32, 32, 16, {24, 24}},
      {"strips", {16, 0, TRUE, 16, FALSE, TRUE, TRUE, 104}, 100, 97, 6, {80, 0}},
      {"no strip", {16, 0, TRUE, 16, FALSE, TRUE, TRUE, 104}, 15, 10, 0, {0, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    PIECESTATE p = {};
    p.e.width = c.width;
    p.e.height = c.height;
    ASSERT_TRUE(FillPieceList(&p, &c.kind));
    EXPECT_NE(p.list.lpItems, nullptr);  // held, even when empty
    ASSERT_EQ(p.list.remaining, c.count);
    if (c.count != 0) {
      EXPECT_EQ(p.list.lpItems[c.count - 1].x, c.last.x);
      EXPECT_EQ(p.list.lpItems[c.count - 1].y, c.last.y);
    }
    FreeWorkList(&p.list);
  }
}

class PieceEffectTest : public piecestest::PiecesTest {};

// Two million pixels, and 258 x 258 tiles (a 16-bit count would wrap to 1,028 and
// leave most of the picture unlaid): every piece is shown and covered.
TEST_F(PieceEffectTest, PicturesOfMorePiecesThanSixteenBitsCountAreHandledWhole) {
  struct Case {
    uint16_t row;
    int width, height, appear, disappear;
  } cases[] = {{piecestest::kSandstorm, 1920, 1080, 2025, 2025},
               {piecestest::kTile, 2064, 2064, 258 * 258 / 16 + 2, 258 * 258 / 16 + 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(effect[c.row].name);
    open_show(24, c.width + 64, c.height + 64);
    add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(c.width, c.height)), c.row, 0, PLACE_CENTRE);
    tick();
    int appear = 0;
    for (; status.phase == PHASE_APPEAR && appear < 10000; ++appear) tick();
    EXPECT_EQ(appear, c.appear);
    EXPECT_EQ(count(32, 32, c.width, c.height).shown, c.width * c.height);
    showtest::Showing rest = finish_showing();
    EXPECT_FALSE(rest.given_up);
    EXPECT_EQ(rest.disappear, c.disappear);
    EXPECT_EQ(count(32, 32, c.width, c.height).black, c.width * c.height);
    clear_list();
  }
}

// The list cannot be made again at the first Disappear tick: the picture is given
// up as it stands, nothing drawn on that tick. Then every call of each kind that
// a showing makes fails in turn.
TEST_F(PieceEffectTest, FailuresGiveThePictureUpAndLeaveNothing) {
  struct Case {
    uint16_t row;
    int width, height, shown;  // what Appear shows of the picture
  } cases[] = {{piecestest::kSandstorm, 41, 25, 41 * 25},
               {piecestest::kTile, 40, 24, 40 * 24},
               {piecestest::kPlummet, 40, 20, 32 * 20}};
  open_show(24, 128, 112);
  for (const Case &c : cases) {
    SCOPED_TRACE(effect[c.row].name);
    add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(c.width, c.height)), c.row, 0,
                PLACE_UPPERLEFT | IMAGE_SOUND);
    const std::vector<size_t> before = live();
    paint_around(32, 32, c.width, c.height);
    tick();
    for (int i = 0; i < 1000 && currenteffect != -1 && status.phase != PHASE_DISAPPEAR; ++i) tick();
    ASSERT_EQ(status.phase, PHASE_DISAPPEAR);
    // Every allocation fails from here: the palette goes without, the list cannot be made.
    plat::test::fail_nth(plat::Call::GlobalAlloc, 1, 1000);
    tick();
    plat::test::reset_faults();
    EXPECT_EQ(currenteffect, -1);
    EXPECT_EQ(count(32, 32, c.width, c.height).shown, c.shown);
    EXPECT_EQ(live(), before);
    expect_failures_leave_nothing();
    clear_list();
  }
}

}  // namespace
