// A block grown one entry at a time, as the picture list grows: every step keeps
// the contents, reads back its exact size, zero-fills what it adds, and the block
// moves only now and then, not at every step.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel/kernel.h"

TEST(GlobalMemoryGrowth, StepByStepGrowthKeepsContentsAndSeldomMoves) {
  const DWORD entry = 528;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, entry);
  ASSERT_NE(h, nullptr);
  int moves = 0;
  const void *last = nullptr;
  for (DWORD n = 1; n <= 2000; ++n) {
    ASSERT_EQ(GlobalReAlloc(h, (n + 1) * entry, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    ASSERT_EQ(GlobalSize(h), (n + 1) * entry);
    unsigned char *p = static_cast<unsigned char *>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    if (p != last) ++moves;
    last = p;
    // What the step added is zero; what earlier steps wrote is still there.
    for (DWORD i = 0; i < entry; ++i) ASSERT_EQ(p[n * entry + i], 0) << n;
    std::memset(p + n * entry, static_cast<int>(n & 0xFF), entry);
    ASSERT_EQ(p[(n / 2) * entry], static_cast<unsigned char>((n / 2) & 0xFF)) << n;
    GlobalUnlock(h);
  }
  EXPECT_LT(moves, 40);
  GlobalFree(h);
}
