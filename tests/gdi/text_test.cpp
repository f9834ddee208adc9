// Fonts and text: the pixels of drawn text at every depth, measures against what
// is drawn, DrawText's layout, the decoding of text bytes, font objects' life,
// and MoveTo/LineTo.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "platform/core/registry.h"
#include "tests/gdi/gdi_fixture.h"

using namespace gditest;

namespace {

constexpr COLORREF kGrey = RGB(192, 192, 192), kMaroon = RGB(128, 0, 0), kWhite = RGB(255, 255, 255),
                   kBlue = RGB(0, 0, 128), kBlack = RGB(0, 0, 0);

HFONT helv(int height, int weight = 0) { return CreateFont(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, "Helv"); }

class Text : public ::testing::TestWithParam<int> {
 protected:
  static constexpr int kW = 160, kH = 48;
  Text() : display_(GetParam(), 320, 200), window_(kW, kH) {}
  void SetUp() override {
    ASSERT_TRUE(window_.ok());
    dc_ = GetDC(window_.hwnd());
    ASSERT_NE(dc_, nullptr);
    font_ = helv(16);
    ASSERT_NE(font_, nullptr);
    old_font_ = SelectObject(dc_, font_);
    clear(kGrey);
  }
  void TearDown() override {
    SelectObject(dc_, old_font_);
    DeleteObject(font_);
    EXPECT_EQ(ReleaseDC(window_.hwnd(), dc_), 1);
  }
  void clear(COLORREF colour) {
    HBRUSH b = CreateSolidBrush(colour);
    RECT all{0, 0, kW, kH};
    FillRect(dc_, &all, b);
    DeleteObject(b);
  }
  COLORREF at(int x, int y) {
    auto &s = window_.surface();
    return plat::gdi::pixel_colour(s.format, s.pixel(x, y));
  }
  // The smallest rectangle holding every pixel of the colour; empty when none.
  RECT bounds(COLORREF colour) {
    RECT r{kW, kH, 0, 0};
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (at(x, y) == colour) r = RECT{std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1),
                                         std::max(r.bottom, y + 1)};
    return r;
  }
  std::set<COLORREF> colours() {
    std::set<COLORREF> c;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) c.insert(at(x, y));
    return c;
  }
  std::vector<uint32_t> pixels() {
    std::vector<uint32_t> p;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) p.push_back(window_.surface().pixel(x, y));
    return p;
  }
  TEXTMETRIC metrics() {
    TEXTMETRIC tm{};
    EXPECT_TRUE(GetTextMetrics(dc_, &tm));
    return tm;
  }
  int extent(const char *text) { return LOWORD(GetTextExtent(dc_, text, static_cast<int>(strlen(text)))); }

  DisplayScope display_;
  WindowScope window_;
  HDC dc_ = nullptr;
  HFONT font_ = nullptr;
  HGDIOBJ old_font_ = nullptr;
};
INSTANTIATE_TEST_SUITE_P(AllDepths, Text, ::testing::Values(24, 8, 4), depth_name);

// Glyphs are solid: every pixel is the text colour or what was there, exactly as
// the depth shows those colours, with no blended shade between them.
TEST_P(Text, GlyphPixelsAreExactlyTheTextColour) {
  SetBkMode(dc_, TRANSPARENT);
  // A colour every depth has, and one that 4 and 8 bits show by its nearest.
  for (COLORREF colour : {kMaroon, RGB(200, 100, 50)}) {
    clear(kGrey);
    SetTextColor(dc_, colour);
    ASSERT_TRUE(TextOut(dc_, 4, 4, "Mirovane Wg&", 12));
    // The raw pixel is the one the depth gives the colour: the nearest VGA index
    // at 4 bits, the nearest static palette entry at 8, the RGB value at 24.
    SetPixel(dc_, 0, 0, colour);
    const uint32_t expected = window_.surface().pixel(0, 0);
    const COLORREF shown = at(0, 0);
    EXPECT_EQ(colours(), (std::set<COLORREF>{kGrey, shown}));
    int n = 0;
    for (int y = 1; y < kH; ++y)
      for (int x = 1; x < kW; ++x)
        if (at(x, y) != kGrey) {
          EXPECT_EQ(window_.surface().pixel(x, y), expected);
          ++n;
        }
    EXPECT_GT(n, 40);
  }
}

// A palette-relative text colour goes through the DC's palette like any drawing.
TEST_P(Text, PaletteIndexTextColourUsesTheSelectedPalette) {
  LOGPALETTE *lp = static_cast<LOGPALETTE *>(calloc(1, sizeof(LOGPALETTE) + sizeof(PALETTEENTRY)));
  lp->palVersion = 0x300;
  lp->palNumEntries = 2;
  lp->palPalEntry[0] = PALETTEENTRY{10, 20, 30, 0};
  lp->palPalEntry[1] = PALETTEENTRY{0, 0, 128, 0};
  HPALETTE pal = CreatePalette(lp);
  free(lp);
  ASSERT_NE(pal, nullptr);
  HPALETTE old = SelectPalette(dc_, pal, FALSE);
  RealizePalette(dc_);
  SetBkMode(dc_, TRANSPARENT);
  SetTextColor(dc_, PALETTEINDEX(1));
  TextOut(dc_, 2, 2, "Blue", 4);
  EXPECT_EQ(colours(), (std::set<COLORREF>{kGrey, kBlue}));
  SelectPalette(dc_, old, FALSE);
  DeleteObject(pal);
}

// The measures agree with what is drawn: an opaque TextOut fills exactly the
// extent's rectangle, and the ink stays inside it.
TEST_P(Text, OpaqueTextFillsExactlyItsExtent) {
  const char *s = "Ag jW|y";
  const DWORD ext = GetTextExtent(dc_, s, 7);
  const TEXTMETRIC tm = metrics();
  EXPECT_EQ(HIWORD(ext), tm.tmHeight);
  SetBkColor(dc_, kWhite);
  SetTextColor(dc_, kBlack);
  ASSERT_TRUE(TextOut(dc_, 5, 3, s, 7));
  EXPECT_EQ(colours(), (std::set<COLORREF>{kGrey, kWhite, kBlack}));
  RECT box = bounds(kWhite);
  const RECT ink = bounds(kBlack);
  box = RECT{std::min(box.left, ink.left), std::min(box.top, ink.top), std::max(box.right, ink.right),
             std::max(box.bottom, ink.bottom)};
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.top, 3);
  EXPECT_EQ(box.right, 5 + LOWORD(ext));
  EXPECT_EQ(box.bottom, 3 + tm.tmHeight);
  // Every pixel of the box is text or background: nothing inside it stays grey.
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) ASSERT_NE(at(x, y), kGrey) << x << "," << y;
}

TEST_P(Text, MetricsFollowTheRequestedHeight) {
  const TEXTMETRIC tm = metrics();
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  EXPECT_GT(tm.tmAveCharWidth, 3);
  EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
  EXPECT_EQ(tm.tmWeight, FW_NORMAL);
  // The average is that of the 52 letters, rounded.
  const int letters = extent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(tm.tmAveCharWidth, (letters + 26) / 52);
  char face[LF_FACESIZE];
  const int copied = GetTextFace(dc_, sizeof face, face);
  EXPECT_EQ(copied, static_cast<int>(strlen(face)));
  EXPECT_STREQ(face, "DejaVu Sans");
  // Other heights; a negative one is the character height without leading.
  for (int h : {14, 8, 30}) {
    HFONT f = helv(h);
    HGDIOBJ prev = SelectObject(dc_, f);
    EXPECT_EQ(metrics().tmHeight, h) << h;
    SelectObject(dc_, prev);
    DeleteObject(f);
  }
  HFONT em = helv(-12);
  SelectObject(dc_, em);
  const TEXTMETRIC t12 = metrics();
  EXPECT_EQ(t12.tmHeight - t12.tmInternalLeading, 12);
  SelectObject(dc_, font_);
  DeleteObject(em);
}

// The classic names and the system font all come to the installed sans-serif
// face; the system font is bold, 16 pixels high, and is what a new DC holds.
TEST_P(Text, ClassicFaceNamesAndTheSystemFont) {
  char face[LF_FACESIZE];
  for (const char *name : {"MS Sans Serif", "System", "", "No Such Face At All"}) {
    HFONT f = CreateFont(16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, name);
    ASSERT_NE(f, nullptr) << name;
    SelectObject(dc_, f);
    GetTextFace(dc_, sizeof face, face);
    EXPECT_STREQ(face, "DejaVu Sans") << name;
    SelectObject(dc_, font_);
    DeleteObject(f);
  }
  EXPECT_EQ(SelectObject(dc_, GetStockObject(SYSTEM_FONT)), font_);
  const TEXTMETRIC tm = metrics();
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  // A bold face is wider than the normal one.
  const int bold = extent("Mirovane");
  SelectObject(dc_, font_);
  EXPECT_GT(bold, extent("Mirovane"));
  // GetTextFace cuts to the buffer.
  EXPECT_EQ(GetTextFace(dc_, 4, face), 3);
  EXPECT_STREQ(face, "Dej");
}

// UTF-8 where the bytes decode, Windows-1252 where they do not.
TEST_P(Text, BytesAreUtf8WhereTheyDecodeElseWindows1252) {
  EXPECT_EQ(extent("\xC3\xA9t\xC3\xA9"), extent("\xE9t\xE9"));  // "été" both ways
  EXPECT_EQ(extent("\x80"), extent("\xE2\x82\xAC"));            // the euro sign
  EXPECT_EQ(extent("\xC3("), extent("\xC3") + extent("("));     // a broken sequence: two characters
  EXPECT_EQ(extent("\xED\xA0\x80"), extent("\xED") + extent("\xA0") + extent("\x80"));  // no surrogates
  // The soft hyphen shows as a short dash.
  SetBkMode(dc_, TRANSPARENT);
  TextOut(dc_, 2, 2, "\xAD", 1);
  const auto soft = pixels();
  clear(kGrey);
  TextOut(dc_, 2, 2, "-", 1);
  EXPECT_EQ(pixels(), soft);
  EXPECT_NE(bounds(kBlack).right, 0);
}

TEST_P(Text, ExtTextOutFillsAndClipsToItsRectangle) {
  SetBkColor(dc_, kWhite);
  RECT r{10, 5, 30, 15};
  ASSERT_TRUE(ExtTextOut(dc_, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr));
  EXPECT_EQ(bounds(kWhite).left, 10);
  EXPECT_EQ(bounds(kWhite).bottom, 15);
  clear(kGrey);
  SetBkMode(dc_, TRANSPARENT);
  ASSERT_TRUE(ExtTextOut(dc_, 4, 2, ETO_CLIPPED, &r, "WWWWWWWW", 8, nullptr));
  const RECT ink = bounds(kBlack);
  EXPECT_GE(ink.left, 10);
  EXPECT_GE(ink.top, 5);
  EXPECT_LE(ink.right, 30);
  EXPECT_LE(ink.bottom, 15);
  // Given widths place each character; a character of two bytes takes the
  // widths of both.
  clear(kGrey);
  const int widths[] = {10, 20, 5};
  ASSERT_TRUE(ExtTextOut(dc_, 0, 0, 0, nullptr, "\xC3\xA9|", 3, widths));
  const auto spaced = pixels();
  clear(kGrey);
  TextOut(dc_, 0, 0, "\xC3\xA9", 2);
  TextOut(dc_, 30, 0, "|", 1);
  EXPECT_EQ(pixels(), spaced);
}

// DrawText's placements, read off the opaque background of the line.
TEST_P(Text, DrawTextAlignsAndCentresASingleLine) {
  SetBkColor(dc_, kWhite);
  const int w = extent("Mirovane"), h = metrics().tmHeight;
  struct Case {
    UINT format;
    int left, top;
  } cases[] = {
      {DT_LEFT | DT_SINGLELINE, 10, 4},
      {DT_CENTER | DT_SINGLELINE, 10 + (140 - w) / 2, 4},
      {DT_RIGHT | DT_SINGLELINE, 150 - w, 4},
      {DT_CENTER | DT_VCENTER | DT_SINGLELINE, 10 + (140 - w) / 2, 4 + (40 - h) / 2},
      {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, 150 - w, 44 - h},
  };
  for (const Case &c : cases) {
    clear(kGrey);
    RECT r{10, 4, 150, 44};
    EXPECT_EQ(DrawText(dc_, "Mirovane", -1, &r, c.format), h) << c.format;
    const RECT box = bounds(kWhite);
    EXPECT_EQ(box.left, c.left) << c.format;
    EXPECT_EQ(box.top, c.top) << c.format;
    EXPECT_EQ(box.right - box.left, w) << c.format;
    EXPECT_EQ(box.bottom - box.top, h) << c.format;
  }
}

TEST_P(Text, DrawTextBreaksWordsAndCutsAtTheBottom) {
  const int h = metrics().tmHeight;
  const int two = extent("one two");
  // Room for two words a line: three lines, each no wider than the rectangle.
  RECT calc{0, 0, two + 2, 0};
  EXPECT_EQ(DrawText(dc_, "one two six ten", -1, &calc, DT_WORDBREAK | DT_CALCRECT), 2 * h);
  EXPECT_EQ(calc.bottom, 2 * h);
  EXPECT_EQ(calc.right, std::max(two, extent("six ten")));
  EXPECT_EQ(colours(), std::set<COLORREF>{kGrey});  // DT_CALCRECT draws nothing
  // A word wider than the rectangle breaks between characters.
  RECT narrow{0, 0, extent("WW") + 1, 0};
  DrawText(dc_, "WWWWW", -1, &narrow, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(narrow.bottom, 3 * h);  // "WW", "WW", "W"
  EXPECT_EQ(narrow.right, extent("WW"));
  // Line ends start new lines; without DT_WORDBREAK nothing wraps.
  RECT lines{0, 0, 10, 0};
  EXPECT_EQ(DrawText(dc_, "a long line\r\nb\nc\n", -1, &lines, DT_CALCRECT), 3 * h);
  EXPECT_EQ(lines.right, extent("a long line"));
  RECT empty{5, 5, 50, 50};
  EXPECT_EQ(DrawText(dc_, "", -1, &empty, DT_CALCRECT), 0);
  EXPECT_EQ(empty.bottom, 5);
  // Drawn in a rectangle a line and a half high: the second line is cut at the
  // rectangle's bottom and nothing goes below it.
  SetBkColor(dc_, kWhite);
  RECT cut{4, 2, 4 + two + 2, 2 + h + h / 2};
  EXPECT_EQ(DrawText(dc_, "one two six ten", -1, &cut, DT_WORDBREAK), 2 * h);
  const RECT box = bounds(kWhite);
  EXPECT_EQ(box.top, 2);
  EXPECT_EQ(box.bottom, 2 + h + h / 2);
  for (int x = 0; x < kW; ++x)
    for (int y = cut.bottom; y < kH; ++y) ASSERT_EQ(at(x, y), kGrey);
}

TEST_P(Text, DrawTextUnderlinesThePrefixedCharacter) {
  const TEXTMETRIC tm = metrics();
  SetBkMode(dc_, TRANSPARENT);
  RECT r{0, 0, kW, kH};
  DrawText(dc_, "a&bc", -1, &r, DT_SINGLELINE);
  // The underline runs under "b" only, one row below the baseline.
  const int row = tm.tmAscent + 1;
  const int a = extent("a"), b = extent("b");
  for (int x = 0; x < kW; ++x) EXPECT_EQ(at(x, row) == kBlack, x >= a && x < a + b) << x;
  // "&&" shows one "&"; with DT_NOPREFIX "&" is shown as it stands.
  RECT calc{0, 0, 200, 0};
  DrawText(dc_, "R&&D", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(calc.right, extent("R&D"));
  calc = RECT{0, 0, 200, 0};
  DrawText(dc_, "R&&D", -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(calc.right, extent("R&&D"));
}

TEST_P(Text, FontObjectsLiveUntilDeletedAndFollowSaveDC) {
  const size_t before = plat::live_count(plat::Kind::GdiObject);
  HFONT f = helv(14);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(plat::live_count(plat::Kind::GdiObject), before + 1);
  const int saved = SaveDC(dc_);
  EXPECT_EQ(SelectObject(dc_, f), font_);
  EXPECT_FALSE(DeleteObject(f));  // selected: it stays
  RestoreDC(dc_, saved);
  EXPECT_EQ(metrics().tmHeight, 16);
  EXPECT_TRUE(DeleteObject(f));
  EXPECT_EQ(plat::live_count(plat::Kind::GdiObject), before);
  // The failure that the dialogs fall back from.
  plat::test::fail_nth(plat::Call::CreateFont, 1);
  EXPECT_EQ(helv(16), nullptr);
  EXPECT_EQ(plat::live_count(plat::Kind::GdiObject), before);
  // Sizes out of range are refused.
  EXPECT_EQ(helv(32767), nullptr);
}

TEST_P(Text, LinesLeaveOutTheirEndPoint) {
  HPEN pen = CreatePen(PS_SOLID, 1, kWhite);
  ASSERT_NE(pen, nullptr);
  HGDIOBJ old = SelectObject(dc_, pen);
  MoveTo(dc_, 2, 3);
  EXPECT_TRUE(LineTo(dc_, 8, 3));                        // across
  EXPECT_TRUE(LineTo(dc_, 8, 0));                        // up
  EXPECT_EQ(MoveTo(dc_, 20, 20), static_cast<DWORD>(MAKELONG(8, 0)));
  EXPECT_TRUE(LineTo(dc_, 23, 23));                      // diagonal
  EXPECT_EQ(bounds(kWhite).left, 2);
  EXPECT_EQ(at(7, 3), kWhite);
  EXPECT_EQ(at(8, 3), kWhite);  // drawn by the second line
  EXPECT_EQ(at(8, 1), kWhite);
  EXPECT_EQ(at(8, 0), kGrey);
  EXPECT_EQ(at(20, 20), kWhite);
  EXPECT_EQ(at(22, 22), kWhite);
  EXPECT_EQ(at(23, 23), kGrey);
  // A null pen moves without drawing; styles that are not drawn are refused.
  SelectObject(dc_, GetStockObject(NULL_PEN));
  clear(kGrey);
  MoveTo(dc_, 0, 0);
  LineTo(dc_, 10, 0);
  EXPECT_EQ(colours(), std::set<COLORREF>{kGrey});
  EXPECT_EQ(CreatePen(2 /* dotted */, 1, 0), nullptr);
  SelectObject(dc_, old);
  DeleteObject(pen);
}

}  // namespace

namespace {

// An underlined font draws one row of ink under the whole run, a struck-out one
// a row through it; both as wide as the text's extent.
TEST_P(Text, UnderlineAndStrikeOutSpanTheRun) {
  SetBkMode(dc_, TRANSPARENT);
  const int width = extent("a b");
  const TEXTMETRIC plain = metrics();
  for (int which = 0; which < 2; ++which) {
    HFONT f = CreateFont(16, 0, 0, 0, 0, 0, which == 0, which == 1, 0, 0, 0, 0, 0, "Helv");
    ASSERT_NE(f, nullptr);
    SelectObject(dc_, f);
    const TEXTMETRIC tm = metrics();
    EXPECT_EQ(tm.tmUnderlined, which == 0 ? 1 : 0);
    EXPECT_EQ(tm.tmStruckOut, which == 1 ? 1 : 0);
    EXPECT_EQ(tm.tmHeight, plain.tmHeight);
    clear(kGrey);
    TextOut(dc_, 3, 2, "a b", 3);
    // Some row holds ink from the run's first to its last column, and no further.
    int full_rows = 0;
    for (int y = 2; y < 2 + tm.tmHeight; ++y) {
      int n = 0;
      for (int x = 0; x < kW; ++x) n += at(x, y) == kBlack && x >= 3 && x < 3 + width;
      full_rows += n == width;
    }
    EXPECT_EQ(full_rows, 1) << which;
    SelectObject(dc_, font_);
    DeleteObject(f);
  }
}

}  // namespace
