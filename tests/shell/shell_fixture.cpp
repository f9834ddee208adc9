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
#include "tests/support/pictures.h"
#include "tests/support/support.h"

namespace shelltest {
// Saves the platform settings for TearDown to restore, then forces a 160x120, 24-bit screen with
// 16 ms timers, a fresh display, a headless backend without a script, an empty queue and no
// recorded audio.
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
  // Shell globals go back to their start values; a cursor record of (-1,-1) makes the watch's
  // first move only record.
  ptLastCursor = POINT{-1, -1};
  bCheckingPassword = 0;
  hMainWindow = 0;
  bPassword = 0;
}

void ShellTest::TearDown() {
  // Windows are destroyed before the backend is uninstalled and the settings are restored, so
  // their destruction still runs on this test's platform.
  for (HWND h : plat::user::top_level_windows()) DestroyWindow(h);
  // Unregistered only when open_saver registered the class in this test.
  if (class_registered_) UnregisterClass("WindowsScreenSaverClass", nullptr);
  // The picture list lives as long as the program; a test ends the program.
  if (BlockHandle) GlobalFree(BlockHandle);
  // Cleared together with imageindex, so the next test loads its picture list afresh.
  BlockHandle = 0;
  imageindex = 0;
  plat::user::reset_queue();
  plat::backend::uninstall();
  plat::settings() = saved_;
  plat::gdi::reset_display();
}

std::string ShellTest::write_picture(const std::string &name, int w, int h, COLORREF colour) {
  std::string path = mirotest::windows_dir() + "/" + name;
  // Every pixel gets the same colour.
  mirotest::write_file(path, mirotest::bmp_bytes(mirotest::make_picture(w, h, [=](int, int) { return colour; })));
  return path;
}

std::string ShellTest::write_cue(const std::string &name) {
  std::string path = mirotest::windows_dir() + "/" + name;
  mirotest::write_file(path, mirotest::wave_bytes(11025, 4410));  // 0.4 s
  return path;
}

void ShellTest::write_list(const std::vector<std::string> &images) {
  std::string text = "[Mirovane]\r\n";
  // Each entry becomes one Image= line, in the order given, with CRLF endings.
  for (const std::string &i : images) text += "Image=" + i + "\r\n";
  mirotest::write_file(mirotest::windows_dir() + "/MIROVANE.INI", text);
}

void ShellTest::protect_with_password() {
  WritePrivateProfileString("Screen Saver.Mirovane", "PWProtected", "1", "CONTROL.INI");
  // The value is written as given, without going through ENCRYPT.
  WritePrivateProfileString("ScreenSaver", "Password", "SECRET", "CONTROL.INI");
}

int ShellTest::run_winmain(const char *command_line, const std::string &script, int64_t run_ms,
                           HINSTANCE previous) {
  plat::backend::HeadlessOptions o;
  std::string error;
  EXPECT_TRUE(plat::backend::parse_input_script(script, &o.input, &error)) << error;
  o.run_ms = run_ms;
  // Replaces the backend installed by SetUp with one that plays the parsed script and stops the
  // run after run_ms.
  plat::backend::install(plat::backend::make_headless(o));
  // A copy is made because WINMAIN takes a writable command line.
  std::string line = command_line;
  const int64_t start = plat::clock_ms();
  int code = WINMAIN(plat::program_instance(), previous, line.data(), SW_SHOWNORMAL);
  // Virtual time, from just before WINMAIN until it returns.
  ran_ms_ = plat::clock_ms() - start;
  return code;
}

HWND ShellTest::open_saver() {
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = SCREENSAVERPROC;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = "WindowsScreenSaverClass";
  // Remembered so that TearDown unregisters the class only when this call registered it.
  class_registered_ = RegisterClass(&wc) != 0;
  EXPECT_TRUE(class_registered_);
  // Full-screen size from the system metrics, 160x120 under this fixture; hMainWindow is set
  // because the shell's code reads it.
  hMainWindow = CreateWindow("WindowsScreenSaverClass", szAppName, WS_POPUP | WS_VISIBLE, 0, 0,
                             GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                             plat::program_instance(), nullptr);
  return hMainWindow;
}

bool ShellTest::pump_until(const std::function<bool()> &done, int limit) {
  for (int i = 0; i < limit; ++i) {
    // Checked before each message, so a condition that already holds dispatches nothing.
    if (done()) return true;
    MSG m;
    // After WM_QUIT no more messages come, so the answer is whatever done() says then.
    if (!GetMessage(&m, nullptr, 0, 0)) return done();
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  // The limit caps the messages dispatched, so a condition that never holds fails instead of
  // hanging.
  return false;
}

}  // namespace shelltest
