// Drawing through device contexts: BitBlt, StretchBlt, PatBlt, Rectangle,
// FillRect, SetPixel and GetPixel. Each call turns logical coordinates into
// surface pixels, clips once against the destination DC (and the source DC for
// copies) and hands the clipped rectangles to the pixel engine; a one-pixel copy
// and SetPixel write their pixel directly, beside a general path that the tests
// hold them against.
#include <algorithm>
#include <climits>

#include "platform/gdi/internal.h"

namespace plat::gdi {
namespace {

int clamp_int(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2)); }

// A rectangle from a corner and signed extents, with the corners in order.
RECT span(long long x, long long y, long long w, long long h) {
  long long x1 = x + w, y1 = y + h;
  return RECT{clamp_int(std::min(x, x1)), clamp_int(std::min(y, y1)), clamp_int(std::max(x, x1)),
              clamp_int(std::max(y, y1))};
}

// The pixels a stretch covers from a corner and a signed extent: a negative
// extent runs back from the corner pixel itself, so that (x + w - 1, -w) covers
// the same pixels as (x, w), mirrored.
RECT stretch_span(long long x, long long y, long long w, long long h) {
  return span(w < 0 ? x + 1 : x, h < 0 ? y + 1 : y, w, h);
}

// A surface record that shows part of another surface's pixels without owning them.
Surface view(const Surface &s, const RECT &r) {
  Surface v;
  v.format = s.format;
  v.width = r.right - r.left;
  v.height = r.bottom - r.top;
  v.stride = s.stride;
  v.bits = const_cast<uint8_t *>(s.row(r.top)) + static_cast<size_t>(r.left) * s.bytes_per_pixel();
  return v;
}

Rop solid(Dc &dc, COLORREF colour) { return solid_rop(dc, colour); }

void fill_logical(Dc &dc, long long left, long long top, long long right, long long bottom, const Rop &rop) {
  fill_logical(dc, left, top, right, bottom, rop, dc_clip(dc));
}

// A 1 x 1 SRCCOPY, the step of effects that lay a picture down pixel by pixel: the
// two points are checked against the DCs' areas and the pixel moves on its own,
// without raster-operation masks or rectangles. Draws exactly what the general
// path draws.
BOOL copy_pixel(HDC dest, int x, int y, HDC source, int xSrc, int ySrc) {
  Dc *dd = dc_of(dest);
  Dc *sd = dc_of(source);
  if (!dd || !sd) return FALSE;
  Surface &d = *dd->surface;
  const Surface &s = *sd->surface;
  const long long dx = dev_x(*dd, x), dy = dev_y(*dd, y);
  const long long sx = dev_x(*sd, xSrc), sy = dev_y(*sd, ySrc);
  // Outside either DC nothing is copied, as for any copy clipped away.
  if (!inside_rect(dc_clip(*dd), dx, dy) || !inside_rect(dc_clip(*sd), sx, sy)) return TRUE;
  const int px = static_cast<int>(dx), py = static_cast<int>(dy);
  d.set_pixel(px, py, convert_pixel(s.format, s.pixel(static_cast<int>(sx), static_cast<int>(sy)), d.format));
  d.touch(px, py, px + 1, py + 1);
  return TRUE;
}

}  // namespace

Rop solid_rop(Dc &dc, COLORREF colour) {
  Rop r;
  make_rop(PATCOPY, dc.surface->format, colour_pixel(dc, colour), &r);
  return r;
}

RECT dev_rect(const Dc &dc, long long left, long long top, long long right, long long bottom, const RECT &clip) {
  if (left >= right || top >= bottom) return RECT{0, 0, 0, 0};
  RECT r{clamp_int(dev_x(dc, left)), clamp_int(dev_y(dc, top)), clamp_int(dev_x(dc, right)),
         clamp_int(dev_y(dc, bottom))};
  return intersect_rect(r, clip);
}

void fill_logical(Dc &dc, long long left, long long top, long long right, long long bottom, const Rop &rop,
                  const RECT &clip) {
  RECT r = dev_rect(dc, left, top, right, bottom, clip);
  if (!empty_rect(r)) fill_rect(*dc.surface, r, rop);
}

bool dc_rop(Dc &dc, DWORD code, Rop *rop, bool *skip) {
  // The pattern matters when the result differs between pattern bits 1 and 0,
  // which are the high and low nibbles of the ternary code.
  const unsigned t = (code >> 16) & 0xFF;
  const bool uses_pattern = ((t >> 4) & 0x0F) != (t & 0x0F);
  bool hollow = false;
  uint32_t pattern = 0;
  if (uses_pattern) {
    GdiObj *brush = object(dc.state.brush, ObjType::Brush);
    hollow = !brush || brush->style == BS_NULL;
    if (!hollow) pattern = colour_pixel(dc, brush->colour);
  }
  if (!make_rop(code, dc.surface->format, pattern, rop)) return false;
  // A pattern operation with a hollow brush has no pattern to draw.
  *skip = hollow;
  return true;
}

void stretch_to_dc(Dc &dc, int x, int y, int w, int h, const Surface &src, int sx, int sy, int sw, int sh,
                   const Rop &rop) {
  if (w == 0 || h == 0 || sw == 0 || sh == 0) return;
  StretchJob job;
  job.dst_rect = stretch_span(dev_x(dc, x), dev_y(dc, y), w, h);
  job.src_rect = stretch_span(sx, sy, sw, sh);
  job.mirror_x = (w < 0) != (sw < 0);
  job.mirror_y = (h < 0) != (sh < 0);
  job.clip = dc_clip(dc);
  stretch(*dc.surface, src, job, rop);
}

}  // namespace plat::gdi

using namespace plat::gdi;

BOOL plat::gdi::bitblt_general(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc,
                                DWORD code) {
  Dc *dd = dc_of(dest);
  if (!dd) return FALSE;
  Rop rop;
  bool skip = false;
  if (!dc_rop(*dd, code, &rop, &skip)) return FALSE;
  Dc *sd = nullptr;
  if (rop.uses_src && !(sd = dc_of(source))) return FALSE;
  if (skip || width <= 0 || height <= 0) return TRUE;
  if (!sd) {
    fill_logical(*dd, x, y, static_cast<long long>(x) + width, static_cast<long long>(y) + height, rop);
    return TRUE;
  }
  // The destination in surface pixels, clipped to the destination DC, then to
  // where the source DC can be read; the rest of the destination is left alone.
  RECT d = span(dev_x(*dd, x), dev_y(*dd, y), width, height);
  const long long ox = dev_x(*sd, xSrc) - d.left;
  const long long oy = dev_y(*sd, ySrc) - d.top;
  d = intersect_rect(d, dc_clip(*dd));
  if (empty_rect(d)) return TRUE;
  RECT s{clamp_int(d.left + ox), clamp_int(d.top + oy), clamp_int(d.right + ox), clamp_int(d.bottom + oy)};
  s = intersect_rect(s, dc_clip(*sd));
  if (empty_rect(s)) return TRUE;
  blit(*dd->surface, clamp_int(s.left - ox), clamp_int(s.top - oy), s.right - s.left, s.bottom - s.top, *sd->surface,
       s.left, s.top, rop);
  return TRUE;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int widthSrc,
                int heightSrc, DWORD code) {
  if (width == widthSrc && height == heightSrc && width > 0 && height > 0)
    return BitBlt(dest, x, y, width, height, source, xSrc, ySrc, code);
  Dc *dd = dc_of(dest);
  if (!dd) return FALSE;
  Rop rop;
  bool skip = false;
  if (!dc_rop(*dd, code, &rop, &skip)) return FALSE;
  if (!rop.uses_src) return PatBlt(dest, x, y, width, height, code);
  Dc *sd = dc_of(source);
  if (!sd) return FALSE;
  if (skip) return TRUE;
  // The source DC's readable part, as a surface of its own, so that anything
  // outside it counts as outside the source.
  RECT readable = dc_clip(*sd);
  if (empty_rect(readable)) return TRUE;
  Surface src = view(*sd->surface, readable);
  stretch_to_dc(*dd, x, y, width, height, src, clamp_int(dev_x(*sd, xSrc) - readable.left),
                clamp_int(dev_y(*sd, ySrc) - readable.top), widthSrc, heightSrc, rop);
  return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD code) {
  Dc *dc = dc_of(hdc);
  if (!dc) return FALSE;
  Rop rop;
  bool skip = false;
  if (!dc_rop(*dc, code, &rop, &skip) || rop.uses_src) return FALSE;
  if (skip) return TRUE;
  RECT r = span(x, y, width, height);
  fill_logical(*dc, r.left, r.top, r.right, r.bottom, rop);
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  Dc *dc = dc_of(hdc);
  if (!dc) return FALSE;
  long long l = std::min(left, right), r = std::max(left, right);
  long long t = std::min(top, bottom), b = std::max(top, bottom);
  GdiObj *pen = object(dc->state.pen, ObjType::Pen);
  GdiObj *brush = object(dc->state.brush, ObjType::Brush);
  const bool has_pen = pen && pen->style != PS_NULL;
  if (brush && brush->style != BS_NULL) {
    const Rop fill = solid(*dc, brush->colour);
    // Without a pen the interior reaches one pixel short of the right and
    // bottom edges; with a pen it is what the outline leaves inside.
    if (has_pen)
      fill_logical(*dc, l + 1, t + 1, r - 1, b - 1, fill);
    else
      fill_logical(*dc, l, t, r - 1, b - 1, fill);
  }
  if (has_pen && l < r && t < b) {
    const Rop line = solid(*dc, pen->colour);
    fill_logical(*dc, l, t, r, t + 1, line);
    fill_logical(*dc, l, b - 1, r, b, line);
    fill_logical(*dc, l, t + 1, l + 1, b - 1, line);
    fill_logical(*dc, r - 1, t + 1, r, b - 1, line);
  }
  return TRUE;
}

int FillRect(HDC hdc, const RECT *rect, HBRUSH brush) {
  Dc *dc = dc_of(hdc);
  if (!dc || !rect) return 0;
  COLORREF colour;
  uintptr_t v = reinterpret_cast<uintptr_t>(brush);
  if (v >= 1 && v <= COLOR_BTNHIGHLIGHT + 1) {
    // A system colour index + 1 stands for that colour's brush, as in window classes.
    colour = GetSysColor(static_cast<int>(v - 1));
  } else {
    GdiObj *b = object(plat::from_handle(brush), ObjType::Brush);
    if (!b) return 0;
    if (b->style == BS_NULL) return 1;
    colour = b->colour;
  }
  fill_logical(*dc, rect->left, rect->top, rect->right, rect->bottom, solid(*dc, colour));
  return 1;
}

COLORREF plat::gdi::set_pixel_general(HDC hdc, int x, int y, COLORREF colour) {
  Dc *dc = dc_of(hdc);
  if (!dc) return static_cast<COLORREF>(-1);
  if (!inside_rect(dc_clip(*dc), dev_x(*dc, x), dev_y(*dc, y))) return static_cast<COLORREF>(-1);
  const Rop rop = solid(*dc, colour);
  fill_logical(*dc, x, y, static_cast<long long>(x) + 1, static_cast<long long>(y) + 1, rop);
  return pixel_colour(dc->surface->format, rop.apply(0, 0));
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD code) {
  if (width == 1 && height == 1 && code == SRCCOPY) return copy_pixel(dest, x, y, source, xSrc, ySrc);
  return bitblt_general(dest, x, y, width, height, source, xSrc, ySrc, code);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour) {
  Dc *dc = dc_of(hdc);
  if (!dc) return static_cast<COLORREF>(-1);
  const long long dx = dev_x(*dc, x), dy = dev_y(*dc, y);
  if (!inside_rect(dc_clip(*dc), dx, dy)) return static_cast<COLORREF>(-1);
  // The pixel is written directly; the general path fills a 1 x 1 rectangle.
  Surface &s = *dc->surface;
  const uint32_t p = colour_pixel(*dc, colour);
  s.set_pixel(static_cast<int>(dx), static_cast<int>(dy), p);
  s.touch(static_cast<int>(dx), static_cast<int>(dy), static_cast<int>(dx) + 1, static_cast<int>(dy) + 1);
  return pixel_colour(s.format, p);
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  Dc *dc = dc_of(hdc);
  if (!dc) return static_cast<COLORREF>(-1);
  long long dx = dev_x(*dc, x), dy = dev_y(*dc, y);
  RECT c = dc_clip(*dc);
  if (!inside_rect(c, dx, dy)) return static_cast<COLORREF>(-1);
  const Surface &s = *dc->surface;
  return pixel_colour(s.format, s.pixel(static_cast<int>(dx), static_cast<int>(dy)));
}
