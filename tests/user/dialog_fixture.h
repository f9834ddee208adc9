// Shared by the dialog tests: templates of the tests' own beside the program's,
// a dialog procedure that records what it is told, and keyboard input fed
// through the dialog manager as a modeless dialog's loop would.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/internal.h"
#include "tests/user/user_fixture.h"

namespace usertest {

// Control ids of the template "TESTDLG".
enum : int {
  kName = 10,     // edit, labelled "&Name:"
  kSound = 11,    // auto check box "&Sound"
  kAlpha = 12,    // push buttons "&Alpha", "&Beta" and the disabled "&Gamma", one group
  kBeta = 13,
  kGamma = 14,
  kList = 15,     // list box, LBS_NOTIFY
  kSecret = 16,   // edit, ES_PASSWORD
  kPlain = 17,    // edit of the same size, to compare with
  kLower = 18,    // edit, ES_LOWERCASE, no ES_AUTOHSCROLL
  kCombo = 19,    // drop-down list
};

struct Command {
  int id;
  int code;
};

class DialogTest : public UserTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A modeless dialog of the template with the recording procedure, shown and painted.
  HWND open(const char *name = "TESTDLG");
  // Feeds every pending message through the dialog manager of `dlg_`.
  void run();
  // A key pressed and released (with Shift or Alt held when asked), then run.
  void key(int vk, int ch = 0, bool shift = false, bool alt = false);
  void type(const std::string &text);
  // A click at a point of a control's client area (its centre by default).
  void click(int id, int x = -1, int y = -1, bool shift = false);
  int focus_id() { return GetDlgCtrlID(GetFocus()); }
  std::string text(int id);

  HWND dlg_ = nullptr;
  plat::ResourceTable program_;
  std::vector<plat::ModuleResource> rows_;
};

// What the recording dialog procedure saw.
std::vector<Command> &commands();
std::vector<std::pair<HWND, int>> &colour_requests();  // the control and the kind
// What the recording procedure answers to WM_INITDIALOG.
extern LRESULT init_answer;

}  // namespace usertest
