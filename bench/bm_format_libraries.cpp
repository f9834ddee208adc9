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

void put16(std::string &s, uint32_t v) { s += static_cast<char>(v), s += static_cast<char>(v >> 8); }
void put32(std::string &s, uint32_t v) { put16(s, v & 0xFFFF), put16(s, v >> 16); }

// A bottom-up BMP of `bits` 8 (a 256-grey table) or 24, filled with a pattern.
std::string bmp(int bits) {
  uint32_t stride = (kWidth * bits + 31) / 32 * 4;
  uint32_t table = bits == 8 ? 1024 : 0;
  std::string s = "BM";
  put32(s, 54 + table + stride * kHeight);
  put32(s, 0);
  put32(s, 54 + table);
  put32(s, 40), put32(s, kWidth), put32(s, kHeight), put16(s, 1), put16(s, bits);
  put32(s, 0), put32(s, stride * kHeight), put32(s, 0), put32(s, 0), put32(s, bits == 8 ? 256 : 0), put32(s, 0);
  for (uint32_t i = 0; i < table / 4; ++i) s += {static_cast<char>(i), static_cast<char>(i), static_cast<char>(i), 0};
  for (int y = 0; y < kHeight; ++y) {
    std::string row(stride, '\0');
    for (int x = 0; x < kWidth; ++x) {
      if (bits == 8) {
        row[x] = static_cast<char>(x ^ y);
      } else {
        row[3 * x] = static_cast<char>(x), row[3 * x + 1] = static_cast<char>(y), row[3 * x + 2] = static_cast<char>(x + y);
      }
    }
    s += row;
  }
  return s;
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
