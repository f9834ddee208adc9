// The shell tests' fixture.
#include "tests/shell/shell_fixture.h"

#include <cstring>

#include "config/configfile.h"
#include "platform/backend/backend.h"
#include "platform/core/clock.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/internal.h"
#include "platform/kernel/kernel.h"
#include "platform/mmsystem/audio.h"
#include "platform/user/internal.h"
#include "shell/scrnsave.h"
#include "show/imagelist.h"
#include "tests/support/support.h"

namespace shelltest {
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

void ShellTest::SetUp() {
  saved_ = plat::settings();
  plat::settings().screen_width = kScreenWidth;
  plat::settings().screen_height = kScreenHeight;
  plat::settings().depth = 24;
  plat::settings().timer_ms = 16;
  plat::gdi::reset_display();
  plat::backend::install(plat::backend::make_headless(plat::backend::HeadlessOptions{}));
  plat::user::reset_queue();
  plat::audio::clear_events();
  ptLastCursor = POINT{-1, -1};
  bCheckingPassword = 0;
  hMainWindow = 0;
  bPassword = 0;
}

void ShellTest::TearDown() {
  for (HWND h : plat::user::top_level_windows()) DestroyWindow(h);
  if (class_registered_) UnregisterClass("WindowsScreenSaverClass", nullptr);
  // The picture list lives as long as the program; a test ends the program.
  if (BlockHandle) GlobalFree(BlockHandle);
  BlockHandle = 0;
  imageindex = 0;
  plat::user::reset_queue();
  plat::backend::uninstall();
  plat::settings() = saved_;
  plat::gdi::reset_display();
}

std::string ShellTest::write_picture(const std::string &name, int w, int h, COLORREF colour) {
  const uint32_t stride = ((w * 24 + 31) / 32) * 4;
  std::string out = "BM";
  put32(out, 54 + stride * h);
  put32(out, 0);
  put32(out, 54);
  put32(out, 40);
  put32(out, w);
  put32(out, h);
  put16(out, 1);
  put16(out, 24);
  put32(out, 0);
  put32(out, stride * h);
  put32(out, 2835);
  put32(out, 2835);
  put32(out, 0);
  put32(out, 0);
  std::string row(stride, '\0');
  for (int x = 0; x < w; ++x) {
    row[3 * x] = static_cast<char>(GetBValue(colour));
    row[3 * x + 1] = static_cast<char>(GetGValue(colour));
    row[3 * x + 2] = static_cast<char>(GetRValue(colour));
  }
  for (int y = 0; y < h; ++y) out += row;
  std::string path = mirotest::windows_dir() + "/" + name;
  mirotest::write_file(path, out);
  return path;
}

std::string ShellTest::write_cue(const std::string &name) {
  const uint32_t samples = 4410;  // 0.4 s at 11025 Hz
  std::string out = "RIFF";
  put32(out, 36 + samples);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);
  put16(out, 1);
  put32(out, 11025);
  put32(out, 11025);
  put16(out, 1);
  put16(out, 8);
  out += "data";
  put32(out, samples);
  for (uint32_t i = 0; i < samples; ++i) out += static_cast<char>(128 + ((i / 10) % 2 ? 40 : -40));
  std::string path = mirotest::windows_dir() + "/" + name;
  mirotest::write_file(path, out);
  return path;
}

void ShellTest::write_list(const std::vector<std::string> &images) {
  std::string text = "[Mirovane]\r\n";
  for (const std::string &i : images) text += "Image=" + i + "\r\n";
  mirotest::write_file(mirotest::windows_dir() + "/MIROVANE.INI", text);
}

void ShellTest::protect_with_password() {
  WritePrivateProfileString("Screen Saver.Mirovane", "PWProtected", "1", "CONTROL.INI");
  WritePrivateProfileString("ScreenSaver", "Password", "SECRET", "CONTROL.INI");
}

int ShellTest::run_winmain(const char *command_line, const std::string &script, int64_t run_ms,
                           HINSTANCE previous) {
  plat::backend::HeadlessOptions o;
  std::string error;
  EXPECT_TRUE(plat::backend::parse_input_script(script, &o.input, &error)) << error;
  o.run_ms = run_ms;
  plat::backend::install(plat::backend::make_headless(o));
  std::string line = command_line;
  const int64_t start = plat::clock_ms();
  int code = WINMAIN(plat::program_instance(), previous, line.data(), SW_SHOWNORMAL);
  ran_ms_ = plat::clock_ms() - start;
  return code;
}

HWND ShellTest::open_saver() {
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = SCREENSAVERPROC;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = "WindowsScreenSaverClass";
  class_registered_ = RegisterClass(&wc) != 0;
  EXPECT_TRUE(class_registered_);
  hMainWindow = CreateWindow("WindowsScreenSaverClass", szAppName, WS_POPUP | WS_VISIBLE, 0, 0,
                             GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                             plat::program_instance(), nullptr);
  return hMainWindow;
}

bool ShellTest::pump_until(const std::function<bool()> &done, int limit) {
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    MSG m;
    if (!GetMessage(&m, nullptr, 0, 0)) return done();
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  return false;
}

}  // namespace shelltest
