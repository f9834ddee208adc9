// Pictures and sounds made in code: BMP and WAVE file images whose every pixel and
// sample is known, for the tests and the benchmarks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace mirotest {

// A picture made in code: `bits` 1, 4, 8 or 24. For paletted pictures `pixels`
// holds palette indices, for 24 bits COLORREFs; rows run from the top.
struct Picture {
  int width = 0;
  int height = 0;
  int bits = 24;
  std::vector<COLORREF> palette;
  std::vector<uint32_t> pixels;

  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  COLORREF colour(int x, int y) const { return bits == 24 ? at(x, y) : palette[at(x, y)]; }
};

// A 24-bit picture whose every pixel is told by the function.
Picture make_picture(int width, int height, const std::function<COLORREF(int x, int y)> &colour);
// A 24-bit picture in which no two pixels of a 256 x 256 tile share a colour and
// no pixel is black: the colour tells where a pixel came from.
Picture ramp_picture(int width, int height);
COLORREF ramp_colour(int x, int y);
// A paletted picture of `bits` whose pixel (x, y) has index (x + y) mod colours.
Picture paletted_picture(int width, int height, int bits, const std::vector<COLORREF> &palette);

// The bytes of a BMP file of the picture.
std::string bmp_bytes(const Picture &picture);
// A RIFF WAVE file of 8-bit mono PCM: `samples` bytes at `rate`.
std::string wave_bytes(int rate, int samples, uint8_t seed = 0);

}  // namespace mirotest
