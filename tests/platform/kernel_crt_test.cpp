// The 15-bit generator and the layer's clock behind time() and GetTickCount.
#include <gtest/gtest.h>

#include "platform/core/clock.h"
#include "platform/kernel/crt.h"
#include "platform/kernel/kernel.h"

TEST(Crt, GeneratorSequence) {
  // next = next * 1103515245 + 12345 (mod 2^32), result (next / 65536) % 32768:
  // from 1, next becomes 1103527590, 1103527590 / 65536 = 16838.
  win16::srand(1);
  const int from_one[] = {16838, 5758, 10113, 17515, 31051};
  for (int want : from_one) EXPECT_EQ(win16::rand(), want);
  // A second seed checks that the recurrence is applied to the stored state, not worked out from
  // seed 1 alone.
  win16::srand(12345);
  EXPECT_EQ(win16::rand(), 21468);
  EXPECT_EQ(win16::rand(), 9988);
  win16::srand(1);
  EXPECT_EQ(win16::rand(), 16838) << "reseeding restarts the sequence";
}

// Switching to virtual time must not move the tick count backwards, and time() and GetTickCount
// then both advance only by the amounts given to clock_advance_ms.
TEST(Crt, VirtualClockDrivesTimeAndTicks) {
  DWORD before = GetTickCount();
  plat::clock_set_virtual(1000000000);
  DWORD start = GetTickCount();
  EXPECT_GE(start, before);
  time_t t = 0;
  EXPECT_EQ(win16::time(&t), 1000000000);
  EXPECT_EQ(t, 1000000000);
  plat::clock_advance_ms(2999);
  // Adding 2999 ms is under three whole seconds, so time() truncates to 1000000002 and not
  // 1000000003.
  EXPECT_EQ(win16::time(nullptr), 1000000002);
  EXPECT_EQ(GetTickCount() - start, 2999u);
  // The negative step is ignored, so one more millisecond brings the total to exactly 3000 ms and
  // time() turns over to 1000000003.
  plat::clock_advance_ms(-5000);
  EXPECT_EQ(GetTickCount() - start, 2999u) << "the clock never goes back";
  plat::clock_advance_ms(1);
  EXPECT_EQ(win16::time(nullptr), 1000000003);

  // Back on real time, the ticks carry on from the last virtual value, while time() follows the
  // system clock again to within a second.
  plat::clock_set_real();
  EXPECT_GE(GetTickCount(), start + 3000) << "real time continues from the virtual tick";
  time_t real = std::time(nullptr);
  EXPECT_LE(std::abs(static_cast<long>(win16::time(nullptr) - real)), 1);
}
