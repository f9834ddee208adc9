// The layer's clock: a steady real clock, or a virtual one that only moves when
// told to. The tick count is continuous across switches between the two.
#include "platform/core/clock.h"

#include <chrono>
#include <mutex>

namespace plat {
namespace {

using Steady = std::chrono::steady_clock;

struct Clock {
  std::mutex mutex;
  Steady::time_point start = Steady::now();
  int64_t real_offset_ms = 0;  // added to the real elapsed time
  bool is_virtual = false;
  int64_t virtual_ms = 0;       // the tick count in virtual mode
  int64_t virtual_base_ms = 0;  // the tick count when the virtual start time was set
  time_t virtual_epoch = 0;
};

Clock &state() {
  static Clock c;
  return c;
}

int64_t real_ms(const Clock &c) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - c.start).count() + c.real_offset_ms;
}

int64_t now_ms(const Clock &c) { return c.is_virtual ? c.virtual_ms : real_ms(c); }

}  // namespace

int64_t clock_ms() {
  Clock &c = state();
  std::lock_guard lock(c.mutex);
  return now_ms(c);
}

time_t clock_epoch_seconds() {
  Clock &c = state();
  std::lock_guard lock(c.mutex);
  if (!c.is_virtual) return std::time(nullptr);
  return c.virtual_epoch + static_cast<time_t>((c.virtual_ms - c.virtual_base_ms) / 1000);
}

void clock_set_virtual(time_t start_epoch) {
  Clock &c = state();
  std::lock_guard lock(c.mutex);
  c.virtual_ms = now_ms(c);
  c.virtual_base_ms = c.virtual_ms;
  c.virtual_epoch = start_epoch;
  c.is_virtual = true;
}

void clock_advance_ms(int64_t ms) {
  Clock &c = state();
  std::lock_guard lock(c.mutex);
  if (c.is_virtual && ms > 0) c.virtual_ms += ms;
}

void clock_set_real() {
  Clock &c = state();
  std::lock_guard lock(c.mutex);
  if (!c.is_virtual) return;
  // Continue from the virtual tick count, or from the real one if it is ahead.
  c.real_offset_ms = 0;
  int64_t real = real_ms(c);
  if (c.virtual_ms > real) c.real_offset_ms = c.virtual_ms - real;
  c.is_virtual = false;
}

bool clock_is_virtual() {
  Clock &c = state();
  std::lock_guard lock(c.mutex);
  return c.is_virtual;
}

}  // namespace plat
