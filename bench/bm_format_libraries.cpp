// How long a format library takes to turn a screen-sized picture into a packed
// DIB: the show does this between two ticks. Pictures are written at start-up
// into a temporary directory; the libraries are opened from beside the bench's
// build tree.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "tests/support/pictures.h"

namespace {

typedef HGLOBAL (*ReadGraphicFile)(LPSTR);

constexpr int kWidth = 1024, kHeight = 768;

std::string build_dir() {
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return ".";
  exe[n] = 0;
  return std::filesystem::path(exe).parent_path().parent_path().string();
}

// A BMP of `bits` 8 (a 256-grey table) or 24, filled with a pattern.
std::string bmp(int bits) {
  if (bits == 24) {
    return mirotest::bmp_bytes(mirotest::make_picture(kWidth, kHeight, [](int x, int y) { return RGB(x + y, y, x); }));
  }
  std::vector<COLORREF> greys;
  for (int i = 0; i < 256; ++i) greys.push_back(RGB(i, i, i));
  return mirotest::bmp_bytes(mirotest::paletted_picture(kWidth, kHeight, 8, greys));
}

struct Fixture {
  std::string dir;
  std::string bmp8, bmp24;
  Fixture() {
    char tmpl[] = "/tmp/mirovane-bench-XXXXXX";
    dir = mkdtemp(tmpl) ? tmpl : "/tmp";
    bmp8 = dir + "/grey.bmp";
    bmp24 = dir + "/colour.bmp";
    std::ofstream(bmp8, std::ios::binary) << bmp(8);
    std::ofstream(bmp24, std::ios::binary) << bmp(24);
  }
  ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture &fixture() {
  static Fixture f;
  return f;
}

void read_picture(benchmark::State &state, const std::string &path) {
  void *lib = dlopen((build_dir() + "/BMPLIB16.DLL").c_str(), RTLD_NOW | RTLD_LOCAL);
  auto read = lib ? reinterpret_cast<ReadGraphicFile>(dlsym(lib, "LIBRReadGraphicFile")) : nullptr;
  if (!read) {
    state.SkipWithError("BMPLIB16.DLL is not built");
    return;
  }
  for (auto _ : state) {
    HGLOBAL mem = read(const_cast<LPSTR>(path.c_str()));
    if (!mem) {
      state.SkipWithError("the picture was not read");
      break;
    }
    GlobalFree(mem);
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  dlclose(lib);
}

void BM_ReadScreenPicture8Bit(benchmark::State &state) { read_picture(state, fixture().bmp8); }
void BM_ReadScreenPicture24Bit(benchmark::State &state) { read_picture(state, fixture().bmp24); }

BENCHMARK(BM_ReadScreenPicture8Bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadScreenPicture24Bit)->Unit(benchmark::kMillisecond);

}  // namespace
