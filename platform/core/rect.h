// Rectangle arithmetic shared by the GDI and USER: rectangles are half-open
// (right and bottom excluded), and an empty one is any with no pixel inside.
#pragma once

#include "platform/types.h"

namespace plat {

inline bool empty_rect(const RECT &r) { return r.right <= r.left || r.bottom <= r.top; }

// The common part of two rectangles; (0, 0, 0, 0) when they do not meet.
inline RECT intersect_rect(const RECT &a, const RECT &b) {
  RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
         a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  return empty_rect(r) ? RECT{0, 0, 0, 0} : r;
}

// The smallest rectangle holding both.
inline RECT union_rect(const RECT &a, const RECT &b) {
  return RECT{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
              a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

// Whether the pixel (x, y) lies inside the rectangle.
inline bool inside_rect(const RECT &r, long long x, long long y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

inline RECT offset_rect(RECT r, int dx, int dy) {
  return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

}  // namespace plat
