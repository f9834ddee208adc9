// The toolkit's part for effects of pieces on its own: a work list larger than a
// global block can be is refused before any request, and the piece grids of
// Sandstorm, Tile and Plummet.
#include "effects/common.h"

#include <gtest/gtest.h>

#include "platform/core/registry.h"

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

}  // namespace
