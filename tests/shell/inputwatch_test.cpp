// The input watch: what ends the running saver and what does not, whole runs
// with scripted input; and the default procedure's answers message by message.
#include "config/configfile.h"
#include "platform/core/clock.h"
#include "platform/user/internal.h"
#include "shell/scrnsave.h"
#include "tests/shell/shell_fixture.h"

using namespace shelltest;

namespace {

struct InputCase {
  const char *name;
  std::string script;
  int64_t ends_at;  // virtual ms at which the program returned
};

void PrintTo(const InputCase &c, std::ostream *out) { *out << c.name; }

class InputEnds : public ShellTest, public ::testing::WithParamInterface<InputCase> {};

// The cursor starts at the centre of the screen (80, 60).
const InputCase kInputCases[] = {
    {"Key", "300 key A\n", 300},
    {"Escape", "300 key Escape\n", 300},
    {"AltKey", "300 key Alt\n", 300},
    {"Click", "300 click 80 60\n", 300},
    {"RightClick", "300 rclick 80 60\n", 300},
    {"OnePixelRight", "300 move 81 60\n", 300},
    {"OnePixelUp", "300 move 80 59\n", 300},
    {"Deactivation", "300 deactivate\n", 300},
    {"WheelAway", "300 wheel 1\n", 300},
    {"WheelTowards", "300 wheel -2\n", 300},
    {"WindowManagerClose", "300 close\n", 300},
    // A move to where the cursor already was is no movement.
    {"MoveToTheRecordedPosition", "300 move 80 60\n", 1000},
    {"Nothing", "", 1000},
};

}  // namespace

TEST_P(InputEnds, WithoutPasswordInputEndsTheShowAtOnce) {
  const InputCase c = GetParam();
  std::string pic = write_picture("blue.bmp", 24, 16, RGB(0, 0, 200));
  write_list({pic + ",15,2,1,"});
  EXPECT_EQ(run_winmain("/s", c.script, 1000), 0);
  EXPECT_EQ(ran_ms_, c.ends_at);
}

INSTANTIATE_TEST_SUITE_P(Input, InputEnds, ::testing::ValuesIn(kInputCases),
                         [](const ::testing::TestParamInfo<InputCase> &i) { return std::string(i.param.name); });

// With a password every kind of input goes through the gate, the window
// manager's close too: the prompt opens, and untouched the show goes on; only
// the run's own end closes the window.
TEST_F(ShellTest, WithAPasswordStoredInputOpensThePromptInsteadOfEnding) {
  protect_with_password();
  std::string pic = write_picture("blue.bmp", 24, 16, RGB(0, 0, 200));
  write_list({pic + ",15,2,1,"});
  EXPECT_EQ(run_winmain("/s", "300 key A\n400 move 90 70\n500 close\n600 wheel 1\n700 close\n", 1000), 0);
  EXPECT_EQ(ran_ms_, 1000);
}

namespace {

// A window whose procedure is the input watch alone.
class Watch : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = DEFSCREENSAVERPROC;
    wc.lpszClassName = "Watched";
    ASSERT_NE(RegisterClass(&wc), 0);
    hwnd_ = CreateWindow("Watched", "", WS_POPUP | WS_VISIBLE, 0, 0, kScreenWidth, kScreenHeight, nullptr,
                         nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd_, nullptr);
    drain_requests();
  }
  void TearDown() override {
    DestroyWindow(hwnd_);
    UnregisterClass("Watched", nullptr);
    ShellTest::TearDown();
  }
  // How many close requests are queued; takes them and everything else out.
  int drain_requests() {
    int n = 0;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_SAVERCLOSEREQ) ++n;
      else if (m.message != WM_QUIT) DispatchMessage(&m);
    }
    return n;
  }
  HWND hwnd_ = nullptr;
};

}  // namespace

TEST_F(Watch, OnlyPressesMovesAndDeactivationRequestAClose) {
  struct Case {
    UINT message;
    WPARAM wParam;
    int requests;
  };
  const Case cases[] = {
      {WM_KEYDOWN, 'A', 1},        {WM_SYSKEYDOWN, VK_MENU, 1}, {WM_LBUTTONDOWN, 0, 1}, {WM_RBUTTONDOWN, 0, 1},
      {WM_MBUTTONDOWN, 0, 1},      {WM_KEYUP, 'A', 0},          {WM_SYSKEYUP, 'A', 0},  {WM_CHAR, 'a', 0},
      {WM_LBUTTONUP, 0, 0},        {WM_LBUTTONDBLCLK, 0, 0},    {WM_RBUTTONDBLCLK, 0, 0},
      {WM_MBUTTONDBLCLK, 0, 0},    {WM_ACTIVATE, WA_INACTIVE, 1}, {WM_ACTIVATE, WA_ACTIVE, 0},
      {WM_MOUSEWHEEL, 0, 1},       {WM_SYSCOMMAND, SC_CLOSE, 1},  {WM_SYSCOMMAND, SC_CLOSE | 2, 1},
  };
  for (const Case &c : cases) {
    SendMessage(hwnd_, c.message, c.wParam, 0);
    EXPECT_EQ(drain_requests(), c.requests) << "message " << std::hex << c.message;
  }
}

TEST_F(Watch, MovesCountFromTheRecordedPositionWhichOnlyActivationRenews) {
  ptLastCursor = POINT{-1, -1};
  plat::user::set_cursor_position(30, 40);
  SendMessage(hwnd_, WM_MOUSEMOVE, 0, MAKELPARAM(30, 40));
  EXPECT_EQ(drain_requests(), 0);  // the first move only records
  EXPECT_EQ(ptLastCursor.x, 30);
  EXPECT_EQ(ptLastCursor.y, 40);
  EXPECT_FALSE(plat::user::cursor_visible());
  SendMessage(hwnd_, WM_MOUSEMOVE, 0, 0);
  EXPECT_EQ(drain_requests(), 0);
  plat::user::set_cursor_position(30, 41);
  SendMessage(hwnd_, WM_MOUSEMOVE, 0, 0);
  EXPECT_EQ(drain_requests(), 1);
  EXPECT_EQ(ptLastCursor.y, 40);  // a move does not update it
  SendMessage(hwnd_, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(ptLastCursor.y, 41);
  SendMessage(hwnd_, WM_MOUSEMOVE, 0, 0);
  EXPECT_EQ(drain_requests(), 0);
}

TEST_F(Watch, WhileCheckingNothingRequestsAndTheRecordedPositionFollowsActivation) {
  bCheckingPassword = 1;
  plat::user::set_cursor_position(5, 6);
  for (UINT m : {WM_KEYDOWN, WM_LBUTTONDOWN, WM_MOUSEMOVE}) SendMessage(hwnd_, m, 0, 0);
  SendMessage(hwnd_, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_EQ(drain_requests(), 0);
  EXPECT_EQ(ptLastCursor.x, 5);  // deactivation while checking records instead
  SendMessage(hwnd_, WM_SAVERCLOSEREQ, 0, 0);
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, hwnd_, WM_CLOSE, WM_CLOSE, PM_NOREMOVE));
  bCheckingPassword = 0;
}

TEST_F(Watch, ARequestClosesOrResumesAndThrowsPendingInputAway) {
  // Without protection: WM_CLOSE, and the keys and clicks queued meanwhile go.
  plat::user::input_key('B', true, 'b');
  plat::user::input_button(0, true, 10, 10);
  PostMessage(hwnd_, WM_USER, 0, 0);
  SendMessage(hwnd_, WM_SAVERCLOSEREQ, 0, 0);
  EXPECT_EQ(bCheckingPassword, 0);
  std::vector<UINT> left;
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) left.push_back(m.message);
  EXPECT_EQ(left, (std::vector<UINT>{WM_USER, WM_CLOSE}));

  // With a password stored (the dialog cannot open yet): resume.
  protect_with_password();
  bPassword = 1;
  SendMessage(hwnd_, WM_SAVERCLOSEREQ, 0, 0);
  EXPECT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_SAVERRESUME));
  EXPECT_EQ(bCheckingPassword, 0);
}

// Alt+F4 and the window manager's close reach the window as SC_CLOSE; the
// window stays until the gate answers, and Alt+F4 asks once, not twice.
TEST_F(Watch, AltF4AndTheWindowManagersCloseAskOnceAndLeaveTheWindow) {
  SendMessage(hwnd_, WM_SYSKEYDOWN, VK_F4, 1L << 29);
  EXPECT_EQ(drain_requests(), 1);
  EXPECT_TRUE(IsWindow(hwnd_));
  plat::user::request_user_close(hwnd_);
  EXPECT_EQ(drain_requests(), 1);
  EXPECT_TRUE(IsWindow(hwnd_));
  bCheckingPassword = 1;
  SendMessage(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(drain_requests(), 0);
  bCheckingPassword = 0;
  EXPECT_TRUE(IsWindow(hwnd_));
}

TEST_F(Watch, DestroyingPostsQuit) {
  DestroyWindow(hwnd_);
  MSG m;
  EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.wParam, 0u);
}
