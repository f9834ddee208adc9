// Ordered dither to 8 colours (DitherImage16) and to the orthogonal palette
// (DitherImage256), GetOrthoPalette, and Promote256. The dither loops work a row
// at a time with the row's eight thresholds and per-threshold lookup tables, so
// no pixel costs a division or a branch; the results are those of the plain
// per-pixel rule.
#include "dib/dither.h"

#include <cstring>

#include "dib/dib.h"
#include "platform/kernel/kernel.h"

const BYTE bayerPattern[64] = {
    0,  32, 8,  40, 2,  34, 10, 42,  //
    48, 16, 56, 24, 50, 18, 58, 26,  //
    12, 44, 4,  36, 14, 46, 6,  38,  //
    60, 28, 52, 20, 62, 30, 54, 22,  //
    3,  35, 11, 43, 1,  33, 9,  41,  //
    51, 19, 59, 27, 49, 17, 57, 25,  //
    15, 47, 7,  39, 13, 45, 5,  37,  //
    63, 31, 55, 23, 61, 29, 53, 21,  //
};

namespace {

BYTE orthoPalette[RGB_TABLE_BYTES];

const BYTE eightStep[8] = {32, 64, 96, 128, 160, 192, 224, 255};
const BYTE fourStep[4] = {64, 128, 192, 255};

// The palette of the 16-colour result: bit 1 red, bit 2 green, bit 4 blue;
// entries 8 to 15 stay black and are never used.
struct EightColours {
  BYTE rgb[RGB_TABLE_BYTES] = {};
  EightColours() {
    for (int i = 0; i < 8; ++i) {
      rgb[3 * i] = (i & 1) ? 255 : 0;
      rgb[3 * i + 1] = (i & 2) ? 255 : 0;
      rgb[3 * i + 2] = (i & 4) ? 255 : 0;
    }
  }
};
const EightColours eightColours;

// For each matrix entry e (threshold 4e) and channel value v, the bits that v
// contributes to an orthogonal-palette index: v' = v - ((v - t) >> 2) on a signed
// difference, then red' AND 0xE0, (green' >> 3) AND 0x1C, (blue' >> 6) AND 3.
struct OrthoTables {
  BYTE red[64][256];
  BYTE green[64][256];
  BYTE blue[64][256];
  OrthoTables() {
    for (int e = 0; e < 64; ++e) {
      int t = 4 * e;
      for (int v = 0; v < 256; ++v) {
        int16_t diff = static_cast<int16_t>(v - t);
        int reduced = v - (diff >> 2);
        if (reduced < 0) reduced = 0;
        if (reduced > 255) reduced = 255;
        red[e][v] = static_cast<BYTE>(reduced & 0xE0);
        green[e][v] = static_cast<BYTE>((reduced >> 3) & 0x1C);
        blue[e][v] = static_cast<BYTE>((reduced >> 6) & 0x03);
      }
    }
  }
};
const OrthoTables orthoTables;

// The eight-colour index of a pixel against threshold t: each channel lights
// only when strictly above it.
inline BYTE EightColourIndex(BYTE red, BYTE green, BYTE blue, BYTE t) {
  return static_cast<BYTE>((red > t) | ((green > t) << 1) | ((blue > t) << 2));
}

// The thresholds of stored row y, by x mod 8.
inline void RowThresholds(uint32_t y, BYTE t[8]) {
  for (int xm = 0; xm < 8; ++xm) t[xm] = static_cast<BYTE>(4 * bayerPattern[8 * xm + (y & 7)]);
}

void Dither16Row24(const BYTE *s, BYTE *d, uint32_t width, const BYTE t[8]) {
  uint32_t x = 0;
  // Eight pixels make four result bytes, one per pair of thresholds.
  for (; x + 8 <= width; x += 8, s += 24, d += 4) {
    for (int k = 0; k < 4; ++k) {
      const BYTE *p = s + 6 * k;
      BYTE hi = EightColourIndex(p[2], p[1], p[0], t[2 * k]);
      BYTE lo = EightColourIndex(p[5], p[4], p[3], t[2 * k + 1]);
      d[k] = static_cast<BYTE>((hi << 4) | lo);
    }
  }
  for (uint32_t k = 0; x < width; ++x, ++k, s += 3) {
    BYTE index = EightColourIndex(s[2], s[1], s[0], t[k]);
    if (k & 1)
      d[k / 2] = static_cast<BYTE>(d[k / 2] | index);
    else
      d[k / 2] = static_cast<BYTE>(index << 4);
  }
}

void Dither16Row8(const BYTE *s, BYTE *d, uint32_t width, const BYTE *const lut[8]) {
  uint32_t x = 0;
  for (; x + 8 <= width; x += 8, s += 8, d += 4) {
    for (int k = 0; k < 4; ++k)
      d[k] = static_cast<BYTE>((lut[2 * k][s[2 * k]] << 4) | lut[2 * k + 1][s[2 * k + 1]]);
  }
  for (uint32_t k = 0; x < width; ++x, ++k) {
    BYTE index = lut[k][s[k]];
    if (k & 1)
      d[k / 2] = static_cast<BYTE>(d[k / 2] | index);
    else
      d[k / 2] = static_cast<BYTE>(index << 4);
  }
}

void Dither256Row(const BYTE *s, BYTE *d, uint32_t width, uint32_t y) {
  const BYTE *red[8], *green[8], *blue[8];
  for (int xm = 0; xm < 8; ++xm) {
    int e = bayerPattern[8 * xm + (y & 7)];
    red[xm] = orthoTables.red[e];
    green[xm] = orthoTables.green[e];
    blue[xm] = orthoTables.blue[e];
  }
  uint32_t x = 0;
  for (; x + 8 <= width; x += 8, s += 24, d += 8) {
    for (int k = 0; k < 8; ++k) {
      const BYTE *p = s + 3 * k;
      d[k] = static_cast<BYTE>(red[k][p[2]] | green[k][p[1]] | blue[k][p[0]]);
    }
  }
  for (int k = 0; x < width; ++x, ++k, s += 3) d[k] = static_cast<BYTE>(red[k][s[2]] | green[k][s[1]] | blue[k][s[0]]);
}

}  // namespace

HGLOBAL DitherImage16(HGLOBAL dib) {
  DIBLOCK src;
  if (!LockCheckedDib(dib, &src)) return 0;
  // Only 8- and 24-bit pictures are read a whole byte or three per pixel.
  if (src.bitcount != 8 && src.bitcount != 24) {
    GlobalUnlock(dib);
    return 0;
  }
  BYTE palette[RGB_TABLE_BYTES];
  DibToPalette(reinterpret_cast<const BITMAPINFO *>(src.header), palette);
  DIBLOCK dst;
  if (!CreateResultDib(&src, src.width, src.height, eightColours.rgb, 4, &dst)) return 0;

  if (src.bitcount == 24) {
    for (uint32_t y = 0; y < src.height; ++y) {
      BYTE t[8];
      RowThresholds(y, t);
      Dither16Row24(src.bits + y * size_t{src.stride}, dst.bits + y * size_t{dst.stride}, src.width, t);
    }
  } else {
    // Each colour-table entry's index at each of the 64 thresholds.
    BYTE lut[64][256];
    for (int e = 0; e < 64; ++e)
      for (int i = 0; i < 256; ++i)
        lut[e][i] = EightColourIndex(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2], static_cast<BYTE>(4 * e));
    for (uint32_t y = 0; y < src.height; ++y) {
      const BYTE *row[8];
      for (int xm = 0; xm < 8; ++xm) row[xm] = lut[bayerPattern[8 * xm + (y & 7)]];
      Dither16Row8(src.bits + y * size_t{src.stride}, dst.bits + y * size_t{dst.stride}, src.width, row);
    }
  }
  return FinishResultDib(&src, &dst);
}

HGLOBAL DitherImage256(HGLOBAL dib) {
  DIBLOCK src;
  if (!LockCheckedDib(dib, &src)) return 0;
  if (src.bitcount != 24) {
    GlobalUnlock(dib);
    return 0;
  }
  DIBLOCK dst;
  if (!CreateResultDib(&src, src.width, src.height, GetOrthoPalette(nullptr), 8, &dst)) return 0;
  for (uint32_t y = 0; y < src.height; ++y)
    Dither256Row(src.bits + y * size_t{src.stride}, dst.bits + y * size_t{dst.stride}, src.width, y);
  return FinishResultDib(&src, &dst);
}

BYTE *GetOrthoPalette(BYTE *destination) {
  for (int r = 0; r < 8; ++r)
    for (int g = 0; g < 8; ++g)
      for (int b = 0; b < 4; ++b) {
        BYTE *entry = orthoPalette + 3 * (32 * r + 4 * g + b);
        entry[0] = eightStep[r];
        entry[1] = eightStep[g];
        entry[2] = fourStep[b];
      }
  if (destination) std::memcpy(destination, orthoPalette, RGB_TABLE_BYTES);
  return orthoPalette;
}

HGLOBAL Promote256(HGLOBAL dib) {
  DIBLOCK src;
  if (!LockCheckedDib(dib, &src)) return 0;
  if (src.bitcount > 4) {
    GlobalUnlock(dib);
    return 0;
  }
  BYTE palette[RGB_TABLE_BYTES];
  DibToPalette(reinterpret_cast<const BITMAPINFO *>(src.header), palette);
  DIBLOCK dst;
  if (!CreateResultDib(&src, src.width, src.height, palette, 8, &dst)) return 0;
  for (uint32_t y = 0; y < src.height; ++y) {
    const BYTE *s = src.bits + y * size_t{src.stride};
    BYTE *d = dst.bits + y * size_t{dst.stride};
    if (src.bitcount == 1) {
      for (uint32_t x = 0; x < src.width; ++x) d[x] = (s[x / 8] & masktable[x % 8]) ? 1 : 0;
    } else {
      for (uint32_t x = 0; x < src.width; ++x) d[x] = (x & 1) ? (s[x / 2] & 0x0F) : (s[x / 2] >> 4);
    }
  }
  return FinishResultDib(&src, &dst);
}
