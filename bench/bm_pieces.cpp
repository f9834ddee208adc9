// Building Sandstorm's pixel list, the larger part of its Setup after the
// picture's bitmap: one 4-byte entry per pixel in raster order, at full HD and
// at 3840 x 2160.
#include <benchmark/benchmark.h>

#include "effects/common.h"

namespace {

void BM_FillPixelList(benchmark::State &state) {
  PIECESTATE p = {};
  p.e.width = static_cast<uint16_t>(state.range(0));
  p.e.height = static_cast<uint16_t>(state.range(1));
  const PIECEKIND pixels = {1, 1, FALSE, 1024, TRUE, FALSE, TRUE, 102};
  for (auto _ : state) {
    if (!FillPieceList(&p, &pixels)) state.SkipWithError("no memory for the list");
    benchmark::DoNotOptimize(p.list.lpItems);
    FreeWorkList(&p.list);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_FillPixelList)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

}  // namespace
