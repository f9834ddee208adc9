// The C library routines of the system: the 15-bit generator of the C standard's
// example, and time() on the layer's clock, so that a virtual run repeats exactly.
#include "platform/kernel/crt.h"

#include <cstdint>

#include "platform/core/clock.h"
#include "platform/kernel/kernel.h"

namespace win16 {
namespace {
uint32_t next = 1;
}

int rand() {
  next = next * 1103515245u + 12345u;
  return static_cast<int>((next / 65536u) % 32768u);
}

void srand(unsigned seed) { next = seed; }

time_t time(time_t *out) {
  time_t now = plat::clock_epoch_seconds();
  if (out) *out = now;
  return now;
}

}  // namespace win16

DWORD GetTickCount() { return static_cast<DWORD>(plat::clock_ms()); }
