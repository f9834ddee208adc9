// The window manager tests' fixture.
#include "tests/user/user_fixture.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace usertest {

// A function-local static, so all tests and the recording procedure share one log; SetUp clears
// it.
std::vector<Seen> &log() {
  static std::vector<Seen> l;
  return l;
}

std::vector<UINT> messages() {
  std::vector<UINT> out;
  for (const Seen &s : log()) out.push_back(s.message);
  return out;
}

// Forwards to DefWindowProc after logging, so default handling such as WM_CLOSE destroying the
// window still takes place.
LRESULT CALLBACK_record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  log().push_back(Seen{hwnd, message, wParam, lParam});
  return DefWindowProc(hwnd, message, wParam, lParam);
}

void UserTest::SetUp() {
  // Saved so TearDown can restore it; the settings change before the display is reset and the
  // backend installed, so those see 320 by 200 at depth 24 and timers at 16 ms.
  saved_ = plat::settings();
  plat::settings().screen_width = 320;
  plat::settings().screen_height = 200;
  plat::settings().timer_ms = 16;
  plat::settings().depth = 24;
  plat::gdi::reset_display();
  plat::backend::install(plat::backend::make_headless(plat::backend::HeadlessOptions{}));
  plat::user::reset_queue();
  // A cursor is set so that cursor_visible starts true.
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  log().clear();
  WNDCLASS wc{};
  wc.lpfnWndProc = CALLBACK_record;
  // The white class brush is what the window tests expect erased pixels to be.
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kClass;
  ASSERT_NE(RegisterClass(&wc), 0);
}

void UserTest::TearDown() {
  // Remaining windows go first, since a class cannot be unregistered while windows of it live.
  for (HWND h : plat::user::top_level_windows()) DestroyWindow(h);
  UnregisterClass(kClass, nullptr);
  plat::user::reset_queue();
  plat::backend::uninstall();
  plat::settings() = saved_;
  plat::gdi::reset_display();
}

void UserTest::use_headless(plat::backend::HeadlessOptions options) {
  plat::backend::install(plat::backend::make_headless(options));
}

HWND UserTest::popup(int x, int y, int w, int h, DWORD style) {
  return CreateWindow(kClass, "test", style, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
}

// The result of GetMessage is ignored, so a WM_QUIT is still translated, dispatched and returned.
MSG UserTest::pump() {
  MSG m{};
  GetMessage(&m, nullptr, 0, 0);
  TranslateMessage(&m);
  DispatchMessage(&m);
  return m;
}

void UserTest::drain() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

}  // namespace usertest
