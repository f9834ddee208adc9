// The dialog tests' fixture.
#include "tests/user/dialog_fixture.h"

#include "platform/core/handles.h"
#include "tests/support/dialog_template.h"

#include <cstring>

namespace usertest {
namespace {


// Dialog procedure given to CreateDialog by open. It records commands and colour requests, and
// answers WM_INITDIALOG with init_answer.
LRESULT record(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // A procedure that answers FALSE puts the focus where it wants it.
    if (!init_answer) SetFocus(GetDlgItem(dlg, kBeta));
    return init_answer;
  }
  // The id goes through short, so 0xFFFF is recorded as -1. The notification code is the high word
  // of lParam.
  if (message == WM_COMMAND) commands().push_back(Command{static_cast<short>(LOWORD(wParam)), HIWORD(lParam)});
  if (message == WM_CTLCOLOR)
    colour_requests().push_back({plat::to_handle<HWND>(LOWORD(lParam)), static_cast<int>(HIWORD(lParam))});
  return 0;
}

}  // namespace

// SetUp sets this back to TRUE before every test.
LRESULT init_answer = TRUE;

// A function-local static exists on first use and lasts across tests, so SetUp clears it.
std::vector<Command> &commands() {
  static std::vector<Command> c;
  return c;
}

std::vector<std::pair<HWND, int>> &colour_requests() {
  static std::vector<std::pair<HWND, int>> c;
  return c;
}

void DialogTest::SetUp() {
  UserTest::SetUp();
  program_ = plat::current_module_resources();
  // The program's own rows come first, so its templates can still be found beside TESTDLG.
  rows_.assign(program_.rows, program_.rows + program_.count);
  rows_.push_back(plat::ModuleResource{5, "TESTDLG", 0, reinterpret_cast<const unsigned char *>(kTestDialogTemplate),
                                       sizeof(kTestDialogTemplate) - 1});
  plat::register_module_resources(rows_.data(), rows_.size());
  commands().clear();
  colour_requests().clear();
  init_answer = TRUE;
}

void DialogTest::TearDown() {
  // IsWindow guards the case where a test has already destroyed the dialog.
  if (dlg_ && IsWindow(dlg_)) DestroyWindow(dlg_);
  // The program's own table is registered again, without TESTDLG.
  plat::register_module_resources(program_.rows, program_.count);
  UserTest::TearDown();
}

HWND DialogTest::open(const char *name) {
  dlg_ = CreateDialog(nullptr, name, nullptr, record);
  if (!dlg_) return nullptr;
  ShowWindow(dlg_, SW_SHOWNORMAL);
  UpdateWindow(dlg_);
  run();
  return dlg_;
}

void DialogTest::run() {
  MSG m;
  // IsDialogMessage gets each message first. Only messages it does not handle are translated and
  // dispatched.
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
    if (!IsDialogMessage(dlg_, &m)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
}

void DialogTest::key(int vk, int ch, bool shift, bool alt) {
  // The modifiers go down before the key and come up after it, in reverse order.
  if (shift) plat::user::input_key(VK_SHIFT, true, 0);
  if (alt) plat::user::input_key(VK_MENU, true, 0);
  plat::user::input_key(vk, true, ch);
  plat::user::input_key(vk, false, 0);
  if (alt) plat::user::input_key(VK_MENU, false, 0);
  if (shift) plat::user::input_key(VK_SHIFT, false, 0);
  run();
}

void DialogTest::type(const std::string &text) {
  // Each byte is sent as a VK_PACKET character. The unsigned cast keeps bytes above 127 from
  // turning negative.
  for (char c : text) key(VK_PACKET, static_cast<unsigned char>(c));
}

void DialogTest::click(int id, int x, int y, bool shift) {
  HWND c = GetDlgItem(dlg_, id);
  RECT r;
  GetWindowRect(c, &r);
  // x and y are offsets from the window rectangle's top left, and negative means centre. Example:
  // left 100, right 200, x -1 gives 150, and x 5 gives 105.
  POINT p{x < 0 ? (r.left + r.right) / 2 : r.left + x, y < 0 ? (r.top + r.bottom) / 2 : r.top + y};
  if (shift) plat::user::input_key(VK_SHIFT, true, 0);
  plat::user::input_mouse_move(p.x, p.y);
  plat::user::input_button(0, true, p.x, p.y);
  plat::user::input_button(0, false, p.x, p.y);
  if (shift) plat::user::input_key(VK_SHIFT, false, 0);
  run();
}

std::string DialogTest::text(int id) {
  char buffer[256];
  // Text longer than 255 characters comes back cut short.
  GetDlgItemText(dlg_, id, buffer, sizeof(buffer));
  return buffer;
}

}  // namespace usertest
