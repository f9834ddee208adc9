// Input: keys to the focus window with the key state and characters, mouse
// messages in client coordinates, clicks that activate, double clicks,
// deactivation from outside and the cursor.
#include "tests/user/user_fixture.h"

using namespace usertest;

namespace {

// Filters the log down to keyboard and mouse messages, so the activation, focus and paint messages
// the recording procedure also logs do not disturb the counts the tests check.
std::vector<Seen> input_only() {
  std::vector<Seen> out;
  for (const Seen &s : log())
    if ((s.message >= WM_KEYFIRST && s.message <= WM_KEYLAST) ||
        (s.message >= WM_MOUSEFIRST && s.message <= WM_MOUSELAST))
      out.push_back(s);
  return out;
}

}  // namespace

TEST_F(UserTest, KeysReachTheFocusWindowWithStateAndCharacters) {
  HWND h = popup();
  drain();
  log().clear();
  // Keys are queued, not sent: SHIFT down, Q down with its character, Q up, SHIFT up. GetKeyState
  // reports the state as of the last key message read, so right after queuing it still shows SHIFT
  // up.
  plat::user::input_key(VK_SHIFT, true, 0);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);  // the state follows what was read
  plat::user::input_key('Q', true, 'Q');
  plat::user::input_key('Q', false, 0);
  plat::user::input_key(VK_SHIFT, false, 0);
  pump();
  // pump took only the first queued message, the SHIFT press, so the state now shows SHIFT down
  // with the high bit set; draining the rest reads the release.
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
  drain();
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  // TranslateMessage in pump and drain turns the Q press into the WM_CHAR at index 2, between the
  // two presses and the two releases.
  std::vector<UINT> want = {WM_KEYDOWN, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYUP};
  EXPECT_EQ(messages(), want);
  EXPECT_EQ(log()[2].wParam, static_cast<WPARAM>('Q'));
  EXPECT_EQ(log()[1].hwnd, h);
  // Bit 30 of a key message's lParam is the previous state and bit 31 the transition; index 1 is
  // the Q press and index 3 the Q release.
  EXPECT_EQ(log()[1].lParam & (1L << 30), 0);          // was up before
  EXPECT_NE(static_cast<DWORD>(log()[3].lParam) >> 31, 0u);  // a release

  // Alt makes system keys.
  log().clear();
  plat::user::input_key(VK_MENU, true, 0);
  plat::user::input_key('X', true, 'x');
  drain();
  // With VK_MENU held, the X press and its character arrive as system messages, and the ALT press
  // itself is one too.
  EXPECT_EQ(messages(), (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR}));
}

TEST_F(UserTest, MouseMessagesComeInClientCoordinatesToTheWindowUnderTheCursor) {
  HWND a = popup(0, 0, 100, 100);
  HWND b = popup(50, 60, 40, 30);
  drain();
  log().clear();
  plat::user::input_mouse_move(10, 10);
  // Both moves are queued before anything is read, so one WM_MOUSEMOVE arrives with the last
  // position: b starts at (50, 60), so screen (55, 62) is client (5, 2).
  plat::user::input_mouse_move(55, 62);  // merged with the move before
  // Button 1 is the right button, as the WM_RBUTTONDOWN and MK_RBUTTON checks show.
  plat::user::input_button(1, true, 55, 62);
  plat::user::input_button(1, false, 55, 62);
  drain();
  std::vector<Seen> in = input_only();
  ASSERT_EQ(in.size(), 3u);
  EXPECT_EQ(in[0].message, static_cast<UINT>(WM_MOUSEMOVE));
  EXPECT_EQ(in[0].hwnd, b);
  EXPECT_EQ(in[0].lParam, MAKELPARAM(5, 2));
  EXPECT_EQ(in[1].message, static_cast<UINT>(WM_RBUTTONDOWN));
  EXPECT_EQ(in[1].wParam & MK_RBUTTON, static_cast<WPARAM>(MK_RBUTTON));
  EXPECT_EQ(in[2].message, static_cast<UINT>(WM_RBUTTONUP));
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 55);
  EXPECT_EQ(p.y, 62);

  // A click on the window below activates it.
  EXPECT_EQ(GetActiveWindow(), b);
  log().clear();
  plat::user::input_button(0, true, 5, 5);
  drain();
  EXPECT_EQ(GetActiveWindow(), a);
  bool click_active = false;
  for (const Seen &s : log())
    if (s.hwnd == a && s.message == WM_ACTIVATE && s.wParam == WA_CLICKACTIVE) click_active = true;
  EXPECT_TRUE(click_active);
}

TEST_F(UserTest, DoubleClicksOnlyForClassesThatAskForThem) {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = CALLBACK_record;
  wc.lpszClassName = "Double";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND plain = popup(0, 0, 50, 50);
  HWND dbl = CreateWindow("Double", "", WS_POPUP | WS_VISIBLE, 100, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  drain();
  // x = 10 hits the plain window and x = 110 the CS_DBLCLKS one at x 100; each gets three clicks
  // with no clock advance between them.
  for (int x : {10, 110}) {
    log().clear();
    for (int i = 0; i < 3; ++i) {
      plat::user::input_button(0, true, x, 10);
      plat::user::input_button(0, false, x, 10);
    }
    drain();
    std::vector<UINT> downs;
    for (const Seen &s : input_only())
      if (s.message != WM_LBUTTONUP && s.message != WM_MOUSEMOVE) downs.push_back(s.message);
    if (x == 10)
      EXPECT_EQ(downs, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
    else
      EXPECT_EQ(downs, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
  }
  DestroyWindow(plain);
  DestroyWindow(dbl);
  UnregisterClass("Double", nullptr);
}

TEST_F(UserTest, LosingTheFocusToAnotherProgramDeactivates) {
  HWND h = popup();
  drain();
  log().clear();
  // The deactivation is delivered at once: the log is checked without pumping.
  plat::user::deactivate_application();
  ASSERT_FALSE(log().empty());
  EXPECT_EQ(log()[0].message, static_cast<UINT>(WM_ACTIVATE));
  EXPECT_EQ(log()[0].wParam, static_cast<WPARAM>(WA_INACTIVE));
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  // Keys then reach no window.
  log().clear();
  // With no focus window the key is read but reaches no window, so nothing of it is logged.
  plat::user::input_key('A', true, 'a');
  drain();
  EXPECT_TRUE(input_only().empty());
  plat::user::activate_from_outside(h);
  EXPECT_EQ(GetActiveWindow(), h);
  EXPECT_EQ(GetFocus(), h);
}

TEST_F(UserTest, ShowingAWindowUnderTheCursorSendsAMoveAndNoCursorHidesIt) {
  // The cursor is placed before the window exists; showing a window under it queues a
  // WM_MOUSEMOVE, and with the window at the origin the client point equals the screen point.
  plat::user::set_cursor_position(30, 30);
  popup(0, 0, 100, 100);
  log().clear();
  drain();
  std::vector<Seen> in = input_only();
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0].message, static_cast<UINT>(WM_MOUSEMOVE));
  EXPECT_EQ(in[0].lParam, MAKELPARAM(30, 30));
  EXPECT_TRUE(plat::user::cursor_visible());
  // SetCursor returns the previous cursor, here the arrow set in SetUp; a null cursor hides it and
  // setting the arrow back shows it again.
  HCURSOR arrow = SetCursor(nullptr);
  EXPECT_NE(arrow, nullptr);
  EXPECT_FALSE(plat::user::cursor_visible());
  EXPECT_EQ(SetCursor(arrow), nullptr);
  EXPECT_TRUE(plat::user::cursor_visible());
}
