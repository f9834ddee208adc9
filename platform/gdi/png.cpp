// Writing a surface as a 24-bit RGB PNG file, with palette surfaces shown through
// their palette. Used by the headless backend's frame dumps and by the tests.
#include <zlib.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/gdi/internal.h"

namespace plat::gdi {
namespace {

void put32(std::vector<uint8_t> &out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void chunk(std::vector<uint8_t> &out, const char *type, const uint8_t *data, size_t size) {
  put32(out, static_cast<uint32_t>(size));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(size + 4));
  put32(out, static_cast<uint32_t>(crc));
}

}  // namespace

bool write_png(const Surface &surface, const std::string &path) {
  if (surface.width < 1 || surface.height < 1 || !surface.bits) return false;
  // Colours of all 256 possible pixel values, once, for the palette formats.
  COLORREF lut[256];
  if (surface.format != Format::Xrgb32)
    for (uint32_t i = 0; i < 256; ++i) lut[i] = pixel_colour(surface.format, i);

  const size_t row_bytes = 1 + static_cast<size_t>(surface.width) * 3;
  std::vector<uint8_t> raw(row_bytes * surface.height);
  for (int y = 0; y < surface.height; ++y) {
    uint8_t *out = raw.data() + row_bytes * y;
    *out++ = 0;  // filter: none
    for (int x = 0; x < surface.width; ++x) {
      uint32_t p = surface.pixel(x, y);
      COLORREF c = surface.format == Format::Xrgb32 ? pixel_colour(Format::Xrgb32, p) : lut[p & 0xFF];
      *out++ = GetRValue(c);
      *out++ = GetGValue(c);
      *out++ = GetBValue(c);
    }
  }
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return false;

  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  put32(header, static_cast<uint32_t>(surface.width));
  put32(header, static_cast<uint32_t>(surface.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits per channel, RGB, deflate, no filter, no interlace
  chunk(file, "IHDR", header.data(), header.size());
  chunk(file, "IDAT", packed.data(), packed_size);
  chunk(file, "IEND", nullptr, 0);

  std::unique_ptr<FILE, int (*)(FILE *)> f(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!f) return false;
  if (std::fwrite(file.data(), 1, file.size(), f.get()) != file.size()) return false;
  return std::fclose(f.release()) == 0;
}

}  // namespace plat::gdi
