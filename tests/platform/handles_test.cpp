// The handle tables under every kind of handle.
#include <gtest/gtest.h>

#include "platform/core/handles.h"

TEST(HandleTable, StaleHandleIsRefusedAfterItsSlotIsReused) {
  plat::HandleTable<int, 4, 8> table;  // 15 slots, so reuse comes quickly
  uint32_t first = table.add(1);
  ASSERT_NE(first, 0u);
  ASSERT_TRUE(table.remove(first));
  EXPECT_EQ(table.get(first), nullptr);
  EXPECT_FALSE(table.remove(first));
  std::vector<uint32_t> held;
  // Fifteen adds fill every slot, including the one the first handle held, and each new handle
  // must still differ from that stale value, so reusing a slot never brings an old handle back to
  // life.
  for (int i = 0; i < 15; ++i) held.push_back(table.add(i));
  for (uint32_t h : held) {
    ASSERT_NE(h, 0u);
    EXPECT_NE(h, first);
  }
  EXPECT_EQ(table.add(99), 0u) << "a full table refuses";
  EXPECT_EQ(table.get(first), nullptr);
  EXPECT_EQ(table.live(), 15u);
  // Zero is what add returns on failure, so get must never find anything under it; the all-ones
  // value must be refused as well.
  EXPECT_EQ(table.get(0), nullptr);
  EXPECT_EQ(table.get(0xFFFFFFFF), nullptr);
}
