// The C library routines the system calls, as the layer provides them: a 15-bit
// generator (next = next * 1103515245 + 12345, (next / 65536) % 32768) and time()
// on the layer's clock. The system calls these, never the host's rand().
#pragma once

#include <ctime>

namespace win16 {

int rand();
void srand(unsigned seed);
time_t time(time_t *out);

}  // namespace win16
