// Accounting of live objects and fault injection, shared by every area of the layer.
// Each area reports its live objects through a counter it registers; each creating
// call asks fault_hit() first so that tests can make the n-th call of it fail.
#pragma once

#include <cstddef>

namespace plat {

enum class Kind { GlobalBlock, GdiObject, Dc, Window, Timer, Library, WindowClass, Resource, Count };

enum class Call {
  GlobalAlloc,
  GlobalReAlloc,
  GlobalLock,
  LoadLibrary,
  CreateCompatibleDC,
  CreateCompatibleBitmap,
  CreateDIBitmap,
  CreatePalette,
  CreateSolidBrush,
  SelectObject,
  CreateFont,
  CreateWindow,
  SetTimer,
  MakeProcInstance,
  Count
};

using LiveCounter = size_t (*)();
void register_counter(Kind kind, LiveCounter counter);
size_t live_count(Kind kind);

// True when this call of `call` is the one a test asked to fail. Counts every call.
bool fault_hit(Call call);

namespace test {
// Makes the n-th call of `call` from now (1 = the next) fail, and `count` - 1 more after it.
void fail_nth(Call call, int n, int count = 1);
// Forgets every armed failure and resets the call counters.
void reset_faults();
// How many times `call` was made since the last reset.
long calls_made(Call call);
}  // namespace test

}  // namespace plat
