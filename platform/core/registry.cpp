// Live-object counters and the fault injector.
#include "platform/core/registry.h"

#include <array>

namespace plat {
namespace {

std::array<LiveCounter, static_cast<size_t>(Kind::Count)> &counters() {
  static std::array<LiveCounter, static_cast<size_t>(Kind::Count)> c{};
  return c;
}

struct Fault {
  long calls = 0;
  long fail_from = 0;  // call number of the first failure; 0 when none is armed
  long fail_to = 0;    // last failing call number
};
std::array<Fault, static_cast<size_t>(Call::Count)> faults;

}  // namespace

void register_counter(Kind kind, LiveCounter counter) { counters()[static_cast<size_t>(kind)] = counter; }

size_t live_count(Kind kind) {
  LiveCounter c = counters()[static_cast<size_t>(kind)];
  return c ? c() : 0;
}

bool fault_hit(Call call) {
  Fault &f = faults[static_cast<size_t>(call)];
  ++f.calls;
  return f.fail_from != 0 && f.calls >= f.fail_from && f.calls <= f.fail_to;
}

namespace test {

void fail_nth(Call call, int n, int count) {
  Fault &f = faults[static_cast<size_t>(call)];
  f.fail_from = f.calls + n;
  f.fail_to = f.fail_from + count - 1;
}

void reset_faults() { faults = {}; }

long calls_made(Call call) { return faults[static_cast<size_t>(call)].calls; }

}  // namespace test
}  // namespace plat
