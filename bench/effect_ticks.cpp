// Runs every effect that has operations of its own through one whole showing of a
// 24-bit picture 64 pixels smaller on each axis than the headless screen (1920 x
// 1080 unless --screen WxH says otherwise) and reports, per effect, the ticks of
// each phase and the processor time of one tick, beside the time of one memcpy of
// the whole 32-bit screen and of the picture measured in the same run. The wipes'
// goal: a tick's p99 within 1.5 times one memcpy of the picture.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/configfile.h"
#include "effects/effect.h"
#include "platform/core/clock.h"
#include "platform/core/settings.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/internal.h"
#include "platform/kernel/kernel.h"
#include "shell/scrnsave.h"
#include "show/image.h"
#include "show/imagelist.h"
#include "show/status.h"
#include "tests/support/pictures.h"
#include "tests/support/popup.h"

namespace {

// The screen, and the picture a margin smaller on each axis.
int screenWidth = 1920, screenHeight = 1080;
constexpr int kMargin = 64;
int pictureWidth = 1920 - kMargin, pictureHeight = 1080 - kMargin;
// The largest screen taken: a picture's size must fit the 16-bit header words.
constexpr int kMaxScreen = 16384;

// Reads "WxH" into the screen and picture sizes; false when it is no such size
// or leaves no picture.
bool parse_screen(const char *text) {
  int w = 0, h = 0;
  char end = 0;
  if (sscanf(text, "%dx%d%c", &w, &h, &end) != 2) return false;
  if (w <= kMargin || h <= kMargin || w > kMaxScreen || h > kMaxScreen) return false;
  screenWidth = w;
  screenHeight = h;
  pictureWidth = w - kMargin;
  pictureHeight = h - kMargin;
  return true;
}
constexpr int kTimerMs = 16;

double cpu_us() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

// Nearest-rank percentile of sorted values.
double percentile(const std::vector<double> &sorted, double p) {
  if (sorted.empty()) return 0;
  size_t rank = static_cast<size_t>(std::ceil(p * sorted.size()));
  return sorted[std::min(sorted.size(), std::max<size_t>(rank, 1)) - 1];
}

// A 24-bit BMP of smooth gradients with a fine texture, like a photograph.
bool write_picture(const std::string &path) {
  std::string out = mirotest::bmp_bytes(mirotest::make_picture(pictureWidth, pictureHeight, [](int x, int y) {
    return RGB(((x ^ y) & 31) * 4 + 64, y * 255 / pictureHeight, x * 255 / pictureWidth);
  }));
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(out.data(), 1, out.size(), f) == out.size();
  return fclose(f) == 0 && ok;
}

// One memcpy of `bytes`, the median of 31.
double memcpy_us(size_t bytes) {
  std::vector<uint8_t> from(bytes, 0x5a), to(bytes, 0);
  std::vector<double> times;
  for (int i = 0; i < 31; ++i) {
    double t0 = cpu_us();
    memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
    times.push_back(cpu_us() - t0);
    from[i] = static_cast<uint8_t>(to[i + 1]);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

struct Result {
  std::string name;
  int appear = 0, wait = 0, disappear = 0;
  double setup_us = 0, p50 = 0, p99 = 0, max = 0;
  bool completed = false;
};

// One showing of the list's only picture with effect `row`, ticked and counted
// down the way the saver window does.
Result run_effect(HWND hwnd, HDC hdc, uint16_t row, const std::string &picture) {
  Result r;
  r.name = effect[row].name;
  IMAGE image{};
  snprintf(image.fileName, sizeof image.fileName, "%s", picture.c_str());
  image.duration = 1;
  image.effectIndex = row;
  image.flags = PLACE_CENTRE;
  if (BlockHandle) GlobalFree(BlockHandle);
  BlockHandle = 0;
  imageindex = 0;
  if (!InsertImageBlock(&image, -1)) return r;
  memset(&status, 0, sizeof status);
  currentimage = 0;
  currenteffect = -1;
  PatBlt(hdc, 0, 0, screenWidth, screenHeight, BLACKNESS);

  std::vector<double> ticks;
  // The one-second countdown, its timer taken as started when the Wait phase
  // begins, so that one second of display time is a whole second of ticks.
  int64_t waited = 0;
  for (int n = 0; n < 100000; ++n) {
    uint16_t phase = currenteffect == -1 ? PHASE_SETUP : status.phase;
    double t0 = cpu_us();
    HandleOnceCell(hwnd, hdc);
    double spent = cpu_us() - t0;
    if (phase == PHASE_SETUP) {
      r.setup_us = spent;
      if (currenteffect == -1) break;  // could not be shown
    } else {
      ticks.push_back(spent);
      if (phase == PHASE_APPEAR) r.appear++;
      if (phase == PHASE_WAIT) r.wait++;
      if (phase == PHASE_DISAPPEAR) r.disappear++;
    }
    plat::clock_advance_ms(kTimerMs);
    if (currenteffect != -1 && status.phase == PHASE_WAIT) {
      waited += kTimerMs;
      if (waited / 1000 != (waited - kTimerMs) / 1000 && status.seconds > 0) status.seconds--;
    }
    if (phase != PHASE_SETUP && currenteffect == -1) {
      r.completed = phase == PHASE_DISAPPEAR;
      break;
    }
  }
  std::sort(ticks.begin(), ticks.end());
  r.p50 = percentile(ticks, 0.50);
  r.p99 = percentile(ticks, 0.99);
  r.max = ticks.empty() ? 0 : ticks.back();
  return r;
}

}  // namespace

int main(int argc, char **argv) {
  bool json = false;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--json") == 0) {
      json = true;
    } else if (strcmp(argv[i], "--screen") == 0 && i + 1 < argc && parse_screen(argv[i + 1])) {
      ++i;
    } else {
      fprintf(stderr, "usage: %s [--json] [--screen WxH]  (W and H from %d to %d; default 1920x1080)\n", argv[0],
              kMargin + 1, kMaxScreen);
      return 2;
    }
  }

  char dir[] = "/tmp/mirovane-ticks-XXXXXX";
  if (!mkdtemp(dir)) {
    perror("mkdtemp");
    return 1;
  }
  plat::settings().headless = true;
  plat::settings().screen_width = screenWidth;
  plat::settings().screen_height = screenHeight;
  plat::settings().depth = 24;
  plat::settings().timer_ms = kTimerMs;
  plat::settings().windows_dir = dir;
  plat::clock_set_virtual(857484309);
  plat::gdi::reset_display();
  hMainInstance = plat::program_instance();

  // The format libraries sit in the directory above this program's.
  char self[MAX_PATH] = {0};
  GetModuleFileName(plat::program_instance(), self, sizeof self);
  std::string libraries = std::filesystem::path(self).parent_path().parent_path().string();
  snprintf(LibraryPath, sizeof LibraryPath, "%s/", libraries.c_str());

  const std::string picture = std::string(dir) + "/picture.bmp";
  HWND hwnd = nullptr;
  HDC hdc = nullptr;
  if (!write_picture(picture) || !(hwnd = mirotest::make_popup(screenWidth, screenHeight)) || !(hdc = GetDC(hwnd))) {
    fprintf(stderr, "cannot set the show up\n");
    return 1;
  }

  const double copy_us = memcpy_us(static_cast<size_t>(screenWidth) * screenHeight * 4);
  const double picture_copy_us = memcpy_us(static_cast<size_t>(pictureWidth) * pictureHeight * 4);
  std::vector<Result> results;
  for (uint16_t row = 0; row < GetMaxEffect(); ++row) {
    // Rows still running None's operations are None; Random Effect runs the others.
    bool own = effect[row].Setup != SetupNone || strcmp(effect[row].name, "None") == 0;
    if (!own || strcmp(effect[row].name, "Random Effect") == 0) continue;
    results.push_back(run_effect(hwnd, hdc, row, picture));
  }

  ReleaseDC(hwnd, hdc);
  mirotest::destroy_popup(hwnd);
  if (BlockHandle) GlobalFree(BlockHandle);
  BlockHandle = 0;
  std::filesystem::remove_all(dir);

  bool all_completed = true;
  for (const Result &r : results) all_completed = all_completed && r.completed;
  constexpr double kWipeGoal = 1.5;  // times one memcpy of the picture
  if (json) {
    printf("{\"memcpy_us\": %.1f, \"picture_memcpy_us\": %.1f, \"effects\": [", copy_us, picture_copy_us);
    for (size_t i = 0; i < results.size(); ++i) {
      const Result &r = results[i];
      printf("%s{\"name\": \"%s\", \"appear_ticks\": %d, \"wait_ticks\": %d, \"disappear_ticks\": %d, "
             "\"p50_us\": %.1f, \"p99_us\": %.1f, \"max_us\": %.1f, \"setup_us\": %.1f}",
             i ? ", " : "", r.name.c_str(), r.appear, r.wait, r.disappear, r.p50, r.p99, r.max, r.setup_us);
    }
    printf("]}\n");
  } else {
    printf("memcpy of a %d x %d 32-bit screen: %.1f us; of the %d x %d picture: %.1f us\n", screenWidth,
           screenHeight, copy_us, pictureWidth, pictureHeight, picture_copy_us);
    printf("%-22s %7s %5s %10s %9s %9s %9s %11s\n", "effect", "appear", "wait", "disappear", "p50 us", "p99 us",
           "max us", "setup us");
    for (const Result &r : results)
      printf("%-22s %7d %5d %10d %9.1f %9.1f %9.1f %11.1f%s\n", r.name.c_str(), r.appear, r.wait, r.disappear, r.p50,
             r.p99, r.max, r.setup_us, r.completed ? "" : "  (not shown)");
    for (const Result &r : results)
      if (r.name.rfind("Wipe", 0) == 0)
        printf("goal: %s p99 %.1f us = %.2f x the picture's memcpy (at most %.1f): %s\n", r.name.c_str(), r.p99,
               r.p99 / picture_copy_us, kWipeGoal, r.p99 <= kWipeGoal * picture_copy_us ? "met" : "NOT MET");
  }
  return all_completed ? 0 : 1;
}
