// Pictures and sounds made in code, and the show window the show and effect tests
// run in.
#include "tests/show/show_fixture.h"

#include <cstring>

#include "config/configfile.h"
#include "effects/effect.h"
#include "platform/core/clock.h"
#include "platform/core/settings.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/internal.h"
#include "platform/kernel/kernel.h"
#include "platform/mmsystem/audio.h"
#include "shell/scrnsave.h"
#include "show/imagelist.h"
#include "tests/support/popup.h"
#include "tests/support/support.h"

namespace showtest {
namespace {

void put16(std::string &out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string &out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

}  // namespace

Picture make_picture(int width, int height, const std::function<COLORREF(int x, int y)> &colour) {
  Picture p;
  p.width = width;
  p.height = height;
  p.bits = 24;
  p.pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.pixels[static_cast<size_t>(y) * width + x] = colour(x, y);
  return p;
}

COLORREF ramp_colour(int x, int y) {
  return RGB(x & 0xFF, y & 0xFF, 0x80 | ((x >> 8) & 7) << 3 | ((y >> 8) & 7));
}

Picture ramp_picture(int width, int height) { return make_picture(width, height, ramp_colour); }

Picture paletted_picture(int width, int height, int bits, const std::vector<COLORREF> &palette) {
  Picture p;
  p.width = width;
  p.height = height;
  p.bits = bits;
  p.palette = palette;
  p.pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint32_t>((x + y) % palette.size());
  return p;
}

std::string bmp_bytes(const Picture &p) {
  const uint32_t colours = p.bits == 24 ? 0 : 1u << p.bits;
  const uint32_t stride = ((p.width * p.bits + 31) / 32) * 4;
  const uint32_t offset = 14 + 40 + 4 * colours;
  const uint32_t size = offset + stride * p.height;
  std::string out;
  out += "BM";
  put32(out, size);
  put32(out, 0);
  put32(out, offset);
  put32(out, 40);
  put32(out, p.width);
  put32(out, p.height);
  put16(out, 1);
  put16(out, p.bits);
  put32(out, 0);
  put32(out, stride * p.height);
  put32(out, 2835);
  put32(out, 2835);
  put32(out, colours);
  put32(out, 0);
  for (uint32_t i = 0; i < colours; ++i) {
    COLORREF c = i < p.palette.size() ? p.palette[i] : 0;
    out += static_cast<char>(GetBValue(c));
    out += static_cast<char>(GetGValue(c));
    out += static_cast<char>(GetRValue(c));
    out += '\0';
  }
  for (int y = p.height - 1; y >= 0; --y) {
    std::string row(stride, '\0');
    for (int x = 0; x < p.width; ++x) {
      uint32_t v = p.at(x, y);
      switch (p.bits) {
        case 24:
          row[3 * x] = static_cast<char>(GetBValue(v));
          row[3 * x + 1] = static_cast<char>(GetGValue(v));
          row[3 * x + 2] = static_cast<char>(GetRValue(v));
          break;
        case 8: row[x] = static_cast<char>(v); break;
        case 4: row[x / 2] = static_cast<char>(row[x / 2] | (x % 2 ? v : v << 4)); break;
        case 1:
          if (v) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
          break;
      }
    }
    out += row;
  }
  return out;
}

std::string write_file(const std::string &name, const std::string &bytes) {
  std::string path = mirotest::windows_dir() + "/" + name;
  mirotest::write_file(path, bytes);
  return path;
}

std::string write_picture(const std::string &name, const Picture &picture) {
  return write_file(name, bmp_bytes(picture));
}

std::string wave_bytes(int rate, int samples, uint8_t seed) {
  std::string out = "RIFF";
  put32(out, 36 + samples);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);
  put16(out, 1);
  put32(out, rate);
  put32(out, rate);
  put16(out, 1);
  put16(out, 8);
  out += "data";
  put32(out, samples);
  for (int i = 0; i < samples; ++i) out += static_cast<char>(128 + ((i * 7 + seed) % 64) - 32);
  return out;
}

void ShowTest::SetUp() {
  saved_depth_ = plat::settings().depth;
  saved_width_ = plat::settings().screen_width;
  saved_height_ = plat::settings().screen_height;
  plat::clock_set_virtual(857484309);  // Tue Mar  4 14:05:09 1997 UTC
  plat::audio::clear_events();
  hMainInstance = plat::program_instance();
  LibraryPath[0] = 0;
}

void ShowTest::open_show(int depth, int width, int height) {
  close_window();
  plat::settings().depth = depth;
  plat::settings().screen_width = width;
  plat::settings().screen_height = height;
  plat::gdi::reset_display();
  hwnd_ = mirotest::make_popup(width, height);
  ASSERT_NE(hwnd_, nullptr);
  hdc_ = GetDC(hwnd_);
  ASSERT_NE(hdc_, nullptr);
  width_ = width;
  height_ = height;
  open_ = true;
  elapsed_ms_ = 0;
  // What the saver window's creation sets.
  memset(&status, 0, sizeof status);
  currentimage = 0;
  currenteffect = -1;
  previous_left = static_cast<int16_t>(width / 2);
  previous_top = static_cast<int16_t>(height / 2);
}

void ShowTest::close_show() {
  if (status.phase != PHASE_SETUP && currenteffect != -1) effect[status.effectIndex].Close(&status);
  DestroyStatus(&status);
  currenteffect = -1;
}

void ShowTest::clear_list() {
  if (BlockHandle) GlobalFree(BlockHandle);
  BlockHandle = 0;
  imageindex = 0;
  currentimage = 0;
}

void ShowTest::close_window() {
  if (!open_) return;
  ReleaseDC(hwnd_, hdc_);
  mirotest::destroy_popup(hwnd_);
  open_ = false;
}

void ShowTest::TearDown() {
  close_show();
  clear_list();
  close_window();
  plat::settings().depth = saved_depth_;
  plat::settings().screen_width = saved_width_;
  plat::settings().screen_height = saved_height_;
  plat::gdi::reset_display();
  plat::audio::clear_events();
  LibraryPath[0] = 0;
  plat::clock_set_real();
}

void ShowTest::add_picture(const std::string &path, uint16_t effectIndex, uint16_t duration, uint32_t flags,
                           const std::string &sound) {
  IMAGE image{};
  snprintf(image.fileName, sizeof image.fileName, "%s", path.c_str());
  snprintf(image.soundFile, sizeof image.soundFile, "%s", sound.c_str());
  image.duration = duration;
  image.effectIndex = effectIndex;
  image.flags = flags;
  ASSERT_TRUE(InsertImageBlock(&image, -1));
}

void ShowTest::tick() {
  HandleOnceCell(hwnd_, hdc_);
  plat::clock_advance_ms(16);
  elapsed_ms_ += 16;
  // The saver window's one-second timer counts the display time down.
  if (elapsed_ms_ / 1000 != (elapsed_ms_ - 16) / 1000 && status.phase == PHASE_WAIT && status.seconds > 0)
    status.seconds--;
}

void ShowTest::ticks(int n) {
  for (int i = 0; i < n; ++i) tick();
}

Showing ShowTest::run_showing(int limit) {
  Showing r;
  tick();
  r.setup = 1;
  r.left = previous_left;
  r.top = previous_top;
  if (currenteffect != -1) {
    r.left = status.left;
    r.top = status.top;
    if (const BITMAPINFOHEADER *bi = static_cast<const BITMAPINFOHEADER *>(GlobalLock(status.hImage))) {
      r.width = bi->biWidth;
      GlobalUnlock(status.hImage);
    }
  }
  if (currenteffect == -1) {
    r.given_up = true;
    return r;
  }
  for (int i = 0; i < limit && currenteffect != -1; ++i) {
    uint16_t phase = status.phase;
    tick();
    switch (phase) {
      case PHASE_APPEAR: r.appear++; break;
      case PHASE_WAIT: r.wait++; break;
      case PHASE_DISAPPEAR: r.disappear++; break;
    }
    if (currenteffect == -1 && phase != PHASE_DISAPPEAR) r.given_up = true;
  }
  return r;
}

plat::gdi::Surface &ShowTest::surface() const { return *plat::gdi::window_surface(hwnd_); }

COLORREF ShowTest::at(int x, int y) const {
  const plat::gdi::Surface &s = surface();
  return plat::gdi::pixel_colour(s.format, s.pixel(x, y));
}

std::vector<std::string> ShowTest::rows(int x0, int y0, int x1, int y1) const {
  std::vector<std::string> out;
  for (int y = y0; y <= y1; ++y) {
    std::string row;
    for (int x = x0; x <= x1; ++x) row += at(x, y) == 0 ? '.' : '#';
    out.push_back(row);
  }
  return out;
}

}  // namespace showtest
