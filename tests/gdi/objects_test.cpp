// GDI objects: stock objects, deleting objects that are still selected, bitmaps
// held by one DC at a time, and failures injected into every creating call.
#include <gtest/gtest.h>

#include "platform/core/registry.h"
#include "tests/gdi/gdi_fixture.h"

using namespace gditest;

TEST(Objects, StockObjectsAreNotCountedAndSurviveDeletion) {
  // Stock objects must leave this count unchanged, which the end of the test checks.
  size_t before = plat::live_count(plat::Kind::GdiObject);
  for (int i : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN, BLACK_PEN,
                NULL_PEN, DEFAULT_PALETTE}) {
    HGDIOBJ o = GetStockObject(i);
    ASSERT_NE(o, nullptr) << i;
    // Each call for the same index returns the same handle.
    EXPECT_EQ(GetStockObject(i), o);
    EXPECT_TRUE(DeleteObject(o));
    EXPECT_EQ(GetStockObject(i), o) << "still there";
  }
  // Indices outside the listed stock set, including negative ones, give null.
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(GetStockObject(-1), nullptr);
  EXPECT_EQ(GetStockObject(31), nullptr) << "the memory DCs' own bitmap is not handed out";
  EXPECT_EQ(plat::live_count(plat::Kind::GdiObject), before);
}

// Deleting an object still selected (or held by a saved state) fails and leaves
// it usable; once deselected it can go.
TEST(Objects, DeletingASelectedObjectFails) {
  DisplayScope display(8);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 3, 3);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  // Version 0x300 with one entry. The palette test shows that version 0x200 is refused.
  LOGPALETTE lp{0x300, 1, {{10, 20, 30, 0}}};
  HPALETTE pal = CreatePalette(&lp);
  ASSERT_TRUE(mem && bmp && brush && pal);

  // Each selection returns the object it replaced. These are kept so the DCs can be put back
  // before anything is deleted.
  HGDIOBJ old_bmp = SelectObject(mem, bmp);
  HGDIOBJ old_brush = SelectObject(screen, brush);
  HPALETTE old_pal = SelectPalette(screen, pal, FALSE);
  EXPECT_FALSE(DeleteObject(bmp));
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(pal));
  EXPECT_EQ(SetPixel(mem, 0, 0, RGB(255, 255, 255)), RGB(255, 255, 255)) << "the bitmap still works";

  // SaveDC records the selected brush. Selecting old_brush then leaves the brush held only by that
  // saved state, and that is still enough to block deletion.
  SaveDC(screen);
  SelectObject(screen, old_brush);
  EXPECT_FALSE(DeleteObject(brush)) << "a saved state still holds it";
  // Restoring the saved state reselects the brush, so it has to be deselected once more.
  RestoreDC(screen, -1);
  SelectObject(screen, old_brush);
  SelectPalette(screen, old_pal, FALSE);
  SelectObject(mem, old_bmp);
  EXPECT_TRUE(DeleteObject(bmp));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(pal));
  // A deleted handle is stale: deleting it again fails, and selecting it returns null.
  EXPECT_FALSE(DeleteObject(pal)) << "stale";
  EXPECT_EQ(SelectObject(mem, bmp), nullptr) << "stale";
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
}

// Releasing or deleting a DC lets go of what it had selected.
TEST(Objects, ReleasingADcFreesItsSelections) {
  DisplayScope display(24);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 2, 2);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  // The brush ends up held in three places: the memory DC, that DC's saved state, and the screen
  // DC. Both deletions below succeed only if releasing and deleting the DCs dropped all of them.
  SelectObject(mem, bmp);
  SelectObject(mem, brush);
  SaveDC(mem);
  SelectObject(screen, brush);
  ReleaseDC(nullptr, screen);
  DeleteDC(mem);
  EXPECT_TRUE(DeleteObject(bmp));
  EXPECT_TRUE(DeleteObject(brush));
}

TEST(Objects, ABitmapGoesIntoOneMemoryDcAtATime) {
  DisplayScope display(24);
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(a, 2, 2);
  HGDIOBJ old_a = SelectObject(a, bmp);
  ASSERT_NE(old_a, nullptr);
  // Refused because a already holds the bitmap.
  EXPECT_EQ(SelectObject(b, bmp), nullptr);
  EXPECT_EQ(SelectObject(a, bmp), bmp) << "selecting it again into the same DC is fine";
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(SelectObject(screen, bmp), nullptr) << "not into a window DC";
  EXPECT_EQ(SelectObject(screen, GetStockObject(DEFAULT_PALETTE)), nullptr) << "palettes take SelectPalette";
  SelectObject(a, old_a);
  // Once a has put its previous bitmap back, b may take bmp.
  EXPECT_NE(SelectObject(b, bmp), nullptr);
  // Moves bmp out of b so that it is selected nowhere when it is deleted.
  SelectObject(b, old_a);
  DeleteObject(bmp);
  DeleteDC(a);
  DeleteDC(b);
  ReleaseDC(nullptr, screen);
}

TEST(Objects, BitmapSizesOutOfRangeAreRefused) {
  DisplayScope display(24);
  HDC screen = GetDC(nullptr);
  // Zero, negative and oversized dimensions each yield null.
  for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-1, 5}, {40000, 2}, {30000, 30000}})
    EXPECT_EQ(CreateCompatibleBitmap(screen, w, h), nullptr) << w << "x" << h;
  ReleaseDC(nullptr, screen);
}

// Every creating call can be made to fail; a failure makes nothing and the next
// call works again.
TEST(Objects, InjectedFailuresLeaveNothingAllocated) {
  DisplayScope display(24);
  HDC screen = GetDC(nullptr);
  // Snapshots of both kinds of objects. A failed creation must change neither count.
  const size_t objects = plat::live_count(plat::Kind::GdiObject), dcs = plat::live_count(plat::Kind::Dc);
  // A 2 x 2, 24-bit uncompressed header. Each row is 2 * 3 = 6 bytes padded to 8, so the two rows
  // fill the 16-byte bits buffer.
  BITMAPINFOHEADER bi{40, 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  const uint8_t bits[16] = {};
  LOGPALETTE lp{0x300, 1, {{1, 2, 3, 0}}};
  struct Case {
    plat::Call call;
    // One signature for every creator, so a single table drives them all. Each lambda ignores the
    // arguments it has no use for.
    void *(*make)(HDC, const BITMAPINFOHEADER *, const void *, const LOGPALETTE *);
  };
  const Case cases[] = {
      {plat::Call::CreateCompatibleDC, [](HDC dc, auto, auto, auto) -> void * { return CreateCompatibleDC(dc); }},
      {plat::Call::CreateCompatibleBitmap,
       [](HDC dc, auto, auto, auto) -> void * { return CreateCompatibleBitmap(dc, 4, 4); }},
      {plat::Call::CreateDIBitmap,
       [](HDC dc, const BITMAPINFOHEADER *h, const void *b, auto) -> void * {
         // With 24-bit BI_RGB there is no colour table, so the header alone can serve as the
         // BITMAPINFO.
         return CreateDIBitmap(dc, h, CBM_INIT, b, reinterpret_cast<const BITMAPINFO *>(h), DIB_RGB_COLORS);
       }},
      {plat::Call::CreatePalette, [](HDC, auto, auto, const LOGPALETTE *p) -> void * { return CreatePalette(p); }},
      {plat::Call::CreateSolidBrush, [](HDC, auto, auto, auto) -> void * { return CreateSolidBrush(RGB(9, 9, 9)); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(static_cast<int>(c.call));
    // Arms an injected failure for the first following call of this kind. The second call below
    // must then succeed.
    plat::test::fail_nth(c.call, 1);
    EXPECT_EQ(c.make(screen, &bi, bits, &lp), nullptr);
    EXPECT_EQ(plat::live_count(plat::Kind::GdiObject), objects);
    EXPECT_EQ(plat::live_count(plat::Kind::Dc), dcs);
    void *made = c.make(screen, &bi, bits, &lp);
    ASSERT_NE(made, nullptr);
    // A DC must be freed with DeleteDC; everything else goes through DeleteObject.
    if (c.call == plat::Call::CreateCompatibleDC)
      EXPECT_TRUE(DeleteDC(static_cast<HDC>(made)));
    else
      EXPECT_TRUE(DeleteObject(made));
  }

  // A failed selection changes nothing: the old bitmap stays selected.
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 2, 2);
  // The selection is made to fail, so bmp is never held and mem keeps its old bitmap.
  plat::test::fail_nth(plat::Call::SelectObject, 1);
  EXPECT_EQ(SelectObject(mem, bmp), nullptr);
  EXPECT_TRUE(DeleteObject(bmp)) << "not selected, so it can go";
  EXPECT_TRUE(DeleteDC(mem));
  ReleaseDC(nullptr, screen);
}

TEST(Objects, SystemColoursAreTheClassicScheme) {
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
  EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(0, 0, 0));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
  // An index with no system colour gives 0.
  EXPECT_EQ(GetSysColor(99), 0u);
}

TEST(Objects, UnrealizeObjectAcceptsBrushesAndPalettes) {
  HBRUSH b = CreateSolidBrush(RGB(1, 1, 1));
  EXPECT_TRUE(UnrealizeObject(b));
  EXPECT_TRUE(UnrealizeObject(GetStockObject(DEFAULT_PALETTE)));
  // Pens are refused; only brushes and palettes are accepted.
  EXPECT_FALSE(UnrealizeObject(GetStockObject(BLACK_PEN)));
  DeleteObject(b);
  // After deletion the brush handle is stale and is refused.
  EXPECT_FALSE(UnrealizeObject(b));
}
