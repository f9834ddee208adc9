// How long a format library takes to turn a screen-sized picture into a packed
// DIB: the show does this between two ticks. Beside each, its floor: a plain
// SDL_image load of the same file into a surface. Pictures are written at
// start-up into a temporary directory; the libraries are opened from beside the
// bench's build tree.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cctype>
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
  std::string bmp8, bmp24, png24, gif8;
  Fixture() {
    char tmpl[] = "/tmp/mirovane-bench-XXXXXX";
    dir = mkdtemp(tmpl) ? tmpl : "/tmp";
    bmp8 = dir + "/grey.bmp";
    bmp24 = dir + "/colour.bmp";
    png24 = dir + "/colour.png";
    gif8 = dir + "/grey.gif";
    std::ofstream(bmp8, std::ios::binary) << bmp(8);
    std::ofstream(bmp24, std::ios::binary) << bmp(24);
    // The PNG from the colour picture through SDL_image, the GIF from the grey one
    // through ImageMagick (SDL_image writes no GIF).
    if (SDL_Surface *s = IMG_Load(bmp24.c_str())) {
      IMG_SavePNG(s, png24.c_str());
      SDL_FreeSurface(s);
    }
    std::string convert = "convert " + bmp8 + " " + gif8 + " 2>/dev/null";
    if (std::system(convert.c_str()) != 0) std::filesystem::remove(gif8);
  }
  ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture &fixture() {
  static Fixture f;
  return f;
}

void read_picture(benchmark::State &state, const std::string &path) {
  std::string ext = std::filesystem::path(path).extension().string().substr(1);
  for (char &c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!std::filesystem::exists(path)) {
    state.SkipWithError("the picture could not be written");
    return;
  }
  void *lib = dlopen((build_dir() + "/" + ext + "LIB16.DLL").c_str(), RTLD_NOW | RTLD_LOCAL);
  auto read = lib ? reinterpret_cast<ReadGraphicFile>(dlsym(lib, "LIBRReadGraphicFile")) : nullptr;
  if (!read) {
    state.SkipWithError("the format library is not built");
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

// The floor: SDL_image's own load of the file into a surface.
void sdl_load(benchmark::State &state, const std::string &path) {
  for (auto _ : state) {
    SDL_Surface *s = IMG_Load(path.c_str());
    if (!s) {
      state.SkipWithError("SDL_image cannot load the picture");
      break;
    }
    SDL_FreeSurface(s);
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_ReadScreenPicture8Bit(benchmark::State &state) { read_picture(state, fixture().bmp8); }
void BM_ReadScreenPicture8BitFloor(benchmark::State &state) { sdl_load(state, fixture().bmp8); }
void BM_ReadScreenPicture24Bit(benchmark::State &state) { read_picture(state, fixture().bmp24); }
void BM_ReadScreenPicture24BitFloor(benchmark::State &state) { sdl_load(state, fixture().bmp24); }
void BM_ReadScreenPng(benchmark::State &state) { read_picture(state, fixture().png24); }
void BM_ReadScreenPngFloor(benchmark::State &state) { sdl_load(state, fixture().png24); }
void BM_ReadScreenGif(benchmark::State &state) { read_picture(state, fixture().gif8); }
void BM_ReadScreenGifFloor(benchmark::State &state) { sdl_load(state, fixture().gif8); }

BENCHMARK(BM_ReadScreenPicture8Bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadScreenPicture8BitFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadScreenPicture24Bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadScreenPicture24BitFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadScreenPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadScreenPngFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadScreenGif)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadScreenGifFloor)->Unit(benchmark::kMillisecond);

}  // namespace
