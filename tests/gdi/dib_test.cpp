// Device-independent bitmaps: CreateDIBitmap of 1, 4, 8 and 24-bit DIBs with
// either kind of colour table, and StretchDIBits.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "tests/gdi/gdi_fixture.h"

using namespace gditest;

namespace {

// A packed DIB built the way the format libraries build them: header, colour
// table, bottom-up rows padded to 4 bytes. The padding is filled with 0xFF so
// that reading it would show.
struct Dib {
  std::vector<uint8_t> mem;
  int table_bytes = 0;
  Dib(int bits, int width, int height, const std::vector<COLORREF> &colours, std::function<int(int, int)> value,
      bool pal_indices = false) {
    const int entries = static_cast<int>(colours.size());
    table_bytes = pal_indices ? 2 * entries : 4 * entries;
    const int rows = height < 0 ? -height : height;
    const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    mem.assign(40 + table_bytes + stride * rows, 0);
    BITMAPINFOHEADER h{40, width, height, 1, WORD(bits), BI_RGB, DWORD(stride * rows), 0, 0, DWORD(entries), 0};
    std::memcpy(mem.data(), &h, 40);
    for (int i = 0; i < entries; ++i) {
      if (pal_indices) {
        WORD w = static_cast<WORD>(colours[i]);
        std::memcpy(&mem[40 + 2 * i], &w, 2);
      } else {
        RGBQUAD q{GetBValue(colours[i]), GetGValue(colours[i]), GetRValue(colours[i]), 0};
        std::memcpy(&mem[40 + 4 * i], &q, 4);
      }
    }
    uint8_t *pixels = mem.data() + 40 + table_bytes;
    for (int stored = 0; stored < rows; ++stored) {
      uint8_t *row = pixels + stored * stride;
      std::memset(row, 0xFF, stride);
      const int y = height < 0 ? stored : rows - 1 - stored;  // picture row, top = 0
      for (int x = 0; x < width; ++x) {
        int v = value(x, y);
        switch (bits) {
          case 1:
            if (x % 8 == 0) row[x / 8] = 0;
            row[x / 8] |= (v & 1) << (7 - x % 8);
            break;
          case 4:
            if (x % 2 == 0) row[x / 2] = 0;
            row[x / 2] |= (v & 15) << (x % 2 ? 0 : 4);
            break;
          case 8: row[x] = static_cast<uint8_t>(v); break;
          default:  // v is a COLORREF
            row[3 * x] = GetBValue(v), row[3 * x + 1] = GetGValue(v), row[3 * x + 2] = GetRValue(v);
        }
      }
    }
  }
  const BITMAPINFOHEADER *header() const { return reinterpret_cast<const BITMAPINFOHEADER *>(mem.data()); }
  const BITMAPINFO *info() const { return reinterpret_cast<const BITMAPINFO *>(mem.data()); }
  const void *bits() const { return mem.data() + 40 + table_bytes; }
};

}  // namespace

class DibTest : public DepthTest {
 protected:
  // Makes a bitmap of the DIB on the window DC and copies it to the window at (0, 0).
  void show(const Dib &dib, UINT usage) {
    HBITMAP bmp = CreateDIBitmap(dc_, dib.header(), CBM_INIT, dib.bits(), dib.info(), usage);
    ASSERT_NE(bmp, nullptr);
    HDC mem = CreateCompatibleDC(dc_);
    HGDIOBJ old = SelectObject(mem, bmp);
    ASSERT_TRUE(BitBlt(dc_, 0, 0, dib.header()->biWidth, std::abs(dib.header()->biHeight), mem, 0, 0, SRCCOPY));
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bmp);
  }
};
INSTANTIATE_TEST_SUITE_P(AllDepths, DibTest, ::testing::Values(24, 8, 4), depth_name);

// Odd widths leave padding in every row, and rows are stored bottom-up; VGA
// colours come out exactly at every depth.
TEST_P(DibTest, CreateDIBitmapDecodesEveryBitCount) {
  struct Case {
    int bits, width, height;
  };
  const std::vector<COLORREF> table(kVga, kVga + 16);
  for (const Case &c : {Case{1, 13, 3}, Case{4, 5, 4}, Case{8, 7, 3}, Case{24, 5, 3}, Case{4, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.width << " wide");
    PatBlt(dc_, 0, 0, kW, kH, BLACKNESS);
    auto index = [&](int x, int y) { return (x * 7 + y * 3 + 1) % (c.bits == 1 ? 2 : 16); };
    std::vector<COLORREF> colours = c.bits == 24 ? std::vector<COLORREF>{} :
                                    c.bits == 1   ? std::vector<COLORREF>{kVga[4], kVga[11]} : table;
    if (c.bits == 8) colours.resize(256, RGB(0, 0, 0));
    Dib dib(c.bits, c.width, c.height, colours, [&](int x, int y) {
      return c.bits == 24 ? static_cast<int>(kVga[index(x, y)]) : index(x, y);
    });
    show(dib, DIB_RGB_COLORS);
    ASSERT_TRUE(mirotest::SameFrame(mirotest::part(frame(), 0, 0, c.width, c.height),
                                    mirotest::make_frame(c.width, c.height, [&](int x, int y) {
                                      return c.bits == 1 ? (index(x, y) ? kVga[11] : kVga[4])
                                                         : kVga[index(x, y)];
                                    })));
    EXPECT_EQ(at(c.width, 0), RGB(0, 0, 0)) << "nothing beyond the bitmap";
  }
}

// A DIB with a negative height is stored top-down.
TEST_P(DibTest, TopDownDibs) {
  Dib dib(8, 2, -2, std::vector<COLORREF>(kVga, kVga + 16), [](int x, int y) { return 9 + x + 2 * y; });
  show(dib, DIB_RGB_COLORS);
  EXPECT_EQ(at(0, 0), kVga[9]);
  EXPECT_EQ(at(1, 1), kVga[12]);
}

// The show's bitmap idiom: the colour table holds indices into the palette
// selected in the DC, realised into the system palette at 8 bits.
TEST_P(DibTest, PaletteIndicesGoThroughTheSelectedPalette) {
  const COLORREF colours[4] = {RGB(10, 200, 30), RGB(200, 10, 90), RGB(70, 70, 250), RGB(255, 255, 255)};
  std::vector<uint8_t> lpmem(4 + 4 * 4);
  auto *lp = reinterpret_cast<LOGPALETTE *>(lpmem.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 4;
  for (int i = 0; i < 4; ++i)
    lp->palPalEntry[i] = {GetRValue(colours[i]), GetGValue(colours[i]), GetBValue(colours[i]), 0};
  HPALETTE pal = CreatePalette(lp);
  HPALETTE old = SelectPalette(dc_, pal, FALSE);
  RealizePalette(dc_);
  // Table entries are palette indices in reverse; pixels count 0..3.
  Dib dib(8, 4, 1, {3, 2, 1, 0}, [](int x, int) { return x; }, true);
  show(dib, DIB_PAL_COLORS);
  // At 4 bits each colour becomes the nearest VGA colour.
  const COLORREF vga[4] = {RGB(255, 255, 255), RGB(0, 0, 255), RGB(128, 0, 128), RGB(0, 255, 0)};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(at(x, 0), GetParam() == 4 ? vga[x] : colours[3 - x]) << x;
  if (GetParam() == 8) {
    // The realised entries are those the bitmap's pixels name.
    EXPECT_EQ(surface().pixel(3, 0), 10u);
    EXPECT_EQ(surface().pixel(0, 0), 255u) << "white is the reserved entry";
  }
  SelectPalette(dc_, old, FALSE);
  DeleteObject(pal);
}

TEST_P(DibTest, PaletteIndicesWithTheDefaultPaletteNameReservedColours) {
  Dib dib(4, 3, 1, {0, 19, 13}, [](int x, int) { return x; }, true);
  show(dib, DIB_PAL_COLORS);
  EXPECT_EQ(at(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(at(1, 0), RGB(255, 255, 255));
  EXPECT_EQ(at(2, 0), RGB(255, 0, 0));
}

TEST_P(DibTest, MalformedDibsAreRefused) {
  Dib good(8, 2, 2, std::vector<COLORREF>(256), [](int, int) { return 0; });
  auto with = [&](std::function<void(BITMAPINFOHEADER &)> change) {
    Dib d = good;
    change(*reinterpret_cast<BITMAPINFOHEADER *>(d.mem.data()));
    return CreateDIBitmap(dc_, d.header(), CBM_INIT, d.bits(), d.info(), DIB_RGB_COLORS);
  };
  EXPECT_EQ(with([](BITMAPINFOHEADER &h) { h.biBitCount = 16; }), nullptr);
  EXPECT_EQ(with([](BITMAPINFOHEADER &h) { h.biCompression = BI_RLE8; }), nullptr);
  EXPECT_EQ(with([](BITMAPINFOHEADER &h) { h.biWidth = 0; }), nullptr);
  EXPECT_EQ(with([](BITMAPINFOHEADER &h) { h.biHeight = 0; }), nullptr);
  EXPECT_EQ(with([](BITMAPINFOHEADER &h) { h.biPlanes = 2; }), nullptr);
  EXPECT_EQ(with([](BITMAPINFOHEADER &h) { h.biSize = 12; }), nullptr);
  EXPECT_EQ(with([](BITMAPINFOHEADER &h) { h.biWidth = 100000; }), nullptr);
  EXPECT_EQ(CreateDIBitmap(dc_, good.header(), CBM_INIT, nullptr, good.info(), DIB_RGB_COLORS), nullptr);
  EXPECT_EQ(CreateDIBitmap(dc_, good.header(), CBM_INIT, good.bits(), good.info(), 7), nullptr);
  EXPECT_EQ(CreateDIBitmap(dc_, nullptr, CBM_INIT, good.bits(), good.info(), DIB_RGB_COLORS), nullptr);
  // Without CBM_INIT only the header counts: a black bitmap of its size.
  HBITMAP blank = CreateDIBitmap(dc_, good.header(), 0, nullptr, nullptr, DIB_RGB_COLORS);
  ASSERT_NE(blank, nullptr);
  DeleteObject(blank);
}

// Anonymous's mosaic: a small DIB enlarged over a larger area by repeating
// pixels; rows of a bottom-up DIB come out top row first.
TEST_P(DibTest, StretchDIBitsRepeatsPixels) {
  // 3 x 2 picture: top row 12 13 14, bottom row 9 10 11 (VGA indices).
  Dib dib(8, 3, 2, std::vector<COLORREF>(kVga, kVga + 16), [](int x, int y) { return 9 + x + 3 * (1 - y); });
  EXPECT_EQ(StretchDIBits(dc_, 1, 1, 7, 5, 0, 0, 3, 2, dib.bits(), dib.info(), DIB_RGB_COLORS, SRCCOPY), 2);
  // Column i takes source column i * 3 / 7, row j source row j * 2 / 5.
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 7; ++i) {
      int sx = i * 3 / 7, sy = j * 2 / 5;
      ASSERT_EQ(at(1 + i, 1 + j), kVga[sy == 0 ? 12 + sx : 9 + sx]) << i << "," << j;
    }
  EXPECT_EQ(at(0, 1), RGB(0, 0, 0));
  EXPECT_EQ(at(8, 1), RGB(0, 0, 0));
  EXPECT_EQ(at(1, 6), RGB(0, 0, 0));
}

// The source rectangle's y counts from the DIB's bottom row; parts of it outside
// the DIB leave the destination as it was.
TEST_P(DibTest, StretchDIBitsSourceRectangles) {
  Dib dib(24, 2, 4, {}, [](int x, int y) { return static_cast<int>(kVga[8 + x + 2 * y]); });
  PatBlt(dc_, 0, 0, kW, kH, WHITENESS);
  // One to one, the bottom row of the picture (picture row 3).
  StretchDIBits(dc_, 0, 0, 2, 1, 0, 0, 2, 1, dib.bits(), dib.info(), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(at(0, 0), kVga[14]);
  EXPECT_EQ(at(1, 0), kVga[15]);
  // Reduced to half: every other row and column, from the top row down.
  StretchDIBits(dc_, 0, 2, 1, 2, 0, 0, 2, 4, dib.bits(), dib.info(), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(at(0, 2), kVga[8]);
  EXPECT_EQ(at(0, 3), kVga[12]);
  EXPECT_EQ(at(1, 2), RGB(255, 255, 255));
  // A source starting one column left of the DIB: destination column 4 is untouched.
  StretchDIBits(dc_, 4, 5, 3, 1, -1, 3, 3, 1, dib.bits(), dib.info(), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(at(4, 5), RGB(255, 255, 255));
  EXPECT_EQ(at(5, 5), kVga[8]);
  EXPECT_EQ(at(6, 5), kVga[9]);
  EXPECT_EQ(StretchDIBits(dc_, 0, 0, 1, 1, 0, 0, 1, 1, nullptr, dib.info(), DIB_RGB_COLORS, SRCCOPY), 0);
}
