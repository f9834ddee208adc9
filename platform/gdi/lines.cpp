// Pens and lines: CreatePen, MoveTo and LineTo. A line runs from the current
// position up to its end point, which it leaves out, so that lines drawn one
// after another meet without a doubled pixel.
#include <algorithm>
#include <cstdlib>

#include "platform/gdi/internal.h"

using namespace plat::gdi;

// Solid and null pens, and inside-frame pens (drawn solid: nothing here draws
// frames with them). Dashed and dotted styles are refused with 0.
HPEN CreatePen(int style, int width, COLORREF colour) {
  if (style != PS_SOLID && style != PS_NULL && style != PS_INSIDEFRAME) return nullptr;
  GdiObj o;
  o.type = ObjType::Pen;
  o.style = style == PS_NULL ? PS_NULL : PS_SOLID;
  o.width = std::clamp(width, 1, 255);  // 0 is the one-pixel pen
  o.colour = colour;
  return plat::to_handle<HPEN>(add_object(std::move(o)));
}

DWORD MoveTo(HDC hdc, int x, int y) {
  Dc *dc = dc_of(hdc);
  if (!dc) return 0;
  const POINT old = dc->state.position;
  dc->state.position = POINT{x, y};
  return static_cast<DWORD>(MAKELONG(old.x, old.y));
}

BOOL LineTo(HDC hdc, int x, int y) {
  Dc *dc = dc_of(hdc);
  if (!dc) return FALSE;
  const POINT from = dc->state.position;
  dc->state.position = POINT{x, y};
  GdiObj *pen = object(dc->state.pen, ObjType::Pen);
  if (!pen || pen->style == PS_NULL) return TRUE;
  const Rop rop = solid_rop(*dc, pen->colour);
  const RECT clip = dc_clip(*dc);
  // A wide pen puts a square of its width on every point of the line.
  const long long w = pen->width, half = w / 2;
  long long x0 = from.x, y0 = from.y;
  const long long x1 = x, y1 = y;
  if (x0 == x1 || y0 == y1) {
    // Straight across or down: one rectangle, the end point left out.
    const long long l = std::min(x0, x1) + (x1 < x0 ? 1 : 0), r = std::max(x0, x1) + (x1 < x0 ? 1 : 0);
    const long long t = std::min(y0, y1) + (y1 < y0 ? 1 : 0), b = std::max(y0, y1) + (y1 < y0 ? 1 : 0);
    if (x0 == x1 && y0 == y1) return TRUE;
    if (x0 == x1)
      fill_logical(*dc, x0 - half, t, x0 - half + w, b, rop, clip);
    else
      fill_logical(*dc, l, y0 - half, r, y0 - half + w, rop, clip);
    return TRUE;
  }
  // Bresenham's steps over the longer axis.
  const long long dx = std::llabs(x1 - x0), dy = std::llabs(y1 - y0);
  const long long sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  long long err = dx - dy;
  while (x0 != x1 || y0 != y1) {
    fill_logical(*dc, x0 - half, y0 - half, x0 - half + w, y0 - half + w, rop, clip);
    const long long e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x0 += sx;
    }
    if (e2 < dx) {
      err += dx;
      y0 += sy;
    }
  }
  return TRUE;
}
