// Speed of text: one 40-character line drawn with DrawText in the dialog font,
// glyphs already rendered, on a small 24-bit window as a control would draw it.
#include <benchmark/benchmark.h>

#include "platform/core/settings.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace {

const HWND kTextWindow = reinterpret_cast<HWND>(0xBE1C);

void BM_DrawTextLine(benchmark::State &state) {
  plat::settings().depth = static_cast<int>(state.range(0));
  plat::settings().screen_width = 640;
  plat::settings().screen_height = 480;
  plat::gdi::reset_display();
  plat::gdi::create_window_surface(kTextWindow, 400, 40);
  HDC dc = GetDC(kTextWindow);
  HFONT font = CreateFont(16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
  HGDIOBJ old = SelectObject(dc, font);
  SetBkColor(dc, RGB(192, 192, 192));
  const char *line = "Mirovane (16 bit) 1.0e: 1,234,567 bytes.";  // 40 characters
  RECT r{0, 0, 400, 40};
  for (auto _ : state) {
    benchmark::DoNotOptimize(DrawText(dc, line, 40, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE));
    benchmark::ClobberMemory();
  }
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(kTextWindow, dc);
  plat::gdi::destroy_window_surface(kTextWindow);
}
BENCHMARK(BM_DrawTextLine)->Arg(24)->Arg(8)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
