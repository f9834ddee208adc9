// The dialog manager: templates to windows in pixels, WM_INITDIALOG and the
// focus, the keyboard of a dialog, the default button, WM_CTLCOLOR, and modal
// dialogs with their owner.
#include <set>

#include "platform/core/registry.h"
#include "platform/gdi/text.h"
#include "platform/user/dlgtemplate.h"
#include "tests/user/dialog_fixture.h"

using namespace usertest;

TEST(DialogTemplate, ReadsEveryPartOfATemplate) {
  plat::user::DialogTemplate t;
  std::string error;
  ASSERT_TRUE(plat::user::parse_dialog_template(
      "# comment\nstyle WS_POPUP WS_CAPTION\ncaption \"Say \"\"hi\"\"\"\nfont 8 \"MS Sans Serif\"\nrect 1 2 30 40\n"
      "control BUTTON -1 \"&OK\" 4 5 6 7 BS_DEFPUSHBUTTON WS_TABSTOP\r\n",
      &t, &error))
      << error;
  EXPECT_EQ(t.style, static_cast<uint32_t>(WS_POPUP | WS_CAPTION));
  EXPECT_EQ(t.caption, "Say \"hi\"");
  EXPECT_EQ(t.point_size, 8);
  EXPECT_EQ(t.face, "MS Sans Serif");
  EXPECT_EQ(t.cy, 40);
  ASSERT_EQ(t.items.size(), 1u);
  EXPECT_EQ(t.items[0].id, -1);
  EXPECT_EQ(t.items[0].text, "&OK");
  // The parser adds WS_CHILD and WS_VISIBLE to the styles a control lists.
  EXPECT_EQ(t.items[0].style, static_cast<uint32_t>(WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP));
}

TEST(DialogTemplate, NamesTheLineOfAnError) {
  struct Bad {
    const char *text;
    const char *error;
  } cases[] = {
      {"rect 1 2 3\n", "line 1: rect takes X Y CX CY"},
      {"rect 1 2 3 4\nstyle WS_BOGUS\n", "line 2: unknown style \"WS_BOGUS\""},
      {"rect 1 2 3 4\ncaption \"open\n", "line 2: a quoted text has no closing quote"},
      {"rect 1 2 3 4\ncontrol SLIDER 1 \"\" 1 2 3 4\n", "line 2: unknown control class \"SLIDER\""},
      {"caption \"x\"\n", "the template has no rect line"},
  };
  for (const Bad &b : cases) {
    plat::user::DialogTemplate t;
    std::string error;
    EXPECT_FALSE(plat::user::parse_dialog_template(b.text, &t, &error)) << b.text;
    EXPECT_EQ(error, b.error);
  }
}

TEST_F(DialogTest, DialogUnitsBecomePixelsFromTheFontsAverageCharacter) {
  ASSERT_NE(open(), nullptr);
  HFONT font = reinterpret_cast<HFONT>(SendMessage(dlg_, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  HDC dc = GetDC(dlg_);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(dlg_, dc);
  const int cx = tm.tmAveCharWidth, cy = tm.tmHeight;
  RECT client;
  GetClientRect(dlg_, &client);
  // Dialog units are scaled as x times the average character width over 4 and y times the height
  // over 8. Example: a width of 6 gives 220 * 6 / 4 = 330.
  EXPECT_EQ(client.right, 220 * cx / 4);
  EXPECT_EQ(client.bottom, 150 * cy / 8);
  RECT r{46, 6, 146, 18};
  // Scaled the same way, this rectangle must fall exactly on the name edit, measured from the
  // client origin.
  ASSERT_TRUE(MapDialogRect(dlg_, &r));
  RECT edit;
  GetWindowRect(GetDlgItem(dlg_, kName), &edit);
  POINT origin{0, 0};
  ClientToScreen(dlg_, &origin);
  EXPECT_EQ(edit.left - origin.x, r.left);
  EXPECT_EQ(edit.top - origin.y, r.top);
  EXPECT_EQ(edit.right - origin.x, r.right);
  EXPECT_EQ(edit.bottom - origin.y, r.bottom);
}

TEST_F(DialogTest, AMissingTemplateOrProcedureInstanceMakesNoDialog) {
  EXPECT_EQ(DialogBox(nullptr, "NOSUCHDIALOG", nullptr, nullptr), -1);
  EXPECT_EQ(MakeProcInstance(nullptr, nullptr), nullptr);
  // A failed DialogBox leaves no window behind.
  EXPECT_EQ(plat::live_count(plat::Kind::Window), 0u);
}

// kName is the template's first tab stop. After a FALSE answer, record puts the focus on kBeta.
TEST_F(DialogTest, InitDialogPutsTheFocusOnTheFirstTabStopUnlessAnsweredFalse) {
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(focus_id(), kName);
  DestroyWindow(dlg_);
  init_answer = FALSE;
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(focus_id(), kBeta);
}

namespace {

struct Keys {
  const char *name;
  int start;  // the control focused first
  std::vector<std::vector<int>> keys;  // {vk, shift, alt, ch}
  int focus;   // the control focused after
};

void PrintTo(const Keys &c, std::ostream *os) { *os << c.name; }

// Both are 1 because they fill positions 1 and 2 of a press, which MovesTheFocus reads as bools.
constexpr int kShift = 1, kAlt = 1;

const Keys kNavigation[] = {
    {"TabGoesToTheNextStop", kName, {{VK_TAB}}, kSound},
    {"TabSkipsControlsWithoutATabStop", kAlpha, {{VK_TAB}}, kList},
    {"TabFromTheLastStopWraps", IDCANCEL, {{VK_TAB}}, kName},
    {"ShiftTabGoesBack", kName, {{VK_TAB, kShift}}, IDCANCEL},
    {"ArrowsMoveWithinTheGroup", kAlpha, {{VK_RIGHT}}, kBeta},
    {"ArrowsSkipDisabledControlsAndWrap", kBeta, {{VK_RIGHT}}, kAlpha},
    {"ArrowsGoBackToo", kAlpha, {{VK_LEFT}}, kBeta},
    {"AltMnemonicOfALabelFocusesTheControlAfterIt", kSound, {{'N', 0, kAlt, 'n'}}, kName},
    {"BareMnemonicOutsideAnEdit", kAlpha, {{'N', 0, 0, 'n'}}, kName},
    {"MnemonicOfAPushButtonClicksWithoutMovingFocus", kSound, {{'B', 0, kAlt, 'b'}}, kSound},
};

class Navigation : public DialogTest, public ::testing::WithParamInterface<Keys> {};

}  // namespace

TEST_P(Navigation, MovesTheFocus) {
  const Keys &k = GetParam();
  ASSERT_NE(open(), nullptr);
  SetFocus(GetDlgItem(dlg_, k.start));
  for (const auto &press : k.keys)
    key(press[0], press.size() > 3 ? press[3] : 0, press.size() > 1 && press[1], press.size() > 2 && press[2]);
  EXPECT_EQ(focus_id(), k.focus);
}

INSTANTIATE_TEST_SUITE_P(Dialog, Navigation, ::testing::ValuesIn(kNavigation),
                         [](const ::testing::TestParamInfo<Keys> &i) { return std::string(i.param.name); });

TEST_F(DialogTest, EnterEscapeSpaceAndMnemonicsSendTheirCommands) {
  ASSERT_NE(open(), nullptr);
  key(VK_RETURN, '\r');  // focus in the edit: the default button
  key(VK_ESCAPE, 27);
  SetFocus(GetDlgItem(dlg_, kAlpha));
  key(VK_RETURN, '\r');  // a focused push button is pressed itself
  key(VK_SPACE, ' ');
  key('B', 'b', false, true);  // Alt+B
  key('G', 'g', false, true);  // Gamma is disabled: nothing
  SetFocus(GetDlgItem(dlg_, kName));
  key('B', 'b');  // in the edit, a letter is typed
  // Only BN_CLICKED entries are kept, so every expected pair has code 0. In order: Enter in the
  // edit presses the default IDOK, Escape gives IDCANCEL, Enter and Space on Alpha give Alpha
  // twice, and Alt+B gives Beta.
  std::vector<std::pair<int, int>> seen;
  for (const Command &c : commands())
    if (c.code == BN_CLICKED) seen.push_back({c.id, c.code});
  std::vector<std::pair<int, int>> want{{IDOK, 0}, {IDCANCEL, 0}, {kAlpha, 0}, {kAlpha, 0}, {kBeta, 0}};
  EXPECT_EQ(seen, want);
  EXPECT_EQ(text(kName), "b");
}

TEST_F(DialogTest, TheCheckBoxTogglesBySpaceMnemonicClickAndMessage) {
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(IsDlgButtonChecked(dlg_, kSound), 0u);
  SetFocus(GetDlgItem(dlg_, kSound));
  key(VK_SPACE, ' ');
  EXPECT_EQ(IsDlgButtonChecked(dlg_, kSound), 1u);
  key('S', 's', false, true);
  EXPECT_EQ(IsDlgButtonChecked(dlg_, kSound), 0u);
  click(kSound);
  EXPECT_EQ(IsDlgButtonChecked(dlg_, kSound), 1u);
  CheckDlgButton(dlg_, kSound, 0);
  EXPECT_EQ(IsDlgButtonChecked(dlg_, kSound), 0u);
  int clicked = 0;
  for (const Command &c : commands()) clicked += c.id == kSound && c.code == BN_CLICKED;
  // Space, Alt+S and the click each toggle and notify. CheckDlgButton toggles without notifying.
  EXPECT_EQ(clicked, 3) << "CheckDlgButton does not notify";
}

TEST_F(DialogTest, TheDefaultButtonFollowsTheFocus) {
  ASSERT_NE(open(), nullptr);
  // A button counts as default when its WM_GETDLGCODE answer has the DLGC_DEFPUSHBUTTON bit.
  auto def = [&](int id) { return (SendDlgItemMessage(dlg_, id, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0; };
  EXPECT_EQ(SendMessage(dlg_, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
  EXPECT_TRUE(def(IDOK));
  SetFocus(GetDlgItem(dlg_, kBeta));
  EXPECT_TRUE(def(kBeta));
  EXPECT_FALSE(def(IDOK));
  SetFocus(GetDlgItem(dlg_, kName));
  EXPECT_TRUE(def(IDOK));
  EXPECT_FALSE(def(kBeta));
  // The focus is in the edit, so Enter goes to the new default id, IDCANCEL.
  SendMessage(dlg_, DM_SETDEFID, IDCANCEL, 0);
  key(VK_RETURN, '\r');
  ASSERT_FALSE(commands().empty());
  EXPECT_EQ(commands().back().id, IDCANCEL);
}

TEST_F(DialogTest, EveryControlAsksForItsColoursBeforeItPaints) {
  ASSERT_NE(open(), nullptr);
  // Cleared after open, so only this repaint's requests are counted.
  colour_requests().clear();
  InvalidateRect(dlg_, nullptr, TRUE);
  UpdateWindow(dlg_);
  std::set<HWND> asked;
  bool dialog_asked = false;
  for (const auto &[window, kind] : colour_requests()) {
    asked.insert(window);
    dialog_asked |= window == dlg_ && kind == CTLCOLOR_DLG;
  }
  EXPECT_TRUE(dialog_asked);
  for (HWND c : plat::user::child_windows(dlg_)) EXPECT_TRUE(asked.count(c)) << GetDlgCtrlID(c);
  auto kind_of = [&](int id) {
    for (const auto &[window, kind] : colour_requests())
      if (window == GetDlgItem(dlg_, id)) return kind;
    return -1;
  };
  EXPECT_EQ(kind_of(kName), CTLCOLOR_EDIT);
  EXPECT_EQ(kind_of(kAlpha), CTLCOLOR_BTN);
  EXPECT_EQ(kind_of(kList), CTLCOLOR_LISTBOX);
}

TEST_F(DialogTest, EnumChildWindowsVisitsEveryControlAndStopsWhenAsked) {
  ASSERT_NE(open(), nullptr);
  std::vector<HWND> seen;
  EnumChildWindows(dlg_, [](HWND h, LPARAM l) -> BOOL {
    reinterpret_cast<std::vector<HWND> *>(l)->push_back(h);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen, plat::user::child_windows(dlg_));
  int calls = 0;
  // The callback returns FALSE on its third call, so the walk stops and EnumChildWindows answers
  // FALSE.
  EXPECT_FALSE(EnumChildWindows(dlg_, [](HWND, LPARAM l) -> BOOL { return ++*reinterpret_cast<int *>(l) < 3; },
                                reinterpret_cast<LPARAM>(&calls)));
  EXPECT_EQ(calls, 3);
}

namespace {

// Globals, because end_at_once can see the owner and report back only through them.
HWND modal_owner = nullptr;
bool owner_was_disabled = false;

LRESULT end_at_once(HWND dlg, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_ACTIVATE) return 0;
  if (message == WM_PAINT) {
    // Ends once it has shown itself.
    owner_was_disabled = !IsWindowEnabled(modal_owner);
    EndDialog(dlg, 7);
  }
  return 0;
}

}  // namespace

TEST_F(DialogTest, AModalDialogDisablesItsOwnerUntilItEnds) {
  modal_owner = popup(0, 0, 320, 200);
  owner_was_disabled = false;
  // DialogBox returns the value passed to EndDialog.
  EXPECT_EQ(DialogBox(nullptr, "TESTDLG", modal_owner, end_at_once), 7);
  EXPECT_TRUE(owner_was_disabled);
  EXPECT_TRUE(IsWindowEnabled(modal_owner));
  EXPECT_EQ(GetActiveWindow(), modal_owner);
  DestroyWindow(modal_owner);
}

namespace {

int subclassed = 0;
WNDPROC original = nullptr;

// Counts WM_CHAR and passes every message on, so the edit still works as before.
LRESULT counting(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_CHAR) ++subclassed;
  return original(h, m, w, l);
}

// Answers TRUE only to WM_INITDIALOG and 0 to everything else, so it records no commands.
LRESULT quiet(HWND, UINT m, WPARAM, LPARAM) { return m == WM_INITDIALOG; }

}  // namespace

TEST_F(DialogTest, ProceduresSitInPointerSizedSlots) {
  ASSERT_NE(open(), nullptr);
  HWND edit = GetDlgItem(dlg_, kName);
  original = reinterpret_cast<WNDPROC>(GetWindowLongPtr(edit, GWLP_WNDPROC));
  ASSERT_NE(original, nullptr);
  subclassed = 0;
  // SetWindowLongPtr answers with the procedure it replaces.
  EXPECT_EQ(SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(counting)),
            reinterpret_cast<LONG_PTR>(original));
  type("ab");
  EXPECT_EQ(subclassed, 2);
  EXPECT_EQ(text(kName), "ab");
  SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
  // The dialog's own procedure can be swapped: commands no longer reach the old one.
  DLGPROC was = reinterpret_cast<DLGPROC>(GetWindowLongPtr(dlg_, DWLP_DLGPROC));
  ASSERT_NE(was, nullptr);
  SetWindowLongPtr(dlg_, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(quiet));
  commands().clear();
  // Escape would send IDCANCEL, which record would have recorded.
  key(VK_ESCAPE, 27);
  EXPECT_TRUE(commands().empty());
  EXPECT_EQ(GetWindowLongPtr(dlg_, DWLP_DLGPROC), reinterpret_cast<LONG_PTR>(quiet));
}

TEST_F(DialogTest, AScriptClicksAControlByItsId) {
  plat::backend::HeadlessOptions o;
  std::string error;
  // Each line holds a time and a control id. 13 is kBeta and 2 is IDCANCEL, the two ids expected
  // at the end.
  ASSERT_TRUE(plat::backend::parse_input_script("100 control 13\n200 control 2\n", &o.input, &error));
  use_headless(o);
  ASSERT_NE(open(), nullptr);
  SetWindowPos(dlg_, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // The clock jumps to each scripted click; a click ends with its button's release.
  for (int clicks = 0; clicks < 2;) {
    MSG m;
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    // Counting button releases tells the loop when both scripted clicks are done.
    if (m.message == WM_LBUTTONUP) ++clicks;
    if (!IsDialogMessage(dlg_, &m)) DispatchMessage(&m);
  }
  std::vector<int> ids;
  for (const Command &c : commands())
    if (c.code == BN_CLICKED) ids.push_back(c.id);
  EXPECT_EQ(ids, (std::vector<int>{kBeta, IDCANCEL}));
}
