// Device contexts: the screen and window DCs, memory DCs, device capabilities,
// SaveDC/RestoreDC and the window origin, and what stale handles do.
#include <gtest/gtest.h>

#include "platform/core/registry.h"
#include "tests/gdi/gdi_fixture.h"

using namespace gditest;
using plat::gdi::Surface;

TEST(DeviceCaps, FollowTheDisplayDepth) {
  struct Case {
    int depth, bits, numcolors, palette, sizepalette, reserved;
  };
  const Case cases[] = {{24, 24, -1, 0, 0, 0}, {8, 8, 20, RC_PALETTE, 256, 20}, {4, 4, 16, 0, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.depth);
    DisplayScope display(c.depth, 320, 200);
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    // Each case opens a display of that depth and checks what the screen DC reports: at 8 bits a
    // palette device with 256 entries, 20 of them reserved; at 24 bits NUMCOLORS is -1 and there
    // is no palette.
    EXPECT_EQ(GetDeviceCaps(screen, PLANES) * GetDeviceCaps(screen, BITSPIXEL), c.bits);
    EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), c.numcolors);
    EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, c.palette);
    EXPECT_NE(GetDeviceCaps(screen, RASTERCAPS) & RC_STRETCHDIB, 0);
    EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), c.sizepalette);
    EXPECT_EQ(GetDeviceCaps(screen, NUMRESERVED), c.reserved);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 320);
    EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 200);
    // A memory DC reports the display it is compatible with.
    HDC mem = CreateCompatibleDC(screen);
    EXPECT_EQ(GetDeviceCaps(mem, BITSPIXEL), c.bits);
    EXPECT_TRUE(DeleteDC(mem));
    // For the screen DC, ReleaseDC with a null window returns 1 on success.
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  }
}

// Depths 15, 16 and 32 are all reported as 24 bits per pixel.
TEST(DeviceCaps, DepthsOtherThanFourAndEightShowAsTwentyFour) {
  for (int depth : {15, 16, 32}) {
    DisplayScope display(depth);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 24) << depth;
    ReleaseDC(nullptr, screen);
  }
}

TEST(DeviceCaps, DisplayFollowsChangedSettingsWithoutReset) {
  DisplayScope display(24);
  // The depth is changed after the scope has opened the display, yet the next GetDC reports 8 bits
  // and the screen surface is already Pal8.
  plat::settings().depth = 8;  // restored by the scope
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 8);
  EXPECT_EQ(plat::gdi::screen_surface().format, plat::gdi::Format::Pal8);
  ReleaseDC(nullptr, screen);
}

TEST(Dc, ScreenDcCoversTheScreenAndIsCounted) {
  DisplayScope display(24, 40, 30);
  // live_count tracks open DCs: GetDC adds one and ReleaseDC takes it away again.
  size_t before = plat::live_count(plat::Kind::Dc);
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(plat::live_count(plat::Kind::Dc), before + 1);
  EXPECT_EQ(SetPixel(screen, 39, 29, RGB(255, 0, 0)), RGB(255, 0, 0));
  // On a 40 x 30 screen x runs 0..39, so x = 40 fails with -1 instead of returning the colour.
  EXPECT_EQ(SetPixel(screen, 40, 29, RGB(255, 0, 0)), static_cast<COLORREF>(-1));
  // The surface stores 0xRRGGBB, so red reads 0xFF0000 although the COLORREF RGB(255, 0, 0) is
  // 0x0000FF.
  EXPECT_EQ(plat::gdi::screen_surface().pixel(39, 29), 0xFF0000u);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  EXPECT_EQ(plat::live_count(plat::Kind::Dc), before);
}

TEST(Dc, StaleAndWrongHandlesFailCleanly) {
  DisplayScope display(24);
  WindowScope window(8, 8);
  HDC dc = GetDC(window.hwnd());
  ASSERT_NE(dc, nullptr);
  // The DC stays open after this refusal, since the later ReleaseDC with its own window still
  // returns 1.
  EXPECT_EQ(ReleaseDC(reinterpret_cast<HWND>(0x9999), dc), 0) << "another window's DC";
  EXPECT_FALSE(DeleteDC(dc)) << "window DCs are released, not deleted";
  EXPECT_EQ(ReleaseDC(window.hwnd(), dc), 1);

  // Once released, the handle is stale and every call on it fails with 0, false or nullptr.
  HDC stale = dc;
  EXPECT_EQ(ReleaseDC(window.hwnd(), stale), 0);
  EXPECT_EQ(GetDeviceCaps(stale, BITSPIXEL), 0);
  EXPECT_EQ(SaveDC(stale), 0);
  EXPECT_FALSE(RestoreDC(stale, -1));
  EXPECT_FALSE(BitBlt(stale, 0, 0, 1, 1, stale, 0, 0, SRCCOPY));
  EXPECT_FALSE(Rectangle(stale, 0, 0, 2, 2));
  EXPECT_EQ(SelectObject(stale, GetStockObject(BLACK_BRUSH)), nullptr);
  EXPECT_EQ(CreateCompatibleDC(stale), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(stale, 4, 4), nullptr);
  EXPECT_EQ(GetDC(reinterpret_cast<HWND>(0x9999)), nullptr) << "a window without a surface";

  // A memory DC is only ended by DeleteDC, and only once; the second DeleteDC fails.
  HDC mem = CreateCompatibleDC(nullptr);
  ASSERT_NE(mem, nullptr);
  EXPECT_EQ(ReleaseDC(nullptr, mem), 0) << "memory DCs are deleted, not released";
  EXPECT_TRUE(DeleteDC(mem));
  EXPECT_FALSE(DeleteDC(mem));
}

TEST(Dc, WindowDcDrawsIntoTheWindowSurfaceClippedToIt) {
  DisplayScope display(24);
  WindowScope window(6, 4);
  HDC dc = GetDC(window.hwnd());
  // NULL_PEN leaves only the white brush, and the far larger rectangle is clipped to the 6 x 4
  // surface.
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  EXPECT_TRUE(Rectangle(dc, -10, -10, 100, 100));
  Surface &s = window.surface();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(s.pixel(x, y), 0xFFFFFFu);
  // Window drawing goes only into the window's own surface; the screen pixel keeps its 0.
  EXPECT_EQ(plat::gdi::screen_surface().pixel(0, 0), 0u) << "the screen is only drawn by composing";
  ReleaseDC(window.hwnd(), dc);
}

// SaveDC/RestoreDC bring back the origin and every selected object, by level or
// by relative count, the way the drawing bracket of the effects relies on.
TEST(Dc, SaveAndRestoreBringBackOriginAndObjects) {
  DisplayScope display(24);
  WindowScope window(8, 8);
  HDC dc = GetDC(window.hwnd());
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ white = SelectObject(dc, red);
  EXPECT_EQ(white, GetStockObject(WHITE_BRUSH));

  // SaveDC returns the new depth of the save stack, starting at 1.
  EXPECT_EQ(SaveDC(dc), 1);
  // SetWindowOrg returns the previous origin packed into a DWORD, here (0, 0).
  EXPECT_EQ(SetWindowOrg(dc, -2, -3), 0u);
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_BRUSH)), red);
  // A fresh window DC holds BLACK_PEN and WHITE_BRUSH.
  EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SaveDC(dc), 2);
  SetWindowOrg(dc, 5, 5);
  EXPECT_EQ(SaveDC(dc), 3);

  // Level 3 was saved after the origin became (5, 5), so popping it brings (5, 5) back.
  EXPECT_TRUE(RestoreDC(dc, -1));  // back to level 3's state: origin (5, 5)
  EXPECT_EQ(GetWindowOrg(dc), static_cast<DWORD>(MAKELONG(5, 5)));
  // Restoring to level 1 brings back the first save: origin 0, red brush, black pen. Level 2 is
  // dropped with it.
  EXPECT_TRUE(RestoreDC(dc, 1));  // pops level 2 too
  EXPECT_EQ(GetWindowOrg(dc), 0u);
  EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), red) << "the brush of the first save";
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), GetStockObject(BLACK_PEN));
  // The stack is now empty, so -1 fails, and 0 names no level.
  EXPECT_FALSE(RestoreDC(dc, -1)) << "nothing left to restore";
  EXPECT_FALSE(RestoreDC(dc, 0));

  EXPECT_TRUE(DeleteObject(red));
  ReleaseDC(window.hwnd(), dc);
}

TEST(Dc, RestoreDcPutsTheSavedBitmapBackIntoAMemoryDc) {
  DisplayScope display(24);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP a = CreateCompatibleBitmap(screen, 4, 4);
  HBITMAP b = CreateCompatibleBitmap(screen, 4, 4);
  // Keeping the stock bitmap lets it be reselected later, which frees a for deletion.
  HGDIOBJ stock = SelectObject(mem, a);
  SaveDC(mem);
  SelectObject(mem, b);
  SetPixel(mem, 1, 1, RGB(0, 0, 255));
  // The restore reselects a, so the blue pixel drawn into b is not visible at (1, 1).
  RestoreDC(mem, -1);
  SetPixel(mem, 2, 2, RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(mem, 1, 1), RGB(0, 0, 0)) << "a was selected again";
  EXPECT_EQ(GetPixel(mem, 2, 2), RGB(0, 255, 0));
  // A bitmap can be deleted only when no current or saved state holds it; a is still selected
  // until stock is put back.
  EXPECT_TRUE(DeleteObject(b)) << "b is no longer held by any state";
  EXPECT_FALSE(DeleteObject(a));
  SelectObject(mem, stock);
  EXPECT_TRUE(DeleteObject(a));
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
}

TEST(Dc, BeginPaintGivesTheWholeClientAreaAndCallsTheHook) {
  DisplayScope display(24);
  WindowScope window(10, 7);
  // These are static because the hook is a captureless lambda. They are reset because statics
  // persist across runs.
  static int begins, ends;
  begins = ends = 0;
  plat::gdi::set_paint_hook([](HWND, PAINTSTRUCT *ps, bool begin) {
    (begin ? begins : ends)++;
    // The hook sees the same PAINTSTRUCT before BeginPaint returns, so its fErase change reaches
    // the caller.
    if (begin) ps->fErase = TRUE;
  });
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window.hwnd(), &ps);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(ps.hdc, dc);
  EXPECT_EQ(ps.rcPaint.right, 10);
  EXPECT_EQ(ps.rcPaint.bottom, 7);
  EXPECT_TRUE(ps.fErase);
  EndPaint(window.hwnd(), &ps);
  plat::gdi::set_paint_hook(nullptr);
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 1);
  // EndPaint released the DC, so its handle is stale and reports 0.
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 0) << "EndPaint released the DC";
}

// A child window drawing into its top-level window's surface is clipped to its
// own client rectangle, and its logical (0, 0) is that rectangle's corner.
TEST(Dc, AreaHookPlacesChildWindowsInTheirParentsSurface) {
  DisplayScope display(24);
  WindowScope top(10, 10);
  // Static for the same reason: the captureless area hook must still reach it.
  static HWND parent;
  parent = top.hwnd();
  // The hook maps a window to the window owning its surface and to its rectangle there; returning
  // false means the window has no area.
  plat::gdi::set_window_area_hook([](HWND w, plat::gdi::WindowArea *a) {
    if (w == parent) {
      *a = {parent, RECT{0, 0, 10, 10}};
      return true;
    }
    if (w == reinterpret_cast<HWND>(0x42)) {
      *a = {parent, RECT{2, 3, 5, 5}};
      return true;
    }
    return false;
  });
  HDC child = GetDC(reinterpret_cast<HWND>(0x42));
  ASSERT_NE(child, nullptr);
  RECT all{-5, -5, 50, 50};
  // FillRect reports success although only the 3 x 2 child area, pixels (2, 3) to (4, 4), turns
  // white.
  EXPECT_EQ(FillRect(child, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), 1);
  plat::gdi::set_window_area_hook(nullptr);
  EXPECT_TRUE(mirotest::SameFrame(
      mirotest::surface_colours(top.surface()), mirotest::make_frame(10, 10, [](int x, int y) {
        return x >= 2 && x < 5 && y >= 3 && y < 5 ? RGB(255, 255, 255) : RGB(0, 0, 0);
      })));
  ReleaseDC(reinterpret_cast<HWND>(0x42), child);
}
