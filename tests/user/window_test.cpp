// Windows: what creating, showing and destroying one sends, handles going stale,
// classes, painting and child windows drawing into their parent's surface.
#include "platform/core/registry.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "tests/user/user_fixture.h"

using namespace usertest;

TEST_F(UserTest, CreatingAVisiblePopupSendsItsMessagesInWindowsOrderAndErasesIt) {
  HWND h = popup(10, 20, 30, 40);
  ASSERT_NE(h, nullptr);
  // All of these are sent during CreateWindow itself, before any pump; only WM_PAINT is left in
  // the queue.
  std::vector<UINT> want = {WM_NCCREATE, WM_CREATE, WM_SIZE,     WM_MOVE,
                            WM_SHOWWINDOW, WM_ERASEBKGND, WM_ACTIVATE, WM_SETFOCUS};
  EXPECT_EQ(messages(), want);
  // Index 2 is WM_SIZE with width 30 and height 40; index 3 is WM_MOVE with the position 10, 20.
  EXPECT_EQ(log()[2].lParam, MAKELPARAM(30, 40));
  EXPECT_EQ(log()[3].lParam, MAKELPARAM(10, 20));
  EXPECT_EQ(log()[6].wParam, static_cast<WPARAM>(WA_ACTIVE));
  EXPECT_EQ(GetActiveWindow(), h);
  EXPECT_EQ(GetFocus(), h);
  // Erased with the class brush at once; WM_PAINT is still to come.
  plat::gdi::Surface *s = plat::gdi::window_surface(h);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->pixel(0, 0), 0xFFFFFFu);
  // (29, 39) is the last pixel of a 30 by 40 surface.
  EXPECT_EQ(s->pixel(29, 39), 0xFFFFFFu);
  log().clear();
  drain();
  EXPECT_EQ(messages(), std::vector<UINT>{WM_PAINT});
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 10);
  // A pop-up has no frame here, so the window rectangle is 10..40 by 20..60 and the client
  // rectangle 0..30 by 0..40.
  EXPECT_EQ(r.bottom, 60);
  GetClientRect(h, &r);
  EXPECT_EQ(r.right, 30);
  EXPECT_EQ(r.bottom, 40);
}

TEST_F(UserTest, DestroyingDeactivatesThenDestroysAndTheHandleGoesStale) {
  HWND h = popup();
  SetTimer(h, 1, 10, nullptr);
  PostMessage(h, WM_USER, 0, 0);
  log().clear();
  // The window is active with focus, so it first loses both, then gets WM_DESTROY and
  // WM_NCDESTROY.
  EXPECT_TRUE(DestroyWindow(h));
  std::vector<UINT> want = {WM_ACTIVATE, WM_KILLFOCUS, WM_DESTROY, WM_NCDESTROY};
  EXPECT_EQ(messages(), want);
  EXPECT_EQ(log()[0].wParam, static_cast<WPARAM>(WA_INACTIVE));
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessage(h, WM_USER, 0, 0));
  EXPECT_FALSE(DestroyWindow(h));
  EXPECT_FALSE(KillTimer(h, 1));  // went with the window
  EXPECT_EQ(GetActiveWindow(), nullptr);
  // The posted message went with it; a new window does not reuse the handle.
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_USER, WM_USER, PM_REMOVE));
  HWND again = popup();
  EXPECT_NE(again, h);
  // Handles stay within 16 bits, and a destroyed one is not handed out again.
  EXPECT_LE(reinterpret_cast<uintptr_t>(again), 0xFFFFu);
}

TEST_F(UserTest, CloseGoesThroughDefWindowProcToDestroy) {
  HWND h = popup();
  PostMessage(h, WM_CLOSE, 0, 0);
  // The recording procedure passes WM_CLOSE to DefWindowProc, which destroys the window during the
  // dispatch.
  pump();
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(UserTest, FailuresOfCreationLeaveNothingBehind) {
  // Three failures: the first CreateWindow call is made to fail, the class is unknown, and a child
  // is given no parent.
  plat::test::fail_nth(plat::Call::CreateWindow, 1);
  EXPECT_EQ(popup(), nullptr);
  EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(CreateWindow(kClass, "", WS_CHILD, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr), nullptr);

  // A procedure refusing WM_CREATE: the window is destroyed and 0 returned.
  WNDCLASS wc{};
  // Capture-less, so it converts to the class's procedure pointer; -1 from WM_CREATE refuses
  // creation.
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_CREATE) return -1;
    return DefWindowProc(h, m, w, l);
  };
  wc.lpszClassName = "Refusing";
  ASSERT_NE(RegisterClass(&wc), 0);
  EXPECT_EQ(CreateWindow("Refusing", "", WS_POPUP | WS_VISIBLE, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  // None of the four attempts left a window behind.
  EXPECT_EQ(plat::live_count(plat::Kind::Window), 0u);
  EXPECT_TRUE(UnregisterClass("refusing", nullptr));  // names ignore case
}

TEST_F(UserTest, ClassesAreUniqueAndStayWhileWindowsOfThemLive) {
  WNDCLASS wc{};
  wc.lpfnWndProc = CALLBACK_record;
  wc.lpszClassName = "recordingclass";
  // kClass is "RecordingClass", so this lower-case name collides with it.
  EXPECT_EQ(RegisterClass(&wc), 0);  // same name in another case
  HWND h = popup();
  // h still lives, so the class stays.
  EXPECT_FALSE(UnregisterClass(kClass, nullptr));
  DestroyWindow(h);
  EXPECT_TRUE(UnregisterClass(kClass, nullptr));
  EXPECT_FALSE(UnregisterClass(kClass, nullptr));
  EXPECT_NE(RegisterClass(&wc), 0);
  // Only the lower-case class registered here remains, and unregistering by kClass removes it.
  EXPECT_EQ(plat::live_count(plat::Kind::WindowClass), 1u);
  EXPECT_TRUE(UnregisterClass(kClass, nullptr));  // names ignore case
  EXPECT_EQ(plat::live_count(plat::Kind::WindowClass), 0u);
}

TEST_F(UserTest, PaintingTakesTheUpdateAreaAndErasesOnlyIt) {
  HWND h = popup(0, 0, 40, 30);
  drain();
  // Paint the window black, then invalidate a part with erasing.
  HDC dc = GetDC(h);
  // BLACKNESS fills the whole client area through a window DC, so any pixel left black was not
  // erased.
  PatBlt(dc, 0, 0, 40, 30, BLACKNESS);
  ReleaseDC(h, dc);
  // Rectangles exclude their right and bottom edges: (9, 11) is inside, (10, 11) and (4, 6) are
  // not.
  RECT part{5, 6, 10, 12};
  InvalidateRect(h, &part, TRUE);
  RECT got;
  EXPECT_TRUE(GetUpdateRect(h, &got, FALSE));
  EXPECT_EQ(got.left, 5);
  log().clear();
  // UpdateWindow sends WM_PAINT directly; the erase comes from inside its handling, so
  // WM_ERASEBKGND follows WM_PAINT in the log, and afterwards no update area or queued WM_PAINT
  // remains.
  UpdateWindow(h);
  EXPECT_EQ(messages(), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
  plat::gdi::Surface *s = plat::gdi::window_surface(h);
  EXPECT_EQ(s->pixel(5, 6), 0xFFFFFFu);
  EXPECT_EQ(s->pixel(9, 11), 0xFFFFFFu);
  EXPECT_EQ(s->pixel(10, 11), 0u);
  EXPECT_EQ(s->pixel(4, 6), 0u);
  EXPECT_FALSE(GetUpdateRect(h, &got, FALSE));
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(UserTest, ChildWindowsDrawIntoTheirParentAndPaintAfterIt) {
  HWND parent = popup(0, 0, 40, 30);
  // For a child the HMENU argument is its id, read back as GWW_ID.
  HWND child = CreateWindow(kClass, "", WS_CHILD | WS_VISIBLE, 8, 4, 10, 6, parent, reinterpret_cast<HMENU>(7),
                            nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetParent(child), parent);
  EXPECT_EQ(GetWindowWord(child, GWW_ID), 7);
  log().clear();
  drain();
  // Drain paints the parent first and the child last.
  ASSERT_GE(log().size(), 2u);
  EXPECT_EQ(log()[0].hwnd, parent);
  EXPECT_EQ(log().back().hwnd, child);

  HDC dc = GetDC(child);
  SetPixel(dc, 0, 0, RGB(255, 0, 0));
  ReleaseDC(child, dc);
  // The child has no surface of its own: its (0, 0) is the parent's (8, 4).
  EXPECT_EQ(plat::gdi::window_surface(parent)->pixel(8, 4), 0xFF0000u);
  POINT p{1, 2};
  // Client (1, 2) plus the child's offset (8, 4) in a parent at the origin gives screen (9, 6).
  ClientToScreen(child, &p);
  EXPECT_EQ(p.x, 9);
  EXPECT_EQ(p.y, 6);
  EXPECT_EQ(plat::user::window_at(9, 6), child);
  // The child spans x 8..17 and y 4..9, so (20, 20) hits only the parent.
  EXPECT_EQ(plat::user::window_at(20, 20), parent);

  // Destroying the parent destroys the child first-class: WM_DESTROY parent
  // first, WM_NCDESTROY child first.
  log().clear();
  DestroyWindow(parent);
  std::vector<std::pair<HWND, UINT>> order;
  for (const Seen &s : log())
    if (s.message == WM_DESTROY || s.message == WM_NCDESTROY) order.emplace_back(s.hwnd, s.message);
  std::vector<std::pair<HWND, UINT>> want = {
      {parent, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
  EXPECT_EQ(order, want);
  EXPECT_FALSE(IsWindow(child));
}

TEST_F(UserTest, OwnedWindowsStayAboveTheirOwnerAndGoFirst) {
  HWND owner = popup(0, 0, 100, 100);
  HWND owned = CreateWindow(kClass, "", WS_POPUP | WS_VISIBLE, 10, 10, 20, 20, owner, nullptr, nullptr, nullptr);
  HWND other = popup(50, 50, 20, 20);
  // top_level_windows lists bottom first: activating owner raises it over other, and owned stays
  // above its owner.
  SetActiveWindow(owner);
  std::vector<HWND> order = plat::user::top_level_windows();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], other);
  EXPECT_EQ(order[1], owner);
  EXPECT_EQ(order[2], owned);
  // GetParent returns the owner of a pop-up.
  EXPECT_EQ(GetParent(owned), owner);
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(owned));
  // Destroying the owner takes the owned window with it, and activation passes to the only window
  // left.
  EXPECT_EQ(GetActiveWindow(), other);
}

TEST_F(UserTest, MovingAndSizingReportsAndKeepsTheSurfaceInStep) {
  HWND h = popup(0, 0, 40, 30);
  log().clear();
  EXPECT_TRUE(SetWindowPos(h, nullptr, 5, 6, 50, 20, SWP_NOZORDER | SWP_NOACTIVATE));
  // Position and size both change, so WM_MOVE then WM_SIZE, and the surface is resized to the new
  // size.
  EXPECT_EQ(messages(), (std::vector<UINT>{WM_MOVE, WM_SIZE}));
  EXPECT_EQ(plat::gdi::window_surface(h)->width, 50);
  EXPECT_EQ(plat::gdi::window_surface(h)->height, 20);
  log().clear();
  SetWindowPos(h, nullptr, 7, 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(messages(), std::vector<UINT>{WM_MOVE});
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 7);
  // SWP_NOSIZE keeps the width 50, so the right edge is 7 + 50.
  EXPECT_EQ(r.right, 57);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 200);
}

TEST_F(UserTest, HidingTheActiveWindowHandsActivationOn) {
  HWND a = popup(0, 0, 10, 10);
  HWND b = popup(20, 0, 10, 10);
  EXPECT_EQ(GetActiveWindow(), b);
  // ShowWindow returns the earlier visibility; hiding the active b passes activation to a.
  EXPECT_TRUE(ShowWindow(b, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(b));
  EXPECT_EQ(GetActiveWindow(), a);
  // EnableWindow returns whether the window was disabled before: false now, true when enabling it
  // again; disabling a also takes its focus away.
  EXPECT_FALSE(EnableWindow(a, FALSE));
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(SetFocus(a), nullptr);  // disabled windows take no focus
  EXPECT_TRUE(EnableWindow(a, TRUE));
}

TEST_F(UserTest, PaintingGoesParentFirstThenChildrenOldestFirstWithinTheFilter) {
  HWND parent = popup(0, 0, 40, 30);
  auto child = [&](int x) {
    return CreateWindow(kClass, "", WS_CHILD | WS_VISIBLE, x, 0, 8, 8, parent, nullptr, nullptr, nullptr);
  };
  HWND older = child(0), newer = child(10);
  ASSERT_NE(newer, nullptr);
  MSG m;
  // Filtered to one child, the parent and its sibling wait.
  ASSERT_TRUE(PeekMessage(&m, newer, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  EXPECT_EQ(m.hwnd, newer);
  log().clear();
  drain();
  std::vector<HWND> painted;
  for (const Seen &s : log())
    if (s.message == WM_PAINT) painted.push_back(s.hwnd);
  // Unfiltered, painting goes parent first, then children in creation order.
  EXPECT_EQ(painted, (std::vector<HWND>{parent, older, newer}));
}
