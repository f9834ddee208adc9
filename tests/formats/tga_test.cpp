// TGA pictures stored from any corner (the descriptor's bits 4 and 5), raw and
// run-length coded, true colour, mapped and grey: each shows as a viewer shows it,
// pixel for pixel. The files are written here.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/gdi/dibtypes.h"
#include "tests/formats/library_fixture.h"
#include "tests/support/support.h"

namespace {

using fmttest::Library;
using fmttest::take_dib;

constexpr int kW = 7, kH = 5;

// Every pixel its own grey level, so a turned or mirrored picture cannot pass.
int level(int x, int y) { return 10 + 7 * x + 40 * y; }

enum class Kind { Rgb, Mapped, Grey };

// A TGA of kW x kH pixels whose rows are stored from the corner the descriptor
// names; run-length coded as one raw packet per row.
std::string tga_bytes(Kind kind, bool rle, bool right_first, bool top_first) {
  const bool mapped = kind == Kind::Mapped;
  const int type = (kind == Kind::Rgb ? 2 : kind == Kind::Mapped ? 1 : 3) + (rle ? 8 : 0);
  const int depth = kind == Kind::Rgb ? 24 : 8;
  unsigned char head[18] = {0, static_cast<unsigned char>(mapped ? 1 : 0), static_cast<unsigned char>(type),
                            0, 0, static_cast<unsigned char>(mapped ? 0 : 0), static_cast<unsigned char>(mapped ? 1 : 0),
                            static_cast<unsigned char>(mapped ? 24 : 0), 0, 0, 0, 0, kW, 0, kH, 0,
                            static_cast<unsigned char>(depth),
                            static_cast<unsigned char>((right_first ? 0x10 : 0) | (top_first ? 0x20 : 0))};
  std::string out(reinterpret_cast<const char *>(head), sizeof head);
  if (mapped) {
    // 256 entries, entry i the grey level i.
    for (int i = 0; i < 256; ++i) out += std::string(3, static_cast<char>(i));
  }
  for (int r = 0; r < kH; ++r) {
    int y = top_first ? r : kH - 1 - r;
    if (rle) out += static_cast<char>(kW - 1);
    for (int c = 0; c < kW; ++c) {
      int x = right_first ? kW - 1 - c : c;
      char v = static_cast<char>(level(x, y));
      out += kind == Kind::Rgb ? std::string(3, v) : std::string(1, v);
    }
  }
  return out;
}

TEST(TgaLibrary, EveryCornerOfStorageShowsUpright) {
  Library lib("TGA");
  ASSERT_TRUE(lib.ok());
  for (Kind kind : {Kind::Rgb, Kind::Mapped, Kind::Grey}) {
    for (int layout = 0; layout < 8; ++layout) {
      const bool rle = layout & 1, right_first = layout & 2, top_first = layout & 4;
      char name[96];
      std::snprintf(name, sizeof name, "%s %s, stored from the %s %s",
                    kind == Kind::Rgb ? "true colour" : kind == Kind::Mapped ? "mapped" : "grey",
                    rle ? "run-length coded" : "raw", top_first ? "top" : "bottom", right_first ? "right" : "left");
      SCOPED_TRACE(name);
      std::string path = mirotest::windows_dir() + "/corner.tga";
      mirotest::write_file(path, tga_bytes(kind, rle, right_first, top_first));
      HGLOBAL mem = lib.read(path);
      ASSERT_NE(mem, nullptr);
      std::string dib = take_dib(mem);
      BITMAPINFOHEADER h;
      std::memcpy(&h, dib.data(), sizeof h);
      ASSERT_EQ(h.biWidth, kW);
      ASSERT_EQ(h.biHeight, kH);
      const size_t stride = (static_cast<size_t>(kW) * h.biBitCount + 31) / 32 * 4;
      const unsigned char *bits = reinterpret_cast<const unsigned char *>(dib.data()) + h.biSize + 4 * h.biClrUsed;
      const unsigned char *table = reinterpret_cast<const unsigned char *>(dib.data()) + h.biSize;
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
          const unsigned char *row = bits + (kH - 1 - y) * stride;
          // A grey or mapped picture may come back as 8-bit with its table; the
          // colour shown is what counts.
          int shown = h.biBitCount == 24 ? row[3 * x] : table[4 * row[x]];
          ASSERT_EQ(shown, level(x, y)) << "pixel (" << x << ", " << y << ")";
        }
      }
    }
  }
}

}  // namespace
