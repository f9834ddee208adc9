// Device-independent bitmaps: decoding DIB pixels of 1, 4, 8 and 24 bits into
// device pixels, CreateDIBitmap and StretchDIBits. Colour tables hold RGBQUADs
// (DIB_RGB_COLORS) or 16-bit indices into the DC's selected palette
// (DIB_PAL_COLORS); 24-bit pixels are colours of their own.
#include <algorithm>
#include <cstring>

#include "platform/core/registry.h"
#include "platform/gdi/internal.h"

namespace plat::gdi {
namespace {

struct DibLayout {
  int width = 0;
  int height = 0;  // rows, always positive
  int bits = 0;
  bool bottom_up = true;
  size_t stride = 0;
  int colours = 0;  // colour table entries
};

bool read_layout(const BITMAPINFOHEADER &h, DibLayout *out) {
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biCompression != BI_RGB) return false;
  if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 24) return false;
  if (h.biWidth < 1 || h.biWidth > 32767 || h.biHeight == 0 || h.biHeight < -32767 || h.biHeight > 32767)
    return false;
  DibLayout l;
  l.width = h.biWidth;
  l.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  l.bottom_up = h.biHeight > 0;
  l.bits = h.biBitCount;
  l.stride = ((static_cast<size_t>(l.width) * l.bits + 31) / 32) * 4;
  if (l.bits <= 8) {
    int full = 1 << l.bits;
    l.colours = (h.biClrUsed == 0 || h.biClrUsed > static_cast<DWORD>(full)) ? full : static_cast<int>(h.biClrUsed);
  }
  *out = l;
  return true;
}

// Maps 24-bit colours to device pixels, remembering recent answers, since the
// nearest-colour search of the palette formats is slow.
class ColourCache {
 public:
  ColourCache(Format f, GdiObj &palette) : format_(f), palette_(palette) {}
  uint32_t pixel(uint32_t rgb) {  // rgb as 0xRRGGBB
    if (format_ == Format::Xrgb32) return rgb;
    size_t slot = ((rgb * 2654435761u) >> 20) & (kSlots - 1);
    if (keys_[slot] != (rgb | 0x80000000u)) {
      keys_[slot] = rgb | 0x80000000u;
      values_[slot] = palette_nearest_pixel(palette_, RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF), format_);
    }
    return values_[slot];
  }

 private:
  static constexpr size_t kSlots = 4096;
  Format format_;
  GdiObj &palette_;
  uint32_t keys_[kSlots] = {};
  uint32_t values_[kSlots] = {};
};

// Decodes the part `r` (top-down DIB coordinates, inside the DIB) of a DIB into
// a new surface of the format, colours mapped through `palette` (the DC's).
std::shared_ptr<Surface> decode(const DibLayout &l, const BITMAPINFO &info, const void *bits, UINT usage,
                                Format format, GdiObj &palette, const RECT &r) {
  auto out = make_surface(format, r.right - r.left, r.bottom - r.top);
  if (!out) return nullptr;
  uint32_t lut[256];
  if (l.bits <= 8) {
    const uint8_t *table = reinterpret_cast<const uint8_t *>(&info) + info.bmiHeader.biSize;
    const uint32_t black = nearest_pixel(format, 0);
    for (int i = 0; i < 256; ++i) lut[i] = black;
    for (int i = 0; i < l.colours; ++i) {
      if (usage == DIB_PAL_COLORS) {
        WORD index;
        std::memcpy(&index, table + 2 * i, 2);
        lut[i] = palette_pixel(palette, index, format);
      } else {
        RGBQUAD q;
        std::memcpy(&q, table + 4 * i, 4);
        lut[i] = palette_nearest_pixel(palette, RGB(q.rgbRed, q.rgbGreen, q.rgbBlue), format);
      }
    }
  }
  ColourCache cache(format, palette);
  const uint8_t *pixels = static_cast<const uint8_t *>(bits);
  for (int y = r.top; y < r.bottom; ++y) {
    const int stored = l.bottom_up ? l.height - 1 - y : y;
    const uint8_t *in = pixels + static_cast<size_t>(stored) * l.stride;
    uint8_t *row = out->row(y - r.top);
    for (int x = r.left; x < r.right; ++x) {
      uint32_t p;
      switch (l.bits) {
        case 1: p = lut[(in[x >> 3] >> (7 - (x & 7))) & 1]; break;
        case 4: p = lut[(x & 1) ? (in[x >> 1] & 0x0F) : (in[x >> 1] >> 4)]; break;
        case 8: p = lut[in[x]]; break;
        default: {
          const uint8_t *c = in + 3 * static_cast<size_t>(x);  // blue, green, red
          p = cache.pixel((uint32_t(c[2]) << 16) | (uint32_t(c[1]) << 8) | c[0]);
        }
      }
      if (format == Format::Xrgb32)
        reinterpret_cast<uint32_t *>(row)[x - r.left] = p;
      else
        row[x - r.left] = static_cast<uint8_t>(p);
    }
  }
  return out;
}

}  // namespace
}  // namespace plat::gdi

using namespace plat::gdi;

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER *header, DWORD init, const void *bits,
                       const BITMAPINFO *info, UINT usage) {
  if (plat::fault_hit(plat::Call::CreateDIBitmap)) return nullptr;
  if (!header || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) return nullptr;
  Dc *dc = hdc ? dc_of(hdc) : nullptr;
  if (hdc && !dc) return nullptr;
  DibLayout size;
  if (!read_layout(*header, &size)) return nullptr;
  const Format format = dc ? dc->surface->format : display_format();
  GdiObj &palette = dc ? *dc_palette(*dc) : *object(stock_handle(DEFAULT_PALETTE), ObjType::Palette);

  GdiObj bmp;
  bmp.type = ObjType::Bitmap;
  if (init & CBM_INIT) {
    DibLayout l;
    if (!bits || !info || !read_layout(info->bmiHeader, &l)) return nullptr;
    RECT whole{0, 0, std::min(l.width, size.width), std::min(l.height, size.height)};
    bmp.surface = decode(l, *info, bits, usage, format, palette, whole);
    if (bmp.surface && (whole.right != size.width || whole.bottom != size.height)) {
      // The pixels describe less than the bitmap's size: the rest stays black.
      auto full = make_surface(format, size.width, size.height);
      if (full) {
        Rop copy;
        make_rop(SRCCOPY, format, 0, &copy);
        blit(*full, 0, 0, whole.right, whole.bottom, *bmp.surface, 0, 0, copy);
      }
      bmp.surface = full;
    }
  } else {
    bmp.surface = make_surface(format, size.width, size.height);
  }
  if (!bmp.surface) return nullptr;
  return plat::to_handle<HBITMAP>(add_object(std::move(bmp)));
}

int StretchDIBits(HDC dest, int x, int y, int width, int height, int xSrc, int ySrc, int widthSrc, int heightSrc,
                  const void *bits, const BITMAPINFO *info, UINT usage, DWORD code) {
  Dc *dc = dc_of(dest);
  if (!dc || !bits || !info || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) return 0;
  DibLayout l;
  if (!read_layout(info->bmiHeader, &l)) return 0;
  Rop rop;
  bool skip = false;
  if (!dc_rop(*dc, code, &rop, &skip)) return 0;
  const int lines = heightSrc < 0 ? -heightSrc : heightSrc;
  if (skip || width == 0 || height == 0 || widthSrc == 0 || heightSrc == 0) return lines;

  // The source rectangle counts rows from the DIB's first stored row, which is
  // the bottom row of a bottom-up DIB; turn it into top-down rows. A negative
  // extent runs back from the corner pixel, as in StretchBlt.
  const long long aw = widthSrc < 0 ? -static_cast<long long>(widthSrc) : widthSrc;
  const long long ah = heightSrc < 0 ? -static_cast<long long>(heightSrc) : heightSrc;
  const long long x0 = widthSrc < 0 ? static_cast<long long>(xSrc) - aw + 1 : xSrc;
  const long long y0 = heightSrc < 0 ? static_cast<long long>(ySrc) - ah + 1 : ySrc;
  const long long top = l.bottom_up ? l.height - (y0 + ah) : y0;
  // Only the part inside the DIB is decoded; the rest of the source rectangle
  // lies outside the decoded surface and leaves the destination alone.
  RECT inside{static_cast<int>(std::max<long long>(x0, 0)), static_cast<int>(std::max<long long>(top, 0)),
              static_cast<int>(std::min<long long>(x0 + aw, l.width)),
              static_cast<int>(std::min<long long>(top + ah, l.height))};
  if (empty_rect(inside)) return lines;
  auto src = decode(l, *info, bits, usage, dc->surface->format, *dc_palette(*dc), inside);
  if (!src) return 0;
  // The rectangle in the decoded surface's pixels, given back as a corner and
  // signed extents so that the signs still decide the mirroring.
  const long long left = x0 - inside.left, upper = top - inside.top;
  const int sx = static_cast<int>(widthSrc < 0 ? left + aw - 1 : left);
  const int sy = static_cast<int>(heightSrc < 0 ? upper + ah - 1 : upper);
  stretch_to_dc(*dc, x, y, width, height, *src, sx, sy, widthSrc, heightSrc, rop);
  return lines;
}
