// A TIFF's orientation entry: every one of the eight shows the picture as a viewer
// shows it, the quarter turns (5 to 8) included.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/gdi/dibtypes.h"
#include "tests/formats/library_fixture.h"
#include "tests/formats/tiff_writer.h"
#include "tests/support/support.h"

namespace {

using fmttest::Library;

constexpr int kW = 6, kH = 4;

// Every stored pixel its own grey level.
int level(int x, int y) { return 20 + 9 * x + 50 * y; }

TEST(TiffLibrary, EveryOrientationShowsAsAViewerShowsIt) {
  std::string pixels;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) pixels += static_cast<char>(level(x, y));
  }
  Library lib("TIF");
  for (uint32_t orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    std::string path = mirotest::windows_dir() + "/turned.tif";
    mirotest::write_file(path, fmttest::grey_tiff({{274, 3, 1, orientation}}, 0, kW, kH, 1, pixels));
    HGLOBAL mem = lib.read(path);
    ASSERT_NE(mem, nullptr);
    std::string dib = fmttest::take_dib(mem);
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib.data(), sizeof h);
    const bool turned = orientation >= 5;
    ASSERT_EQ(h.biWidth, turned ? kH : kW);
    ASSERT_EQ(h.biHeight, turned ? kW : kH);
    const size_t stride = (static_cast<size_t>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
    const auto *table = reinterpret_cast<const unsigned char *>(dib.data()) + h.biSize;
    const auto *bits = table + 4 * h.biClrUsed;
    for (int y = 0; y < h.biHeight; ++y) {
      for (int x = 0; x < h.biWidth; ++x) {
        // The stored pixel that the shown pixel (x, y) is.
        int sx, sy;
        fmttest::stored_pixel(orientation, kW, kH, x, y, sx, sy);
        const unsigned char *row = bits + (h.biHeight - 1 - y) * stride;
        int shown = h.biBitCount == 24 ? row[3 * x] : table[4 * row[x]];
        ASSERT_EQ(shown, level(sx, sy)) << "shown pixel (" << x << ", " << y << ")";
      }
    }
  }
}

}  // namespace
