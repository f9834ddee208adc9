// The controls: each one's messages and notifications, the edit field's limit,
// masking, selection and clipboard, the list box and combo box at their ends and
// when empty, and the colours a dialog's pixels take at depths 4 and 8.
#include <set>

#include "platform/gdi/surface.h"
#include "tests/user/dialog_fixture.h"

using namespace usertest;

namespace {

// Counts the recorded WM_COMMAND notifications that match both the control id and the code. The
// list covers everything since SetUp cleared it.
int notifications(int id, int code) {
  int n = 0;
  for (const Command &c : commands()) n += c.id == id && c.code == code;
  return n;
}

// EM_GETSEL puts the start in the low word and the end in the high word, so MAKELONG(3, 5) is a
// selection from 3 to 5.
DWORD selection(HWND dlg, int id) { return static_cast<DWORD>(SendDlgItemMessage(dlg, id, EM_GETSEL, 0, 0)); }

}  // namespace

TEST_F(DialogTest, EditTypingStopsAtTheLimitWithABeep) {
  ASSERT_NE(open(), nullptr);
  SendDlgItemMessage(dlg_, kName, EM_LIMITTEXT, 3, 0);
  long beeps = plat::user::beeps_heard();
  // With a limit of 3, a, b and c are taken, each with an EN_CHANGE. The d is refused with one
  // beep and one EN_MAXTEXT.
  type("abcd");
  EXPECT_EQ(text(kName), "abc");
  EXPECT_EQ(plat::user::beeps_heard(), beeps + 1);
  EXPECT_EQ(notifications(kName, EN_CHANGE), 3);
  EXPECT_EQ(notifications(kName, EN_MAXTEXT), 1);
  // With the whole text selected, typing replaces it within the limit.
  SendDlgItemMessage(dlg_, kName, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  // An end of 0xFFFF reaches past the text, so the whole "abc" is selected and replaced.
  type("x");
  EXPECT_EQ(text(kName), "x");
}

TEST_F(DialogTest, EditSelectionByShiftArrowsHomeEndAndTheMouse) {
  ASSERT_NE(open(), nullptr);
  type("hello");
  // The caret is at 5 after "hello". Two Shift+Left presses select 3..5, so typing X replaces
  // "lo".
  key(VK_LEFT, 0, true);
  key(VK_LEFT, 0, true);
  EXPECT_EQ(selection(dlg_, kName), static_cast<DWORD>(MAKELONG(3, 5)));
  type("X");
  EXPECT_EQ(text(kName), "helX");
  // Home, then Shift+End, selects all four characters of "helX"; Delete then empties the field.
  key(VK_HOME);
  key(VK_END, 0, true);
  EXPECT_EQ(selection(dlg_, kName), static_cast<DWORD>(MAKELONG(0, 4)));
  key(VK_DELETE);
  EXPECT_EQ(text(kName), "");
  type("abc");
  // In "abc" the caret moves from 3 to 2, and Backspace (character 8) removes 'b'.
  key(VK_LEFT);
  key(VK_BACK, 8);
  EXPECT_EQ(text(kName), "ac");
  // Home puts the caret at 0, so Delete removes the 'a'.
  key(VK_HOME);
  key(VK_DELETE);
  EXPECT_EQ(text(kName), "c");
  // A click at the far left puts the caret at 0; Shift and a click far right selects all.
  type("ab");
  // The text is now "abc", which is why Shift and a click far right select 0..3.
  click(kName, 1, 5);
  EXPECT_EQ(selection(dlg_, kName), static_cast<DWORD>(MAKELONG(0, 0)));
  click(kName, 150, 5, true);
  EXPECT_EQ(selection(dlg_, kName), static_cast<DWORD>(MAKELONG(0, 3)));
}

TEST_F(DialogTest, PasswordFieldsShowOneMaskPerCharacterAndNeverCopy) {
  ASSERT_NE(open(), nullptr);
  // The plain field shows three asterisks, the same thing the password field should draw for
  // "pw!".
  SetDlgItemText(dlg_, kPlain, "***");
  SetFocus(GetDlgItem(dlg_, kSecret));
  type("pw!");
  EXPECT_EQ(text(kSecret), "pw!");
  SetFocus(GetDlgItem(dlg_, kName));  // neither field focused: no caret, no selection
  UpdateWindow(dlg_);
  // The password field looks exactly like a plain field holding "***".
  RECT a, b;
  GetWindowRect(GetDlgItem(dlg_, kSecret), &a);
  GetWindowRect(GetDlgItem(dlg_, kPlain), &b);
  // Screen rectangles minus the dialog's client origin give positions in the dialog's surface.
  POINT o{0, 0};
  ClientToScreen(dlg_, &o);
  plat::gdi::Surface *s = plat::gdi::window_surface(dlg_);
  ASSERT_NE(s, nullptr);
  int differing = 0, ink = 0;
  for (int y = 0; y < a.bottom - a.top; ++y)
    for (int x = 0; x < a.right - a.left; ++x) {
      uint32_t pa = s->pixel(a.left - o.x + x, a.top - o.y + y), pb = s->pixel(b.left - o.x + x, b.top - o.y + y);
      differing += pa != pb;
      // A pixel value of 0 counts as ink. More than two widths' worth shows that something was
      // drawn, not just an empty field.
      ink += pa == 0;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(ink, 2 * (a.right - a.left)) << "the masks and the frame are drawn";
  // Copying or cutting out of the password field leaves the clipboard alone.
  plat::user::set_clipboard_text("before");
  SendDlgItemMessage(dlg_, kSecret, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  SendDlgItemMessage(dlg_, kSecret, WM_COPY, 0, 0);
  SendDlgItemMessage(dlg_, kSecret, WM_CUT, 0, 0);
  EXPECT_EQ(plat::user::clipboard_text(), "before");
  // WM_CUT removed nothing either.
  EXPECT_EQ(text(kSecret), "pw!");
  // Pasting into it works.
  SendDlgItemMessage(dlg_, kSecret, WM_PASTE, 0, 0);
  // The selection set above is still in place, so the paste replaces all of "pw!".
  EXPECT_EQ(text(kSecret), "before");
}

TEST_F(DialogTest, PlainFieldsCutCopyAndPasteThroughTheClipboard) {
  ASSERT_NE(open(), nullptr);
  type("one two");
  // Three Shift+Left presses select "two", that is 4..7.
  key(VK_LEFT, 0, true);
  key(VK_LEFT, 0, true);
  key(VK_LEFT, 0, true);
  key(VK_PACKET, 3);  // Ctrl+C
  EXPECT_EQ(plat::user::clipboard_text(), "two");
  key(VK_PACKET, 24);  // Ctrl+X
  EXPECT_EQ(text(kName), "one ");
  // The paste goes in at 0 and the selection is gone, so "two" is inserted before "one ".
  key(VK_HOME);
  key(VK_PACKET, 22);  // Ctrl+V
  EXPECT_EQ(text(kName), "twoone ");
  // The caret is at 3 after the last paste. Only "a", the part before the CR LF, is inserted
  // there.
  plat::user::set_clipboard_text("a\r\nb");
  SendDlgItemMessage(dlg_, kName, WM_PASTE, 0, 0);
  EXPECT_EQ(text(kName), "twoaone ") << "one line only";
}

TEST_F(DialogTest, LowerCaseFieldsLowerWhatIsTypedAndNarrowFieldsRefuseOverflow) {
  ASSERT_NE(open(), nullptr);
  SetFocus(GetDlgItem(dlg_, kLower));
  type("AbC");
  EXPECT_EQ(text(kLower), "abc");
  long beeps = plat::user::beeps_heard();
  // All three letters plus forty would make 43 characters, so a shorter text shows that some were
  // refused.
  type(std::string(40, 'w'));
  EXPECT_LT(text(kLower).size(), 43u) << "without ES_AUTOHSCROLL the field takes only what fits";
  EXPECT_GT(plat::user::beeps_heard(), beeps);
  // An auto-scrolling field takes more than it shows, and keeps the caret in view.
  SetFocus(GetDlgItem(dlg_, kName));
  type(std::string(60, 'w'));
  EXPECT_EQ(text(kName).size(), 60u);
}

TEST_F(DialogTest, ListBoxMessagesAtTheEndsAndWhenEmpty) {
  ASSERT_NE(open(), nullptr);
  auto lb = [&](UINT m, WPARAM w = 0, LPARAM l = 0) { return SendDlgItemMessage(dlg_, kList, m, w, l); };
  auto str = [](const char *s) { return reinterpret_cast<LPARAM>(s); };
  char buffer[64];
  // With no lines, every message that takes an index answers LB_ERR.
  EXPECT_EQ(lb(LB_GETCOUNT), 0);
  EXPECT_EQ(lb(LB_GETCURSEL), LB_ERR);
  EXPECT_EQ(lb(LB_SETCURSEL, 0), LB_ERR);
  EXPECT_EQ(lb(LB_DELETESTRING, 0), LB_ERR);
  EXPECT_EQ(lb(LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)), LB_ERR);
  EXPECT_EQ(lb(LB_GETTEXTLEN, 0), LB_ERR);
  SetFocus(GetDlgItem(dlg_, kList));
  key(VK_DOWN);  // nothing to move to
  EXPECT_EQ(lb(LB_GETCURSEL), LB_ERR);
  // Trace: "b" is added at 0; "a" goes in at 0, giving a,b; index -1 appends "d" at 2; "c" goes in
  // at 2, giving a,b,c,d. Index 9 is past the end and is refused.
  EXPECT_EQ(lb(LB_ADDSTRING, 0, str("b")), 0);
  EXPECT_EQ(lb(LB_INSERTSTRING, 0, str("a")), 0);
  EXPECT_EQ(lb(LB_INSERTSTRING, static_cast<WPARAM>(-1), str("d")), 2);
  EXPECT_EQ(lb(LB_INSERTSTRING, 2, str("c")), 2);
  EXPECT_EQ(lb(LB_INSERTSTRING, 9, str("z")), LB_ERR);
  EXPECT_EQ(lb(LB_GETCOUNT), 4);
  // LB_GETTEXT returns the length copied, here 1.
  EXPECT_EQ(lb(LB_GETTEXT, 3, reinterpret_cast<LPARAM>(buffer)), 1);
  EXPECT_STREQ(buffer, "d");
  EXPECT_EQ(lb(LB_SETCURSEL, 3), 3);
  EXPECT_EQ(notifications(kList, LBN_SELCHANGE), 0) << "a change by message is not notified";
  // Only real changes notify: Home (3→0), End (0→3) and 'b' (3→1) make three. Down at the end and
  // Up at the top change nothing.
  key(VK_DOWN);
  EXPECT_EQ(lb(LB_GETCURSEL), 3) << "Down at the last line stays";
  key(VK_HOME);
  EXPECT_EQ(lb(LB_GETCURSEL), 0);
  key(VK_UP);
  EXPECT_EQ(lb(LB_GETCURSEL), 0) << "Up at the first line stays";
  key(VK_END);
  EXPECT_EQ(lb(LB_GETCURSEL), 3);
  key('B', 'b');
  EXPECT_EQ(lb(LB_GETCURSEL), 1) << "a letter goes to the next line starting with it";
  EXPECT_EQ(notifications(kList, LBN_SELCHANGE), 3);
  // LB_DELETESTRING answers with the count that is left.
  EXPECT_EQ(lb(LB_DELETESTRING, 1), 3);
  EXPECT_EQ(lb(LB_GETCURSEL), LB_ERR) << "the selected line went";
  EXPECT_EQ(lb(LB_RESETCONTENT), 0);
  EXPECT_EQ(lb(LB_GETCOUNT), 0);
}

TEST_F(DialogTest, ListBoxClicksSelectScrollAndDoubleClickNotifies) {
  ASSERT_NE(open(), nullptr);
  HWND list = GetDlgItem(dlg_, kList);
  char line[16];
  // Twenty lines are more than the box shows, so it gets a scroll bar.
  for (int i = 0; i < 20; ++i) {
    snprintf(line, sizeof line, "line %d", i);
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
  }
  click(kList, 5, 3);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(notifications(kList, LBN_SELCHANGE), 1);
  plat::user::input_button(0, true, 0, 0);  // a second press at once, on the same place
  RECT r;
  GetWindowRect(list, &r);
  plat::user::input_button(0, false, r.left + 5, r.top + 3);
  click(kList, 5, 3);
  EXPECT_EQ(notifications(kList, LBN_DBLCLK), 1);
  // The down arrow of the scroll bar, at its bottom right, scrolls one line.
  click(kList, r.right - r.left - 4, r.bottom - r.top - 4);
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 1);
  SetFocus(list);
  // Page Down, then End, selects the last line, index 19.
  key(VK_NEXT);
  key(VK_END);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 19);
  EXPECT_GT(SendMessage(list, LB_GETTOPINDEX, 0, 0), 10) << "the selection is scrolled into view";
  // A wheel delta of +120 in the high word scrolls toward the top.
  SendMessage(list, WM_MOUSEWHEEL, MAKELONG(0, 120), 0);
  EXPECT_LT(SendMessage(list, LB_GETTOPINDEX, 0, 0), 19 - 3);
}

TEST_F(DialogTest, ComboBoxChoosesInPlaceAndThroughItsDroppedList) {
  ASSERT_NE(open(), nullptr);
  auto cb = [&](UINT m, WPARAM w = 0, LPARAM l = 0) { return SendDlgItemMessage(dlg_, kCombo, m, w, l); };
  EXPECT_EQ(cb(CB_GETCURSEL), CB_ERR);
  EXPECT_EQ(cb(CB_SETCURSEL, 0), CB_ERR);
  SetFocus(GetDlgItem(dlg_, kCombo));
  key(VK_DOWN);
  EXPECT_EQ(cb(CB_GETCURSEL), CB_ERR) << "an empty list has nothing to choose";
  for (const char *s : {"Random", "Centre", "Upper left"}) cb(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  // CB_SETCURSEL does not notify. The only CBN_SELCHANGE comes from Up, which moves 2→1.
  EXPECT_EQ(cb(CB_SETCURSEL, 2), 2);
  key(VK_DOWN);
  EXPECT_EQ(cb(CB_GETCURSEL), 2) << "Down at the last line stays";
  key(VK_UP);
  EXPECT_EQ(cb(CB_GETCURSEL), 1);
  EXPECT_EQ(notifications(kCombo, CBN_SELCHANGE), 1);
  // Alt+Down drops the list, Down moves in it, Enter takes it.
  key(VK_DOWN, 0, false, true);
  EXPECT_EQ(cb(CB_GETDROPPEDSTATE), TRUE);
  EXPECT_EQ(focus_id(), kCombo) << "the dropped list leaves the keyboard with the field";
  // The highlight moves from 1 to 2 in the dropped list, and Enter takes it.
  key(VK_DOWN);
  key(VK_RETURN, '\r');
  EXPECT_EQ(cb(CB_GETDROPPEDSTATE), FALSE);
  EXPECT_EQ(cb(CB_GETCURSEL), 2);
  EXPECT_TRUE(commands().empty() || commands().back().id != IDOK) << "Enter in the list is not the dialog's";
  // Escape closes it without a change.
  key(VK_DOWN, 0, false, true);
  // Up would move the highlight to 1, but Escape throws that away and 2 stays.
  key(VK_UP);
  key(VK_ESCAPE, 27);
  EXPECT_EQ(cb(CB_GETDROPPEDSTATE), FALSE);
  EXPECT_EQ(cb(CB_GETCURSEL), 2);
  // A click drops it, a click on a line chooses it, a click elsewhere closes it.
  click(kCombo);
  ASSERT_EQ(cb(CB_GETDROPPEDSTATE), TRUE);
  // The dropped list is a top-level window of its own, so any top-level window other than the
  // dialog is taken to be it.
  HWND dropped = nullptr;
  for (HWND h : plat::user::top_level_windows())
    if (h != dlg_) dropped = h;
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(GetActiveWindow(), dlg_);
  RECT r;
  GetWindowRect(dropped, &r);
  // The first line of the list is near its top left, so the click chooses index 0.
  plat::user::input_mouse_move(r.left + 5, r.top + 3);
  plat::user::input_button(0, true, r.left + 5, r.top + 3);
  plat::user::input_button(0, false, r.left + 5, r.top + 3);
  run();
  EXPECT_EQ(cb(CB_GETDROPPEDSTATE), FALSE);
  EXPECT_EQ(cb(CB_GETCURSEL), 0);
  click(kCombo);
  ASSERT_EQ(cb(CB_GETDROPPEDSTATE), TRUE);
  click(kName);
  EXPECT_EQ(cb(CB_GETDROPPEDSTATE), FALSE);
  // Only the dialog is left, which means the dropped window was removed and not just hidden.
  EXPECT_EQ(plat::user::top_level_windows().size(), 1u);
  EXPECT_EQ(cb(CB_RESETCONTENT), 0);
  EXPECT_EQ(cb(CB_GETCOUNT), 0);
}

namespace {

// A dialog fixture that takes the display depth as its parameter.
class Depths : public DialogTest, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(Depths, EveryPixelOfADialogIsOneOfItsColoursExactly) {
  // The depth is set before reset_display, so the display is rebuilt at that depth before the
  // dialog opens.
  plat::settings().depth = GetParam();
  plat::gdi::reset_display();
  ASSERT_NE(open(), nullptr);
  // A selected line and text in the edit make the highlight and text colours get drawn too.
  SendDlgItemMessage(dlg_, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Chaos and Order"));
  SendDlgItemMessage(dlg_, kList, LB_SETCURSEL, 0, 0);
  SetDlgItemText(dlg_, kName, "Text");
  UpdateWindow(dlg_);
  plat::gdi::Surface *s = plat::gdi::window_surface(dlg_);
  ASSERT_NE(s, nullptr);
  const int colours[] = {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT,
                         COLOR_HIGHLIGHT, COLOR_GRAYTEXT, COLOR_SCROLLBAR};
  std::set<COLORREF> allowed;
  for (int c : colours) allowed.insert(GetSysColor(c));
  std::set<COLORREF> seen;
  for (int y = 0; y < s->height; ++y)
    for (int x = 0; x < s->width; ++x) seen.insert(plat::gdi::pixel_colour(s->format, s->pixel(x, y)));
  for (COLORREF c : seen) EXPECT_TRUE(allowed.count(c)) << std::hex << c;
  EXPECT_TRUE(seen.count(RGB(0, 0, 0)) && seen.count(RGB(192, 192, 192)) && seen.count(RGB(255, 255, 255)));
}

// The test names become Depth4, Depth8 and Depth24.
INSTANTIATE_TEST_SUITE_P(Dialog, Depths, ::testing::Values(4, 8, 24),
                         [](const ::testing::TestParamInfo<int> &i) { return "Depth" + std::to_string(i.param); });
