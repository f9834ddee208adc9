// Palettes: realisation into the system palette of an 8-bit display, colours
// selected through a palette, and what palettes do on the other depths.
#include <gtest/gtest.h>

#include <vector>

#include "tests/gdi/gdi_fixture.h"

using namespace gditest;

namespace {

// A logical palette of the given entries; deleted at end of scope.
class Palette {
 public:
  explicit Palette(const std::vector<PALETTEENTRY> &entries) {
    std::vector<uint8_t> mem(4 + 4 * std::max<size_t>(entries.size(), 1));
    auto *lp = reinterpret_cast<LOGPALETTE *>(mem.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<WORD>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) lp->palPalEntry[i] = entries[i];
    handle_ = CreatePalette(lp);
  }
  ~Palette() {
    if (handle_) {
      EXPECT_TRUE(DeleteObject(handle_));
    }
  }
  HPALETTE get() const { return handle_; }

 private:
  HPALETTE handle_;
};

PALETTEENTRY pe(int r, int g, int b, int flags = 0) {
  return PALETTEENTRY{BYTE(r), BYTE(g), BYTE(b), BYTE(flags)};
}

COLORREF sys(int index) {
  PALETTEENTRY p[256];
  plat::gdi::system_palette(p);
  return RGB(p[index].peRed, p[index].peGreen, p[index].peBlue);
}

}  // namespace

class Palette8 : public ::testing::Test {
 protected:
  Palette8() : display_(8), window_(8, 8) {}
  void SetUp() override { dc_ = GetDC(window_.hwnd()); }
  void TearDown() override { ReleaseDC(window_.hwnd(), dc_); }
  uint32_t pixel(int x, int y) { return window_.surface().pixel(x, y); }
  DisplayScope display_;
  WindowScope window_;
  HDC dc_ = nullptr;
};

// Reserved colours map onto themselves, new colours take free entries from 10 on,
// duplicates share an entry unless PC_NOCOLLAPSE asks for one of their own, and
// PALETTEINDEX draws through the mapping.
TEST_F(Palette8, RealisingMapsEntriesIntoTheSystemPalette) {
  const COLORREF static_before = sys(0);
  Palette pal({pe(255, 0, 0), pe(10, 20, 30), pe(40, 50, 60), pe(10, 20, 30), pe(10, 20, 30, PC_NOCOLLAPSE)});
  HPALETTE old = SelectPalette(dc_, pal.get(), FALSE);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(RealizePalette(dc_), 3u);
  EXPECT_EQ(sys(10), RGB(10, 20, 30));
  EXPECT_EQ(sys(11), RGB(40, 50, 60));
  EXPECT_EQ(sys(12), RGB(10, 20, 30));
  EXPECT_EQ(sys(0), static_before);
  const uint32_t expected[] = {249, 10, 11, 10, 12};  // red is reserved entry 249
  for (int i = 0; i < 5; ++i) {
    SetPixel(dc_, i, 0, PALETTEINDEX(i));
    EXPECT_EQ(pixel(i, 0), expected[i]) << i;
  }
  EXPECT_EQ(SetPixel(dc_, 0, 1, PALETTEINDEX(1)), RGB(10, 20, 30));
  SetPixel(dc_, 1, 1, PALETTERGB(41, 50, 61));
  EXPECT_EQ(pixel(1, 1), 11u) << "PALETTERGB takes the nearest palette entry";
  SetPixel(dc_, 2, 1, RGB(12, 22, 120));
  EXPECT_EQ(plat::gdi::pixel_colour(plat::gdi::Format::Pal8, pixel(2, 1)), RGB(0, 0, 128))
      << "a plain RGB colour takes the nearest reserved colour";
  SelectPalette(dc_, old, FALSE);
}

// The show realises a fresh palette of the same colours on every tick: the
// mapping must not move, or the picture on the screen would change colour.
TEST_F(Palette8, RealisingTheSameColoursAgainKeepsTheEntries) {
  std::vector<PALETTEENTRY> colours;
  for (int i = 0; i < 40; ++i) colours.push_back(pe(i * 5 + 3, 100, 200 - i));
  std::vector<uint32_t> first;
  for (int round = 0; round < 3; ++round) {
    Palette pal(colours);
    HPALETTE old = SelectPalette(dc_, pal.get(), FALSE);
    RealizePalette(dc_);
    std::vector<uint32_t> mapped;
    for (int i = 0; i < 40; ++i) {
      SetPixel(dc_, 0, 0, PALETTEINDEX(i));
      mapped.push_back(pixel(0, 0));
    }
    if (round == 0)
      first = mapped;
    else
      EXPECT_EQ(mapped, first) << "round " << round;
    SelectPalette(dc_, old, FALSE);
  }
}

// More colours than free entries: the first 236 new colours get entries, the
// rest the nearest colour already in the system palette.
TEST_F(Palette8, ColoursBeyondTheFreeEntriesTakeTheNearest) {
  std::vector<PALETTEENTRY> colours;
  for (int i = 0; i < 256; ++i) colours.push_back(pe(i, 255 - i, (i * 7) % 256 | 1));
  Palette pal(colours);
  HPALETTE old = SelectPalette(dc_, pal.get(), FALSE);
  EXPECT_EQ(RealizePalette(dc_), 236u);
  SetPixel(dc_, 0, 0, PALETTEINDEX(0));
  EXPECT_EQ(pixel(0, 0), 10u);
  SetPixel(dc_, 0, 0, PALETTEINDEX(235));
  EXPECT_EQ(pixel(0, 0), 245u);
  // Every system entry is in use now; entry 250 takes the nearest of them all.
  auto dist = [](COLORREF a, COLORREF b) {
    int dr = GetRValue(a) - GetRValue(b), dg = GetGValue(a) - GetGValue(b), db = GetBValue(a) - GetBValue(b);
    return dr * dr + dg * dg + db * db;
  };
  const COLORREF wanted = RGB(colours[250].peRed, colours[250].peGreen, colours[250].peBlue);
  int best = dist(sys(0), wanted);
  for (int i = 1; i < 256; ++i) best = std::min(best, dist(sys(i), wanted));
  SetPixel(dc_, 0, 0, PALETTEINDEX(250));
  EXPECT_EQ(dist(plat::gdi::pixel_colour(plat::gdi::Format::Pal8, pixel(0, 0)), wanted), best);
  SelectPalette(dc_, old, FALSE);
}

// A background palette uses the entries the foreground palette left free; a new
// foreground realisation takes the free entries back.
TEST_F(Palette8, BackgroundPalettesKeepOutOfTheForegroundsEntries) {
  Palette fore({pe(1, 2, 3), pe(4, 5, 6)});
  Palette back({pe(7, 8, 9), pe(1, 2, 3)});
  HDC other = CreateCompatibleDC(dc_);
  HPALETTE old = SelectPalette(dc_, fore.get(), FALSE);
  RealizePalette(dc_);
  HPALETTE old_other = SelectPalette(other, back.get(), TRUE);
  EXPECT_EQ(RealizePalette(other), 1u);
  EXPECT_EQ(sys(10), RGB(1, 2, 3));
  EXPECT_EQ(sys(11), RGB(4, 5, 6));
  EXPECT_EQ(sys(12), RGB(7, 8, 9));
  SetPixel(other, 0, 0, PALETTEINDEX(1));
  EXPECT_EQ(GetPixel(other, 0, 0), RGB(1, 2, 3)) << "a colour both palettes hold shares entry 10";

  // Realising a palette again after UnrealizeObject maps it afresh.
  Palette third({pe(90, 91, 92)});
  SelectPalette(dc_, third.get(), FALSE);
  RealizePalette(dc_);
  EXPECT_EQ(sys(10), RGB(90, 91, 92));
  EXPECT_TRUE(UnrealizeObject(fore.get()));
  SelectPalette(dc_, fore.get(), FALSE);
  EXPECT_EQ(RealizePalette(dc_), 2u);
  EXPECT_EQ(sys(10), RGB(1, 2, 3));
  SelectPalette(dc_, old, FALSE);
  SelectPalette(other, old_other, FALSE);
  DeleteDC(other);
}

TEST_F(Palette8, ResetDisplayForgetsRealisedColours) {
  Palette pal({pe(1, 2, 3)});
  HPALETTE old = SelectPalette(dc_, pal.get(), FALSE);
  RealizePalette(dc_);
  uint64_t v = plat::gdi::system_palette_version();
  plat::gdi::reset_display();
  EXPECT_EQ(sys(10), RGB(0, 0, 0));
  EXPECT_NE(plat::gdi::system_palette_version(), v);
  SelectPalette(dc_, old, FALSE);
}

// Without a system palette, realising does nothing and palette colours are drawn
// as themselves (24 bits) or as the nearest VGA colour (4 bits).
TEST(Palette, OtherDepthsDrawPaletteColoursDirectly) {
  for (int depth : {24, 4}) {
    SCOPED_TRACE(depth);
    DisplayScope display(depth);
    WindowScope window(4, 4);
    HDC dc = GetDC(window.hwnd());
    Palette pal({pe(10, 20, 30), pe(250, 250, 10)});
    HPALETTE old = SelectPalette(dc, pal.get(), FALSE);
    EXPECT_EQ(RealizePalette(dc), 0u);
    EXPECT_EQ(SetPixel(dc, 0, 0, PALETTEINDEX(0)), depth == 24 ? RGB(10, 20, 30) : RGB(0, 0, 0));
    EXPECT_EQ(SetPixel(dc, 1, 0, PALETTEINDEX(1)), depth == 24 ? RGB(250, 250, 10) : RGB(255, 255, 0));
    SelectPalette(dc, old, FALSE);
    ReleaseDC(window.hwnd(), dc);
  }
}

TEST(Palette, EmptyAndMalformedPalettes) {
  DisplayScope display(8);
  WindowScope window(2, 2);
  HDC dc = GetDC(window.hwnd());
  {
    Palette empty({});
    ASSERT_NE(empty.get(), nullptr) << "a palette of no entries is allowed";
    HPALETTE old = SelectPalette(dc, empty.get(), FALSE);
    EXPECT_EQ(RealizePalette(dc), 0u);
    EXPECT_EQ(SetPixel(dc, 0, 0, PALETTEINDEX(3)), RGB(0, 0, 0));
    SelectPalette(dc, old, FALSE);
  }
  LOGPALETTE bad{0x200, 1, {{1, 2, 3, 0}}};
  EXPECT_EQ(CreatePalette(&bad), nullptr);
  EXPECT_EQ(CreatePalette(nullptr), nullptr);
  EXPECT_EQ(SelectPalette(dc, reinterpret_cast<HPALETTE>(GetStockObject(BLACK_BRUSH)), FALSE), nullptr);
  ReleaseDC(window.hwnd(), dc);
}
