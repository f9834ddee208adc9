// Speed of the window manager's hot path: one timer tick through the queue
// (GetMessage finding the due timer, DispatchMessage calling the procedure) on
// the headless backend, whose clock jumps to the timer; and a sent message.
#include <benchmark/benchmark.h>

#include "platform/core/settings.h"
#include "platform/user/user.h"

namespace {

LRESULT count_ticks(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_TIMER) benchmark::DoNotOptimize(w);
  return DefWindowProc(h, m, w, l);
}

// A visible pop-up with a 1 ms timer, as the saver window has.
struct TickingWindow {
  HWND hwnd = nullptr;
  TickingWindow() {
    plat::settings().screen_width = 640;
    plat::settings().screen_height = 480;
    WNDCLASS wc{};
    wc.lpfnWndProc = count_ticks;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = "BenchTicks";
    RegisterClass(&wc);
    hwnd = CreateWindow("BenchTicks", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    SetTimer(hwnd, 1, 1, nullptr);
  }
  ~TickingWindow() {
    DestroyWindow(hwnd);
    UnregisterClass("BenchTicks", nullptr);
  }
};

void BM_TimerTickThroughTheQueue(benchmark::State &state) {
  TickingWindow w;
  MSG m;
  for (auto _ : state) {
    do {
      GetMessage(&m, nullptr, 0, 0);
      DispatchMessage(&m);
    } while (m.message != WM_TIMER);
  }
}
BENCHMARK(BM_TimerTickThroughTheQueue);

void BM_SendMessage(benchmark::State &state) {
  TickingWindow w;
  for (auto _ : state) benchmark::DoNotOptimize(SendMessage(w.hwnd, WM_USER, 1, 2));
}
BENCHMARK(BM_SendMessage);

}  // namespace
