// Pictures and sounds made in code: BMP and WAVE file images whose every pixel and
// sample is known, for the tests and the benchmarks.
#include "tests/support/pictures.h"

namespace mirotest {
namespace {

// Little-endian, low byte first, as the BMP and WAVE formats store numbers.
void put16(std::string &out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string &out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

}  // namespace

// A 24-bit picture with pixels stored row by row, top row first.
Picture make_picture(int width, int height, const std::function<COLORREF(int x, int y)> &colour) {
  Picture p;
  p.width = width;
  p.height = height;
  p.bits = 24;
  p.pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.pixels[static_cast<size_t>(y) * width + x] = colour(x, y);
  return p;
}

// Red is the low 8 bits of x and green the low 8 bits of y. Blue is 0x80, with bits 8 to 10 of x
// at bits 3 to 5 and of y at bits 0 to 2, so every pixel up to 2048 by 2048 differs. At (300, 5),
// red is 44, green 5 and blue 0x88.
COLORREF ramp_colour(int x, int y) {
  return RGB(x & 0xFF, y & 0xFF, 0x80 | ((x >> 8) & 7) << 3 | ((y >> 8) & 7));
}

Picture ramp_picture(int width, int height) { return make_picture(width, height, ramp_colour); }

// Pixels are palette indices stepping along diagonals, (x + y) modulo the palette size; the
// palette must not be empty.
Picture paletted_picture(int width, int height, int bits, const std::vector<COLORREF> &palette) {
  Picture p;
  p.width = width;
  p.height = height;
  p.bits = bits;
  p.palette = palette;
  p.pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint32_t>((x + y) % palette.size());
  return p;
}

// A paletted picture gets a table of 2^bits entries, padded with black. Each row is rounded up to
// whole 32-bit words: 5 pixels at 4 bits is 20 bits, giving 4 bytes, and at 24 bits is 15 bytes,
// giving 16. The pixels start after the 14-byte file header, the 40-byte info header and the
// table.
std::string bmp_bytes(const Picture &p) {
  const uint32_t colours = p.bits == 24 ? 0 : 1u << p.bits;
  const uint32_t stride = ((p.width * p.bits + 31) / 32) * 4;
  const uint32_t offset = 14 + 40 + 4 * colours;
  const uint32_t size = offset + stride * p.height;
  std::string out;
  out += "BM";
  put32(out, size);
  put32(out, 0);
  put32(out, offset);
  put32(out, 40);
  put32(out, p.width);
  put32(out, p.height);
  put16(out, 1);
  put16(out, p.bits);
  put32(out, 0);
  put32(out, stride * p.height);
  put32(out, 2835);
  put32(out, 2835);
  put32(out, colours);
  put32(out, 0);
  for (uint32_t i = 0; i < colours; ++i) {
    COLORREF c = i < p.palette.size() ? p.palette[i] : 0;
    out += static_cast<char>(GetBValue(c));
    out += static_cast<char>(GetGValue(c));
    out += static_cast<char>(GetRValue(c));
    out += '\0';
  }
  // The height is written positive, so rows go bottom row first.
  for (int y = p.height - 1; y >= 0; --y) {
    std::string row(stride, '\0');
    for (int x = 0; x < p.width; ++x) {
      uint32_t v = p.at(x, y);
      switch (p.bits) {
        case 24:
          row[3 * x] = static_cast<char>(GetBValue(v));
          row[3 * x + 1] = static_cast<char>(GetGValue(v));
          row[3 * x + 2] = static_cast<char>(GetRValue(v));
          break;
        case 8: row[x] = static_cast<char>(v); break;
        // The pixel at an even x fills the high nibble.
        case 4: row[x / 2] = static_cast<char>(row[x / 2] | (x % 2 ? v : v << 4)); break;
        case 1:
          // The leftmost pixel takes the top bit, and any non-zero value sets its bit.
          if (v) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
          break;
      }
    }
    out += row;
  }
  return out;
}

// One channel of 8-bit PCM: the byte rate equals the sample rate and each block is one byte. The
// RIFF size counts the 36 header bytes after it plus the samples, and each sample lies between 96
// and 159, shifted by seed.
std::string wave_bytes(int rate, int samples, uint8_t seed) {
  std::string out = "RIFF";
  put32(out, 36 + samples);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);
  put16(out, 1);
  put32(out, rate);
  put32(out, rate);
  put16(out, 1);
  put16(out, 8);
  out += "data";
  put32(out, samples);
  for (int i = 0; i < samples; ++i) out += static_cast<char>(128 + ((i * 7 + seed) % 64) - 32);
  return out;
}

}  // namespace mirotest
