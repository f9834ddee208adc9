// The dialog tests' fixture.
#include "tests/user/dialog_fixture.h"

#include "platform/core/handles.h"

#include <cstring>

namespace usertest {
namespace {

const char kTestTemplate[] = R"(# Every kind of control the dialogs use, for the tests.
style   WS_POPUP WS_CAPTION DS_MODALFRAME
caption "Test"
font    8 "MS Sans Serif"
rect    4 4 220 150
control STATIC   -1 "&Name:" 8 8 36 8 SS_LEFT WS_GROUP
control EDIT     10 "" 46 6 100 12 ES_AUTOHSCROLL WS_BORDER WS_TABSTOP WS_GROUP
control BUTTON   11 "&Sound" 8 24 60 12 BS_AUTOCHECKBOX WS_TABSTOP WS_GROUP
control BUTTON   12 "&Alpha" 8 40 40 14 BS_PUSHBUTTON WS_TABSTOP WS_GROUP
control BUTTON   13 "&Beta" 52 40 40 14 BS_PUSHBUTTON
control BUTTON   14 "&Gamma" 96 40 40 14 BS_PUSHBUTTON WS_DISABLED
control LISTBOX  15 "" 8 60 80 40 LBS_NOTIFY WS_BORDER WS_VSCROLL WS_TABSTOP WS_GROUP
control EDIT     16 "" 96 60 60 12 ES_PASSWORD ES_AUTOHSCROLL WS_BORDER WS_GROUP
control EDIT     17 "" 96 76 60 12 ES_AUTOHSCROLL WS_BORDER WS_GROUP
control EDIT     18 "" 96 92 30 12 ES_LOWERCASE WS_BORDER WS_GROUP
control COMBOBOX 19 "" 8 106 80 40 CBS_DROPDOWNLIST WS_VSCROLL WS_TABSTOP WS_GROUP
control BUTTON   1  "&OK" 170 100 40 14 BS_DEFPUSHBUTTON WS_TABSTOP WS_GROUP
control BUTTON   2  "&Cancel" 170 120 40 14 BS_PUSHBUTTON WS_TABSTOP
)";

LRESULT record(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // A procedure that answers FALSE puts the focus where it wants it.
    if (!init_answer) SetFocus(GetDlgItem(dlg, kBeta));
    return init_answer;
  }
  if (message == WM_COMMAND) commands().push_back(Command{static_cast<short>(LOWORD(wParam)), HIWORD(lParam)});
  if (message == WM_CTLCOLOR)
    colour_requests().push_back({plat::to_handle<HWND>(LOWORD(lParam)), static_cast<int>(HIWORD(lParam))});
  return 0;
}

}  // namespace

LRESULT init_answer = TRUE;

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
  rows_.assign(program_.rows, program_.rows + program_.count);
  rows_.push_back(plat::ModuleResource{5, "TESTDLG", 0, reinterpret_cast<const unsigned char *>(kTestTemplate),
                                       sizeof(kTestTemplate) - 1});
  plat::register_module_resources(rows_.data(), rows_.size());
  commands().clear();
  colour_requests().clear();
  init_answer = TRUE;
}

void DialogTest::TearDown() {
  if (dlg_ && IsWindow(dlg_)) DestroyWindow(dlg_);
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
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
    if (!IsDialogMessage(dlg_, &m)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
}

void DialogTest::key(int vk, int ch, bool shift, bool alt) {
  if (shift) plat::user::input_key(VK_SHIFT, true, 0);
  if (alt) plat::user::input_key(VK_MENU, true, 0);
  plat::user::input_key(vk, true, ch);
  plat::user::input_key(vk, false, 0);
  if (alt) plat::user::input_key(VK_MENU, false, 0);
  if (shift) plat::user::input_key(VK_SHIFT, false, 0);
  run();
}

void DialogTest::type(const std::string &text) {
  for (char c : text) key(VK_PACKET, static_cast<unsigned char>(c));
}

void DialogTest::click(int id, int x, int y, bool shift) {
  HWND c = GetDlgItem(dlg_, id);
  RECT r;
  GetWindowRect(c, &r);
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
  GetDlgItemText(dlg_, id, buffer, sizeof(buffer));
  return buffer;
}

}  // namespace usertest
