// PNG (eXIf chunk) and WebP (EXIF chunk) pictures that name an EXIF orientation
// show as a viewer shows them: every pixel shown is the stored pixel the
// orientation maps it to, the stored picture being the same file without it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>

#include "platform/gdi/dibtypes.h"
#include "tests/formats/library_fixture.h"
#include "tests/formats/tiff_writer.h"
#include "tests/support/support.h"

namespace {

using fmttest::Library;
using fmttest::put32;
using fmttest::put32be;

// The TIFF structure of an EXIF block naming `orientation`, big-endian.
std::string exif_block(int orientation) {
  const unsigned char bytes[] = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0,
                                 static_cast<unsigned char>(orientation), 0, 0, 0, 0, 0, 0};
  return std::string(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

// rgb.png with an eXIf chunk after its header chunk.
std::string png_oriented(int orientation) {
  std::string p = fmttest::good_bytes("rgb.png");
  std::string body = "eXIf" + exif_block(orientation);
  std::string chunk(4, '\0');
  put32be(chunk, 0, static_cast<uint32_t>(body.size() - 4));
  chunk += body + std::string(4, '\0');
  put32be(chunk, chunk.size() - 4,
          static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef *>(body.data()), body.size())));
  return p.insert(33, chunk);
}

// rgb_lossless.webp in the extended form: a VP8X header naming its canvas and
// an EXIF chunk after the picture's own chunk.
std::string webp_oriented(int orientation, uint32_t w, uint32_t h) {
  std::string simple = fmttest::good_bytes("rgb_lossless.webp");
  std::string vp8x = std::string("VP8X") + std::string(4, '\0') + std::string(10, '\0');
  put32(vp8x, 4, 10);
  vp8x[8] = 0x08;  // EXIF present
  vp8x[12] = static_cast<char>(w - 1);
  vp8x[13] = static_cast<char>((w - 1) >> 8);
  vp8x[15] = static_cast<char>(h - 1);
  vp8x[16] = static_cast<char>((h - 1) >> 8);
  std::string block = exif_block(orientation);
  std::string exif = std::string("EXIF") + std::string(4, '\0') + block;
  put32(exif, 4, static_cast<uint32_t>(block.size()));
  std::string riff = "RIFF" + std::string(4, '\0') + "WEBP" + vp8x + simple.substr(12) + exif;
  put32(riff, 4, static_cast<uint32_t>(riff.size() - 8));
  return riff;
}

struct Pixels {
  BITMAPINFOHEADER h{};
  std::string dib;
  explicit Pixels(const std::string &d) : dib(d) { std::memcpy(&h, dib.data(), sizeof h); }
  // The 24-bit pixel (x, y) counted from the top, as 0xRRGGBB.
  uint32_t at(int x, int y) const {
    const size_t stride = (static_cast<size_t>(h.biWidth) * 24 + 31) / 32 * 4;
    const auto *p = reinterpret_cast<const unsigned char *>(dib.data()) + h.biSize + (h.biHeight - 1 - y) * stride + 3 * x;
    return (p[2] << 16) | (p[1] << 8) | p[0];
  }
};

TEST(ExifOrientation, PngAndWebpShowAsAViewerShowsThem) {
  struct Format {
    const char *ext;
    const char *library;
    const char *stored;
  } formats[] = {{"png", "PNG", "rgb.png"}, {"webp", "WEB", "rgb_lossless.webp"}};
  for (const Format &f : formats) {
    Library lib(f.library);
    Pixels stored(fmttest::take_dib(lib.read(fmttest::good_path(f.stored))));
    ASSERT_EQ(stored.h.biBitCount, 24) << f.stored;
    const int w = stored.h.biWidth, h = stored.h.biHeight;
    for (int orientation = 1; orientation <= 8; ++orientation) {
      SCOPED_TRACE(testing::Message() << f.ext << " orientation " << orientation);
      std::string path = mirotest::windows_dir() + "/turned." + f.ext;
      mirotest::write_file(path, std::string(f.ext) == "png" ? png_oriented(orientation)
                                                             : webp_oriented(orientation, w, h));
      HGLOBAL mem = lib.read(path);
      ASSERT_NE(mem, nullptr);
      Pixels shown(fmttest::take_dib(mem));
      const bool turned = orientation >= 5;
      ASSERT_EQ(shown.h.biWidth, turned ? h : w);
      ASSERT_EQ(shown.h.biHeight, turned ? w : h);
      for (int y = 0; y < shown.h.biHeight; ++y) {
        for (int x = 0; x < shown.h.biWidth; ++x) {
          int sx, sy;
          fmttest::stored_pixel(orientation, w, h, x, y, sx, sy);
          ASSERT_EQ(shown.at(x, y), stored.at(sx, sy)) << "shown pixel (" << x << ", " << y << ")";
        }
      }
    }
  }
}

}  // namespace
