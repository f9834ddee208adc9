// Area-averaging downscale. Source and result are laid over one another in units
// of 1 / (result size) of a source pixel along x and of 1 / (result height) along
// y, so every overlap is a whole number: source pixel i spans [i * dw, (i + 1) * dw)
// and result pixel j spans [j * sw, (j + 1) * sw). A result pixel sums colour x
// overlap over the pixels it meets and divides by its own area, sw * sh.
#include "dib/shrink.h"

#include <cstring>
#include <vector>

#include "dib/dib.h"
#include "platform/kernel/kernel.h"

void FitSize(uint16_t w, uint16_t h, uint16_t maxw, uint16_t maxh, uint16_t *fw, uint16_t *fh) {
  *fw = w;
  *fh = h;
  if (w == 0 || h == 0 || maxw == 0 || maxh == 0 || (w <= maxw && h <= maxh)) return;
  // Width-bound when w / h is wider than maxw / maxh; the other side is rounded.
  if (uint32_t{w} * maxh >= uint32_t{h} * maxw) {
    *fw = maxw;
    *fh = static_cast<uint16_t>((uint32_t{h} * maxw * 2 + w) / (2u * w));
  } else {
    *fh = maxh;
    *fw = static_cast<uint16_t>((uint32_t{w} * maxh * 2 + h) / (2u * h));
  }
  if (*fw == 0) *fw = 1;
  if (*fh == 0) *fh = 1;
}

namespace {

// One source row, top row 0, as blue, green, red triples.
void RowColours(const DIBLOCK &src, const RGBQUAD *table, uint32_t row, BYTE *out) {
  const BYTE *s = src.bits + (src.height - 1 - row) * size_t{src.stride};
  if (src.bitcount == 24) {
    std::memcpy(out, s, 3 * size_t{src.width});
    return;
  }
  for (uint32_t x = 0; x < src.width; ++x) {
    BYTE index;
    if (src.bitcount == 8)
      index = s[x];
    else if (src.bitcount == 4)
      index = (x & 1) ? (s[x / 2] & 0x0F) : (s[x / 2] >> 4);
    else
      index = (s[x / 8] & masktable[x % 8]) ? 1 : 0;
    const RGBQUAD &c = table[index < src.colours ? index : 0];
    out[3 * x] = c.rgbBlue;
    out[3 * x + 1] = c.rgbGreen;
    out[3 * x + 2] = c.rgbRed;
  }
}

}  // namespace

HGLOBAL ShrinkDIB(HGLOBAL dib, WORD width, WORD height) {
  DIBLOCK src;
  if (!LockCheckedDib(dib, &src)) return 0;
  if (width == 0 || height == 0 || width > src.width || height > src.height) {
    GlobalUnlock(dib);
    return 0;
  }
  const RGBQUAD *table = reinterpret_cast<const RGBQUAD *>(reinterpret_cast<const BYTE *>(src.header) + src.header->biSize);
  DIBLOCK dst;
  if (!CreateResultDib(&src, width, height, nullptr, 24, &dst)) return 0;

  const uint32_t sw = src.width, sh = src.height, dw = width, dh = height;
  // Where each source column goes: result column `column[i]` takes `first[i]`
  // units of it, the next column the rest (a source pixel is never wider than a
  // result pixel, so it meets two at the most).
  std::vector<uint32_t> column(sw), first(sw);
  for (uint32_t i = 0; i < sw; ++i) {
    const uint32_t lo = i * dw, j = lo / sw;
    column[i] = j;
    first[i] = std::min((j + 1) * sw, lo + dw) - lo;
  }
  std::vector<BYTE> colours(3 * size_t{sw});
  std::vector<uint32_t> across(3 * size_t{dw});   // one source row, summed across
  std::vector<uint64_t> down(3 * size_t{dw}, 0);  // the result row, summed down
  const uint64_t area = uint64_t{sw} * sh;

  uint32_t j = 0;  // the result row being summed, from the top
  for (uint32_t r = 0; r < sh; ++r) {
    RowColours(src, table, r, colours.data());
    std::fill(across.begin(), across.end(), 0);
    for (uint32_t i = 0; i < sw; ++i) {
      const BYTE *c = &colours[3 * size_t{i}];
      uint32_t *a = &across[3 * size_t{column[i]}];
      for (int k = 0; k < 3; ++k) a[k] += c[k] * first[i];
      if (first[i] < dw)
        for (int k = 0; k < 3; ++k) a[3 + k] += c[k] * (dw - first[i]);
    }
    // This row spans [r * dh, (r + 1) * dh) down; it may close result row j.
    uint32_t lo = r * dh;
    const uint32_t hi = lo + dh;
    while (lo < hi) {
      const uint32_t end = (j + 1) * sh;
      const uint32_t take = std::min(hi, end) - lo;
      for (size_t k = 0; k < down.size(); ++k) down[k] += uint64_t{across[k]} * take;
      lo += take;
      if (lo == end) {
        BYTE *d = dst.bits + (dh - 1 - j) * size_t{dst.stride};
        for (size_t k = 0; k < down.size(); ++k) d[k] = static_cast<BYTE>((down[k] + area / 2) / area);
        std::fill(down.begin(), down.end(), 0);
        ++j;
      }
    }
  }
  return FinishResultDib(&src, &dst);
}
