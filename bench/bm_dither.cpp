// Speed of the ordered dithers on a full-HD 24-bit picture: pixels per second,
// the result's allocation included as the show pays for it.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "dib/dib.h"
#include "dib/dither.h"
#include "platform/kernel/kernel.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A 24-bit picture of pseudo-random colours, so no table lookup is always hot.
HGLOBAL MakeSource() {
  HGLOBAL dib = CreateDib(kWidth, kHeight, nullptr, 24);
  if (!dib) return 0;
  BYTE *block = static_cast<BYTE *>(GlobalLock(dib));
  BYTE *bits = block + sizeof(BITMAPINFOHEADER);
  uint32_t state = 12345;
  for (size_t i = 0; i < size_t{DibStride(kWidth, 24)} * kHeight; ++i) {
    state = state * 1103515245u + 12345u;
    bits[i] = static_cast<BYTE>(state >> 16);
  }
  GlobalUnlock(dib);
  return dib;
}

void RunDither(benchmark::State &state, HGLOBAL (*dither)(HGLOBAL)) {
  HGLOBAL source = MakeSource();
  if (!source) {
    state.SkipWithError("no memory for the source picture");
    return;
  }
  for (auto _ : state) {
    HGLOBAL result = dither(source);
    if (!result) {
      state.SkipWithError("dither failed");
      break;
    }
    benchmark::DoNotOptimize(result);
    GlobalFree(result);
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
  GlobalFree(source);
}

void BM_DitherImage256(benchmark::State &state) { RunDither(state, DitherImage256); }
void BM_DitherImage16(benchmark::State &state) { RunDither(state, DitherImage16); }

}  // namespace

BENCHMARK(BM_DitherImage256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DitherImage16)->Unit(benchmark::kMillisecond);
