// The queue: the order in which messages come, filters, the quit message, and
// timers with the platform's resolution on the virtual clock.
#include "platform/core/clock.h"
#include "platform/core/registry.h"
#include "tests/user/user_fixture.h"

using namespace usertest;

TEST_F(UserTest, PostedThenInputThenPaintThenTimer) {
  HWND h = popup();
  drain();
  // Timer 5 asks for 1 ms, but SetUp set the resolution to 16 ms; advancing 100 ms makes it
  // overdue several times over.
  SetTimer(h, 5, 1, nullptr);
  plat::clock_advance_ms(100);  // the timer is well overdue
  InvalidateRect(h, nullptr, FALSE);
  plat::user::input_key('A', true, 'a');
  PostMessage(h, WM_USER + 1, 0, 0);
  PostMessage(h, WM_USER + 2, 0, 0);
  std::vector<UINT> got;
  // Posted messages come first in posting order, then the key with the WM_CHAR TranslateMessage
  // made from it, then paint, then the timer, although they were queued in the opposite order.
  for (int i = 0; i < 6; ++i) got.push_back(pump().message);
  std::vector<UINT> want = {WM_USER + 1, WM_USER + 2, WM_KEYDOWN, WM_CHAR, WM_PAINT, WM_TIMER};
  EXPECT_EQ(got, want);
  // However late, one WM_TIMER per timer was pending.
  MSG m;
  // Nothing remains: an overdue timer yields a single WM_TIMER, not one per missed period.
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  KillTimer(h, 5);
}

TEST_F(UserTest, QuitComesAfterPostedMessagesAndCarriesItsCode) {
  HWND h = popup();
  drain();
  // The quit is requested before WM_USER is posted, yet WM_USER comes first; GetMessage returns
  // false for WM_QUIT, and its wParam carries the code 3.
  PostQuitMessage(3);
  PostMessage(h, WM_USER, 0, 0);
  MSG m;
  EXPECT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
  EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(UserTest, PeekMessageRemovesOnlyTheRangeAndWindowAsked) {
  HWND a = popup(0, 0, 10, 10);
  HWND b = popup(20, 0, 10, 10);
  drain();
  PostMessage(a, WM_MOUSEMOVE, 0, 0);
  PostMessage(a, WM_KEYDOWN, 0, 0);
  PostMessage(b, WM_LBUTTONDOWN, 0, 0);
  PostMessage(a, WM_MBUTTONDBLCLK, 0, 0);
  PostMessage(a, WM_USER, 0, 0);
  MSG m;
  int removed = 0;
  while (PeekMessage(&m, a, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) ++removed;
  EXPECT_EQ(removed, 2);
  EXPECT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYDOWN));  // PM_NOREMOVE left it
  std::vector<UINT> rest;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) rest.push_back(m.message);
  EXPECT_EQ(rest, (std::vector<UINT>{WM_KEYDOWN, WM_LBUTTONDOWN, WM_USER}));
}

// One case: period goes to SetTimer, resolution becomes the settings' timer_ms, and interval is
// the expected spacing of WM_TIMER on the clock.
struct Resolution {
  UINT period;
  int resolution;
  int64_t interval;
};

// Lets googletest print a case readably in failure messages.
static void PrintTo(const Resolution &r, std::ostream *out) {
  *out << "period " << r.period << " ms at resolution " << r.resolution << " ms: every " << r.interval
       << " ms";
}

class TimerResolution : public UserTest, public ::testing::WithParamInterface<Resolution> {};

TEST_P(TimerResolution, FiresOncePerPeriodOrResolutionWhicheverIsLonger) {
  const Resolution r = GetParam();
  plat::settings().timer_ms = r.resolution;
  HWND h = popup();
  drain();
  const int64_t start = plat::clock_ms();
  SetTimer(h, 1, r.period, nullptr);
  std::vector<int64_t> at;
  while (at.size() < 3) {
    MSG m = pump();
    if (m.message == WM_TIMER) at.push_back(plat::clock_ms() - start);
  }
  // The times are exact multiples, so the wait in pump has to bring the clock to each deadline;
  // period 1 at resolution 16 fires at 16, 32, 48, while period 20 fires at 20, 40, 60, not
  // rounded up to 32.
  EXPECT_EQ(at, (std::vector<int64_t>{r.interval, 2 * r.interval, 3 * r.interval}));
  KillTimer(h, 1);
}

INSTANTIATE_TEST_SUITE_P(Periods, TimerResolution,
                         ::testing::Values(Resolution{1, 16, 16}, Resolution{0, 16, 16},
                                           Resolution{20, 16, 20}, Resolution{1000, 16, 1000},
                                           Resolution{5, 1, 5}),
                         [](const ::testing::TestParamInfo<Resolution> &i) {
                           // Builds names such as Period20Resolution16; each pair in the list
                           // differs, so the names stay unique.
                           return "Period" + std::to_string(i.param.period) + "Resolution" +
                                  std::to_string(i.param.resolution);
                         });

TEST_F(UserTest, TimersResetKillAndCallTheirProcedure) {
  HWND h = popup();
  drain();
  const int64_t start = plat::clock_ms();
  EXPECT_EQ(SetTimer(h, 2, 1000, nullptr), 2u);
  plat::clock_advance_ms(600);
  // Setting the same id again returns that id and restarts the period from 600, so it fires at
  // 1600 instead of 1000.
  EXPECT_EQ(SetTimer(h, 2, 1000, nullptr), 2u);  // set again: starts over
  MSG m = pump();
  while (m.message != WM_TIMER) m = pump();
  EXPECT_EQ(plat::clock_ms() - start, 1600);
  EXPECT_TRUE(KillTimer(h, 2));
  EXPECT_FALSE(KillTimer(h, 2));

  // Only a capture-less lambda converts to the timer procedure pointer, so the counter is static
  // instead of captured, and reset in case the test runs again.
  static int calls = 0;
  calls = 0;
  UINT id = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT, DWORD) { ++calls; });
  EXPECT_NE(id, 0u);
  while (calls < 2) pump();
  KillTimer(nullptr, id);
  // A posted WM_TIMER whose lParam is no timer's procedure calls nothing.
  PostMessage(h, WM_TIMER, 9, 0x1234);
  EXPECT_EQ(pump().message, static_cast<UINT>(WM_TIMER));

  // The first SetTimer call is made to fail, and the next uses a handle that is no window; the
  // live count shows neither left a timer, and the earlier timers were killed.
  plat::test::fail_nth(plat::Call::SetTimer, 1);
  EXPECT_EQ(SetTimer(h, 3, 10, nullptr), 0u);
  EXPECT_EQ(SetTimer(reinterpret_cast<HWND>(0x7777), 3, 10, nullptr), 0u);
  EXPECT_EQ(plat::live_count(plat::Kind::Timer), 0u);
}

TEST_F(UserTest, WaitingWithNothingLeftClosesTheMainWindow) {
  HWND h = popup();
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0)) DispatchMessage(&m);
  EXPECT_FALSE(IsWindow(h));  // WM_CLOSE came, nothing else ever could
}
