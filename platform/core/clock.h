// The layer's one clock: the tick count, timers and time() all read it. Real time
// by default; the headless backend switches it to a virtual clock that moves only
// when the run advances it, so that a run repeats exactly.
#pragma once

#include <cstdint>
#include <ctime>

namespace plat {

// Milliseconds since the layer started; never goes backwards, also across mode
// switches.
int64_t clock_ms();
// The calendar time in seconds: the real time, or in virtual mode the start time
// plus the virtual time elapsed since it was set.
time_t clock_epoch_seconds();

// Virtual mode from now on, starting at `start_epoch`.
void clock_set_virtual(time_t start_epoch);
// Moves the virtual clock on; ignored in real mode and for negative steps.
void clock_advance_ms(int64_t ms);
// Back to real time; the tick count continues from where the virtual one stood.
void clock_set_real();
bool clock_is_virtual();

}  // namespace plat
