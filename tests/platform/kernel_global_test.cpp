// Global memory blocks: handles, locks, reallocation and failure paths.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/registry.h"
#include "platform/kernel/kernel.h"

namespace {

bool all_zero(const void *p, size_t n) {
  const unsigned char *b = static_cast<const unsigned char *>(p);
  for (size_t i = 0; i < n; ++i)
    if (b[i] != 0) return false;
  return true;
}

}  // namespace

// Once the block is freed, its old handle, an unrelated value and null must all be refused by
// every call, each returning its failure value.
TEST(GlobalMemory, StaleAndWrongHandlesFailCleanly) {
  HGLOBAL h = GlobalAlloc(GHND, 16);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(plat::live_count(plat::Kind::GlobalBlock), 1u);
  EXPECT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(plat::live_count(plat::Kind::GlobalBlock), 0u);

  HGLOBAL wrong = reinterpret_cast<HGLOBAL>(uintptr_t{0x7FFF1234});
  for (HGLOBAL bad : {h, wrong, static_cast<HGLOBAL>(nullptr)}) {
    EXPECT_EQ(GlobalLock(bad), nullptr);
    EXPECT_FALSE(GlobalUnlock(bad));
    EXPECT_EQ(GlobalSize(bad), 0u);
    EXPECT_EQ(GlobalReAlloc(bad, 32, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalFree(bad), bad) << "a failed free hands the handle back";
  }
}

// Locks nest: a second GlobalLock returns the same pointer, and GlobalUnlock returns true while a
// lock is still held and false once the count is zero or was already zero.
TEST(GlobalMemory, LockCountsAndZeroInit) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DISCARDABLE, 1000);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 1000u);
  char *p = static_cast<char *>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(all_zero(p, 1000));
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_TRUE(GlobalUnlock(h)) << "still locked once";
  EXPECT_FALSE(GlobalUnlock(h)) << "now unlocked";
  EXPECT_FALSE(GlobalUnlock(h)) << "unlocking an unlocked block";
  EXPECT_EQ(GlobalFree(h), nullptr);

  // Fixed blocks are always at their address and keep no lock count.
  HGLOBAL f = GlobalAlloc(GPTR, 8);
  ASSERT_NE(f, nullptr);
  void *fp = GlobalLock(f);
  ASSERT_NE(fp, nullptr);
  EXPECT_TRUE(all_zero(fp, 8));
  EXPECT_FALSE(GlobalUnlock(f));
  EXPECT_EQ(GlobalLock(f), fp);
  EXPECT_EQ(GlobalFree(f), nullptr);
}

TEST(GlobalMemory, ReAllocKeepsHandleAndContents) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
  ASSERT_NE(h, nullptr);
  std::memcpy(GlobalLock(h), "abcd", 4);
  GlobalUnlock(h);

  // Growing from 4 to 100000 bytes keeps the handle and the first four bytes, and GMEM_ZEROINIT
  // clears everything added.
  ASSERT_EQ(GlobalReAlloc(h, 100000, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
  EXPECT_EQ(GlobalSize(h), 100000u);
  char *p = static_cast<char *>(GlobalLock(h));
  EXPECT_EQ(std::memcmp(p, "abcd", 4), 0);
  EXPECT_TRUE(all_zero(p + 4, 100000 - 4)) << "the added bytes are zero";

  // Shrinking a locked block keeps its address; growing it back inside the old
  // size with GMEM_ZEROINIT clears the bytes that come back.
  std::memset(p, 'x', 100000);
  // With flags 0 the block may not move; shrinking needs no move, so it succeeds even though the
  // block is still locked.
  ASSERT_EQ(GlobalReAlloc(h, 2, 0), h);
  EXPECT_EQ(GlobalSize(h), 2u);
  // Fifty bytes fit in the space the block already had, so the address stays; the 'x' bytes past
  // the two-byte size must not come back.
  ASSERT_EQ(GlobalReAlloc(h, 50, GMEM_ZEROINIT), h);
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_EQ(p[1], 'x');
  EXPECT_TRUE(all_zero(p + 2, 48));

  // A locked block may not move unless the caller allows it.
  EXPECT_EQ(GlobalReAlloc(h, 200000, 0), nullptr);
  EXPECT_EQ(GlobalSize(h), 50u) << "a refused realloc changes nothing";
  // Two locks are held, the one taken after growing and the one taken to check the address, so the
  // first unlock reports one still held and the second reports none.
  EXPECT_TRUE(GlobalUnlock(h));
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, DiscardAndModify) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 64);
  ASSERT_NE(h, nullptr);
  // For a discardable block a size of 0 drops the memory but keeps the handle valid, and locking a
  // discarded block gives null.
  ASSERT_EQ(GlobalReAlloc(h, 0, GMEM_MOVEABLE), h) << "reallocating to nothing discards";
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalLock(h), nullptr);
  ASSERT_EQ(GlobalReAlloc(h, 16, GMEM_MOVEABLE | GMEM_ZEROINIT), h) << "a discarded block comes back";
  void *p = GlobalLock(h);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(all_zero(p, 16));
  EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MOVEABLE), nullptr) << "a locked block is not discarded";
  GlobalUnlock(h);
  EXPECT_EQ(GlobalFree(h), nullptr);

  // GMEM_MODIFY turns a fixed block movable without touching its size.
  HGLOBAL f = GlobalAlloc(GMEM_FIXED, 10);
  ASSERT_NE(f, nullptr);
  // With GMEM_MODIFY the size argument is ignored and only the block's flags change.
  ASSERT_EQ(GlobalReAlloc(f, 9999, GMEM_MODIFY | GMEM_MOVEABLE), f);
  EXPECT_EQ(GlobalSize(f), 10u);
  ASSERT_NE(GlobalLock(f), nullptr);
  EXPECT_FALSE(GlobalUnlock(f)) << "it now keeps a lock count";
  EXPECT_EQ(GlobalFree(f), nullptr);
}

// Sizes that cannot be allocated must come back as null rather than throwing, for movable and
// fixed blocks alike; a failed grow leaves the 8-byte block as it was.
TEST(GlobalMemory, AbsurdSizesFailWithoutThrowing) {
  EXPECT_EQ(GlobalAlloc(GHND, 0xFFFFFFFFu), nullptr);
  EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 0x40000001u), nullptr);
  HGLOBAL h = GlobalAlloc(GHND, 8);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalReAlloc(h, 0xFFFFFFF0u, GMEM_MOVEABLE), nullptr);
  EXPECT_EQ(GlobalSize(h), 8u);
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, InjectedFailuresLeaveNothingBehind) {
  // fail_nth(call, n) makes the n-th following call of that kind fail: with 2 the first allocation
  // succeeds and the second returns null, and the failed one leaves no live block behind.
  plat::test::fail_nth(plat::Call::GlobalAlloc, 2);
  HGLOBAL a = GlobalAlloc(GHND, 10);
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(GlobalAlloc(GHND, 10), nullptr);
  EXPECT_EQ(plat::live_count(plat::Kind::GlobalBlock), 1u);

  plat::test::fail_nth(plat::Call::GlobalReAlloc, 1);
  // An injected reallocation failure must leave the block at its old size of 10 bytes.
  EXPECT_EQ(GlobalReAlloc(a, 20, GMEM_MOVEABLE), nullptr);
  EXPECT_EQ(GlobalSize(a), 10u);

  plat::test::fail_nth(plat::Call::GlobalLock, 1);
  EXPECT_EQ(GlobalLock(a), nullptr);
  EXPECT_FALSE(GlobalUnlock(a)) << "a failed lock counts no lock";
  EXPECT_EQ(GlobalFree(a), nullptr);
}
