// Picture preparation: a 6000 x 4000 photograph read through JPGLIB16.DLL, cut to
// a 1920 x 1080 window and placed, or (Fit) scaled down to fit it and placed. The
// peak memory of the process is reported beside the time; run this benchmark alone
// for a meaningful peak. Its floor, measured beside it: libjpeg decoding the same
// kept region into a buffer.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

// clang-format off
#include <jpeglib.h>
// clang-format on
#include <filesystem>
#include <string>

#include "config/configfile.h"
#include "platform/core/settings.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/internal.h"
#include "platform/kernel/kernel.h"
#include "shell/scrnsave.h"
#include "show/image.h"
#include "show/imagelist.h"
#include "show/status.h"
#include "tests/support/popup.h"

namespace {

constexpr int kPhotoW = 6000, kPhotoH = 4000;

// Writes the photograph in a child process, so that making it does not count
// towards this process's peak memory.
bool make_photo(const std::string &path) {
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    SDL_Surface *s = SDL_CreateRGBSurfaceWithFormat(0, kPhotoW, kPhotoH, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) _exit(1);
    uint32_t noise = 12345;
    for (int y = 0; y < kPhotoH; ++y) {
      uint8_t *row = static_cast<uint8_t *>(s->pixels) + static_cast<size_t>(y) * s->pitch;
      for (int x = 0; x < kPhotoW; ++x) {
        noise = noise * 1103515245u + 12345u;
        int grain = static_cast<int>((noise >> 16) & 15) - 8;
        row[3 * x] = static_cast<uint8_t>(std::clamp(x * 255 / kPhotoW + grain, 0, 255));
        row[3 * x + 1] = static_cast<uint8_t>(std::clamp(y * 255 / kPhotoH + grain, 0, 255));
        row[3 * x + 2] = static_cast<uint8_t>(std::clamp(((x / 40 + y / 40) % 2) * 80 + 90 + grain, 0, 255));
      }
    }
    int rc = IMG_SaveJPG(s, path.c_str(), 90);
    SDL_FreeSurface(s);
    _exit(rc == 0 ? 0 : 1);
  }
  int status_code = 0;
  waitpid(child, &status_code, 0);
  return WIFEXITED(status_code) && WEXITSTATUS(status_code) == 0;
}

double peak_rss_mb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;
}

// The photograph, written once for the benchmarks that read it.
struct Photo {
  std::string dir, path;
  bool ok = false;
  Photo() {
    char tmpl[] = "/tmp/mirovane-photo-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir = tmpl;
    path = dir + "/photo.jpg";
    ok = make_photo(path);
  }
  ~Photo() {
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
};

const Photo &photo_file() {
  static Photo photo;
  return photo;
}

// What GetImage keeps of the photograph in a 1920 x 1080 window.
constexpr int kKeptW = 1920 - 64, kKeptH = 1080 - 64;

void GetImagePhoto(benchmark::State &state, bool fit) {
  if (!photo_file().ok) {
    state.SkipWithError("cannot write the photograph");
    return;
  }
  const std::string photo = photo_file().path;
  char dir[MAX_PATH];
  snprintf(dir, sizeof dir, "%s", photo_file().dir.c_str());
  plat::settings().screen_width = 1920;
  plat::settings().screen_height = 1080;
  plat::settings().depth = 24;
  plat::settings().windows_dir = dir;
  plat::gdi::reset_display();
  hMainInstance = plat::program_instance();
  char self[MAX_PATH] = {0};
  GetModuleFileName(plat::program_instance(), self, sizeof self);
  snprintf(LibraryPath, sizeof LibraryPath, "%s/",
           std::filesystem::path(self).parent_path().parent_path().string().c_str());

  HWND hwnd = mirotest::make_popup(1920, 1080);
  IMAGE image{};
  snprintf(image.fileName, sizeof image.fileName, "%s", photo.c_str());
  image.effectIndex = 7;
  image.duration = 1;
  image.flags = PLACE_CENTRE;
  InsertImageBlock(&image, -1);

  FitImages = fit ? 1 : 0;
  const double before = peak_rss_mb();
  int width = 0;
  for (auto _ : state) {
    currentimage = 0;
    GetImage(hwnd, &status);
    if (const BITMAPINFOHEADER *bi = static_cast<const BITMAPINFOHEADER *>(GlobalLock(status.hImage))) {
      width = bi->biWidth;
      GlobalUnlock(status.hImage);
    }
    DestroyStatus(&status);
  }
  FitImages = 0;
  if (width != (fit ? 1524 : kKeptW)) state.SkipWithError("the photograph was not prepared");
  state.counters["peak_rss_MB"] = peak_rss_mb();
  state.counters["peak_growth_MB"] = peak_rss_mb() - before;

  GlobalFree(BlockHandle);
  BlockHandle = 0;
  imageindex = 0;
  mirotest::destroy_popup(hwnd);
}
void BM_GetImagePhoto(benchmark::State &state) { GetImagePhoto(state, false); }
void BM_GetImagePhotoFit(benchmark::State &state) { GetImagePhoto(state, true); }
BENCHMARK(BM_GetImagePhoto)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GetImagePhotoFit)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor of BM_GetImagePhoto: libjpeg reads the file and decodes only the kept
// lower-right region (cropped columns, skipped rows) into BGR rows.
void BM_GetImagePhotoFloor(benchmark::State &state) {
  if (!photo_file().ok) {
    state.SkipWithError("cannot write the photograph");
    return;
  }
  std::vector<unsigned char> kept(static_cast<size_t>(kKeptW) * kKeptH * 3);
  for (auto _ : state) {
    FILE *f = std::fopen(photo_file().path.c_str(), "rb");
    if (!f) {
      state.SkipWithError("cannot open the photograph");
      break;
    }
    jpeg_decompress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    jpeg_stdio_src(&c, f);
    jpeg_read_header(&c, TRUE);
    c.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&c);
    const JDIMENSION x0 = c.output_width - kKeptW;
    JDIMENSION left = x0, width = kKeptW;
    jpeg_crop_scanline(&c, &left, &width);
    jpeg_skip_scanlines(&c, c.output_height - kKeptH);
    std::vector<unsigned char> line(static_cast<size_t>(width) * 3);
    const size_t first = 3 * (x0 - left);
    for (int y = 0; y < kKeptH; ++y) {
      JSAMPROW row = line.data();
      jpeg_read_scanlines(&c, &row, 1);
      std::memcpy(kept.data() + static_cast<size_t>(y) * kKeptW * 3, line.data() + first, kKeptW * 3);
    }
    jpeg_abort_decompress(&c);
    jpeg_destroy_decompress(&c);
    std::fclose(f);
    benchmark::DoNotOptimize(kept.data());
  }
}
BENCHMARK(BM_GetImagePhotoFloor)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
