// Speed of the GDI's hot paths on a 1920 x 1080 display of 24 bits: a full-screen
// copy next to memcpy, the effects' single-pixel copy with its whole bracket and
// their SetPixel, and the enlargement of a small DIB over the screen.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/core/settings.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace {

constexpr int kW = 1920, kH = 1080;
const HWND kWindow = reinterpret_cast<HWND>(0xBE0C);

// A full-screen window on a 24-bit display with a DC on it, for one benchmark.
struct Screen {
  HDC dc = nullptr;
  Screen() {
    plat::settings().depth = 24;
    plat::settings().screen_width = kW;
    plat::settings().screen_height = kH;
    plat::gdi::reset_display();
    plat::gdi::create_window_surface(kWindow, kW, kH);
    dc = GetDC(kWindow);
  }
  ~Screen() {
    ReleaseDC(kWindow, dc);
    plat::gdi::destroy_window_surface(kWindow);
  }
};

void BM_BitBltScreen(benchmark::State &state) {
  Screen screen;
  HDC mem = CreateCompatibleDC(screen.dc);
  HBITMAP bmp = CreateCompatibleBitmap(screen.dc, kW, kH);
  HGDIOBJ old = SelectObject(mem, bmp);
  PatBlt(mem, 0, 0, kW, kH, WHITENESS);
  for (auto _ : state) {
    BitBlt(screen.dc, 0, 0, kW, kH, mem, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kW) * kH * 4);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
}
BENCHMARK(BM_BitBltScreen)->Unit(benchmark::kMicrosecond);

void BM_MemcpyScreen(benchmark::State &state) {
  const size_t bytes = size_t(kW) * kH * 4;
  std::vector<uint8_t> a(bytes, 0xFF), b(bytes, 0);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}
BENCHMARK(BM_MemcpyScreen)->Unit(benchmark::kMicrosecond);

// One pixel copied the way the effects copy: SaveDC and the picture origin, a
// memory DC with the picture's bitmap, BitBlt 1 x 1, and everything put back.
void BM_BitBltPixel(benchmark::State &state) {
  Screen screen;
  HBITMAP picture = CreateCompatibleBitmap(screen.dc, 640, 480);
  int i = 0;
  for (auto _ : state) {
    int x = (i * 7) % 640, y = (i * 13) % 480;
    ++i;
    SaveDC(screen.dc);
    SetWindowOrg(screen.dc, -100, -50);
    HDC mem = CreateCompatibleDC(screen.dc);
    HGDIOBJ old = SelectObject(mem, picture);
    BitBlt(screen.dc, x, y, 1, 1, mem, x, y, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    RestoreDC(screen.dc, -1);
  }
  DeleteObject(picture);
}
BENCHMARK(BM_BitBltPixel);

// The same pixels inside one bracket per 1024 copies, as Sandstorm runs a tick.
void BM_BitBltPixelInTick(benchmark::State &state) {
  Screen screen;
  HBITMAP picture = CreateCompatibleBitmap(screen.dc, 640, 480);
  int i = 0;
  for (auto _ : state) {
    SaveDC(screen.dc);
    SetWindowOrg(screen.dc, -100, -50);
    HDC mem = CreateCompatibleDC(screen.dc);
    HGDIOBJ old = SelectObject(mem, picture);
    for (int k = 0; k < 1024; ++k, ++i) {
      int x = (i * 7) % 640, y = (i * 13) % 480;
      BitBlt(screen.dc, x, y, 1, 1, mem, x, y, SRCCOPY);
    }
    SelectObject(mem, old);
    DeleteDC(mem);
    RestoreDC(screen.dc, -1);
  }
  state.SetItemsProcessed(state.iterations() * 1024);
  DeleteObject(picture);
}
BENCHMARK(BM_BitBltPixelInTick)->Unit(benchmark::kMicrosecond);

// 1024 pixels turned black inside one bracket, as Sandstorm takes a picture off.
void BM_SetPixelInTick(benchmark::State &state) {
  Screen screen;
  int i = 0;
  for (auto _ : state) {
    SaveDC(screen.dc);
    SetWindowOrg(screen.dc, -100, -50);
    for (int k = 0; k < 1024; ++k, ++i) SetPixel(screen.dc, (i * 7) % 640, (i * 13) % 480, RGB(0, 0, 0));
    RestoreDC(screen.dc, -1);
  }
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_SetPixelInTick)->Unit(benchmark::kMicrosecond);

// A 64 x 36 8-bit DIB enlarged over the whole screen (the mosaic of Anonymous).
void BM_StretchDIBits(benchmark::State &state) {
  Screen screen;
  const int w = 64, h = 36, stride = 64;
  std::vector<uint8_t> dib(40 + 256 * 4 + stride * h);
  BITMAPINFOHEADER bi{40, w, h, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
  std::memcpy(dib.data(), &bi, 40);
  for (int i = 0; i < 256; ++i) {
    RGBQUAD q{BYTE(i), BYTE(255 - i), BYTE(i * 3), 0};
    std::memcpy(&dib[40 + 4 * i], &q, 4);
  }
  for (int i = 0; i < stride * h; ++i) dib[40 + 1024 + i] = static_cast<uint8_t>(i * 37);
  const auto *info = reinterpret_cast<const BITMAPINFO *>(dib.data());
  for (auto _ : state) {
    StretchDIBits(screen.dc, 0, 0, kW, kH, 0, 0, w, h, dib.data() + 40 + 1024, info, DIB_RGB_COLORS, SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH);
}
BENCHMARK(BM_StretchDIBits)->Unit(benchmark::kMicrosecond);

}  // namespace
