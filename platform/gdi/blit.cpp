// The pixel engine: fills, copies and stretches on clipped rectangles, with the
// raster operation applied through its masks. Copies are the hot path of every
// effect, so SRCCOPY moves whole rows with memmove; everything else goes through
// one generic loop per primitive.
#include "platform/gdi/blit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/internal.h"

namespace plat::gdi {
namespace {

template <typename P>
P *row_of(Surface &s, int y) {
  return reinterpret_cast<P *>(s.row(y));
}
template <typename P>
const P *row_of(const Surface &s, int y) {
  return reinterpret_cast<const P *>(s.row(y));
}

// A copy of w x h pixels of src at (sx, sy) in another format.
std::shared_ptr<Surface> converted(const Surface &src, int sx, int sy, int w, int h, Format to) {
  auto out = make_surface(to, w, h);
  if (!out) return nullptr;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out->set_pixel(x, y, convert_pixel(src.format, src.pixel(sx + x, sy + y), to));
  return out;
}

template <typename P>
void fill_rows(Surface &dst, const RECT &r, const Rop &rop) {
  if (!rop.uses_dst) {
    P v = static_cast<P>(rop.apply(0, 0));
    for (int y = r.top; y < r.bottom; ++y) {
      P *d = row_of<P>(dst, y);
      std::fill(d + r.left, d + r.right, v);
    }
    return;
  }
  for (int y = r.top; y < r.bottom; ++y) {
    P *d = row_of<P>(dst, y);
    for (int x = r.left; x < r.right; ++x) d[x] = static_cast<P>(rop.apply(d[x], 0));
  }
}

template <typename P>
void blit_rows(Surface &dst, int dx, int dy, int w, int h, const Surface &src, int sx, int sy, const Rop &rop) {
  const bool same = &dst == &src;
  // Rows go bottom-up when the destination lies below the source on the same
  // surface, so that no source row is overwritten before it is read.
  const bool upward = same && dy > sy;
  if (rop.is_copy()) {
    if (w == 1) {  // single pixels, as Sandstorm and Interlace Two copy them
      for (int i = 0; i < h; ++i) {
        int r = upward ? h - 1 - i : i;
        row_of<P>(dst, dy + r)[dx] = row_of<P>(src, sy + r)[sx];
      }
      return;
    }
    for (int i = 0; i < h; ++i) {
      int r = upward ? h - 1 - i : i;
      std::memmove(row_of<P>(dst, dy + r) + dx, row_of<P>(src, sy + r) + sx, static_cast<size_t>(w) * sizeof(P));
    }
    return;
  }
  std::vector<P> buffer(same ? w : 0);
  for (int i = 0; i < h; ++i) {
    int r = upward ? h - 1 - i : i;
    const P *s = row_of<P>(src, sy + r) + sx;
    if (same) {
      std::memcpy(buffer.data(), s, static_cast<size_t>(w) * sizeof(P));
      s = buffer.data();
    }
    P *d = row_of<P>(dst, dy + r) + dx;
    for (int x = 0; x < w; ++x) d[x] = static_cast<P>(rop.apply(d[x], s[x]));
  }
}

// Whether two surfaces (or views into one surface) may share pixels.
bool shares_memory(const Surface &a, const Surface &b) {
  const uint8_t *a0 = a.bits, *a1 = a.bits + a.stride * (a.height - 1) + size_t(a.width) * a.bytes_per_pixel();
  const uint8_t *b0 = b.bits, *b1 = b.bits + b.stride * (b.height - 1) + size_t(b.width) * b.bytes_per_pixel();
  return a0 < b1 && b0 < a1;
}

// Source column (or row) of destination offset i for a stretch of n source pixels
// over m destination pixels starting at `first`.
inline int source_index(int64_t i, int first, int n, int m, bool mirror) {
  int k = static_cast<int>(i * n / m);
  return mirror ? first + n - 1 - k : first + k;
}

template <typename P>
void stretch_rows(Surface &dst, const Surface &src, const StretchJob &job, const Rop &rop) {
  const RECT &d = job.dst_rect;
  const RECT &s = job.src_rect;
  const int dw = d.right - d.left, dh = d.bottom - d.top;
  const int sw = s.right - s.left, sh = s.bottom - s.top;
  const int x0 = std::max(d.left, job.clip.left), x1 = std::min(d.right, job.clip.right);
  const int y0 = std::max(d.top, job.clip.top), y1 = std::min(d.bottom, job.clip.bottom);
  if (x0 >= x1 || y0 >= y1) return;

  // The columns whose source lies inside the source surface form one run,
  // because the column map is monotonic.
  std::vector<int> xmap;
  xmap.reserve(x1 - x0);
  int first = -1;
  for (int x = x0; x < x1; ++x) {
    int sx = source_index(x - d.left, s.left, sw, dw, job.mirror_x);
    if (sx < 0 || sx >= src.width) {
      if (first >= 0) break;
      continue;
    }
    if (first < 0) first = x;
    xmap.push_back(sx);
  }
  if (first < 0) return;
  const int n = static_cast<int>(xmap.size());

  int previous_sy = -1;
  P *previous_row = nullptr;
  for (int y = y0; y < y1; ++y) {
    int sy = source_index(y - d.top, s.top, sh, dh, job.mirror_y);
    if (sy < 0 || sy >= src.height) {
      previous_sy = -1;
      continue;
    }
    P *out = row_of<P>(dst, y) + first;
    if (rop.is_copy()) {
      if (sy == previous_sy) {
        std::memcpy(out, previous_row, static_cast<size_t>(n) * sizeof(P));
      } else {
        const P *in = row_of<P>(src, sy);
        for (int i = 0; i < n; ++i) out[i] = in[xmap[i]];
      }
      previous_sy = sy;
      previous_row = out;
    } else {
      const P *in = row_of<P>(src, sy);
      for (int i = 0; i < n; ++i) out[i] = static_cast<P>(rop.apply(out[i], in[xmap[i]]));
    }
  }
}

}  // namespace

uint32_t pixel_mask(Format format) {
  switch (format) {
    case Format::Xrgb32: return 0x00FFFFFFu;
    case Format::Pal8: return 0xFFu;
    case Format::Vga4: return 0x0Fu;
  }
  return 0;
}

bool make_rop(DWORD code, Format format, uint32_t pattern, Rop *rop) {
  const uint32_t m = pixel_mask(format);
  const uint32_t p = pattern & m;
  Rop r;
  switch ((code >> 16) & 0xFF) {
    case 0xCC: r.xor_s = m; break;                                   // S
    case 0x88: r.and_s = m; break;                                   // D & S
    case 0x66: r.and_c = m, r.xor_s = m; break;                      // D ^ S
    case 0xEE: r.and_s = m, r.and_c = m, r.xor_s = m; break;         // D | S
    case 0x44: r.and_s = m, r.xor_s = m; break;                      // S & ~D
    case 0x33: r.xor_s = m, r.xor_c = m; break;                      // ~S
    case 0x11: r.and_s = m, r.and_c = m, r.xor_s = m, r.xor_c = m; break;  // ~(D | S)
    case 0xF0: r.xor_c = p; break;                                   // P
    case 0x5A: r.and_c = m, r.xor_c = p; break;                      // D ^ P
    case 0x55: r.and_c = m, r.xor_c = m; break;                      // ~D
    case 0x00: break;                                                // black: pixel 0 in every format
    case 0xFF: r.xor_c = m; break;                                   // white
    case 0xAA: r.and_c = m; break;                                   // D
    default: return false;
  }
  r.uses_src = (r.and_s | r.xor_s) != 0;
  r.uses_dst = r.and_s != 0 || r.and_c != 0;
  *rop = r;
  return true;
}

void fill_rect(Surface &dst, const RECT &r, const Rop &rop) {
  if (empty_rect(r)) return;
  dst.touch(r.left, r.top, r.right, r.bottom);
  if (dst.format == Format::Xrgb32)
    fill_rows<uint32_t>(dst, r, rop);
  else
    fill_rows<uint8_t>(dst, r, rop);
}

void fill_rect_reference(Surface &dst, const RECT &r, const Rop &rop) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) dst.set_pixel(x, y, rop.apply(dst.pixel(x, y), 0));
}

void blit(Surface &dst, int dx, int dy, int w, int h, const Surface &src, int sx, int sy, const Rop &rop) {
  if (w <= 0 || h <= 0) return;
  if (src.format != dst.format) {
    auto tmp = converted(src, sx, sy, w, h, dst.format);
    if (tmp) blit(dst, dx, dy, w, h, *tmp, 0, 0, rop);
    return;
  }
  dst.touch(dx, dy, dx + w, dy + h);
  if (dst.format == Format::Xrgb32)
    blit_rows<uint32_t>(dst, dx, dy, w, h, src, sx, sy, rop);
  else
    blit_rows<uint8_t>(dst, dx, dy, w, h, src, sx, sy, rop);
}

void blit_reference(Surface &dst, int dx, int dy, int w, int h, const Surface &src, int sx, int sy,
                    const Rop &rop) {
  std::vector<uint32_t> source;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) source.push_back(convert_pixel(src.format, src.pixel(sx + x, sy + y), dst.format));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      dst.set_pixel(dx + x, dy + y, rop.apply(dst.pixel(dx + x, dy + y), source[static_cast<size_t>(y) * w + x]));
}

void stretch(Surface &dst, const Surface &src, const StretchJob &job, const Rop &rop) {
  const RECT &s = job.src_rect;
  if (empty_rect(s) || empty_rect(job.dst_rect)) return;
  if (shares_memory(dst, src) || src.format != dst.format) {
    // Work from a private copy of the part of the source that can be read.
    RECT in{std::max(s.left, 0), std::max(s.top, 0), std::min(s.right, src.width), std::min(s.bottom, src.height)};
    if (empty_rect(in)) return;
    auto tmp = converted(src, in.left, in.top, in.right - in.left, in.bottom - in.top, dst.format);
    if (!tmp) return;
    // Shift the source rectangle into the copy's coordinates; the columns and
    // rows that fell outside the source stay outside the copy.
    StretchJob shifted = job;
    shifted.src_rect = {s.left - in.left, s.top - in.top, s.right - in.left, s.bottom - in.top};
    stretch(dst, *tmp, shifted, rop);
    return;
  }
  {
    const RECT &d = job.dst_rect, &c = job.clip;
    dst.touch(std::max(d.left, c.left), std::max(d.top, c.top), std::min(d.right, c.right), std::min(d.bottom, c.bottom));
  }
  if (dst.format == Format::Xrgb32)
    stretch_rows<uint32_t>(dst, src, job, rop);
  else
    stretch_rows<uint8_t>(dst, src, job, rop);
}

void stretch_reference(Surface &dst, const Surface &src, const StretchJob &job, const Rop &rop) {
  const RECT &d = job.dst_rect;
  const RECT &s = job.src_rect;
  const int dw = d.right - d.left, dh = d.bottom - d.top;
  const int sw = s.right - s.left, sh = s.bottom - s.top;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  // Read everything first, so that a stretch within one surface sees the old pixels.
  std::vector<uint32_t> pixels;
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x) pixels.push_back(convert_pixel(src.format, src.pixel(x, y), dst.format));
  for (int y = d.top; y < d.bottom; ++y) {
    if (y < job.clip.top || y >= job.clip.bottom) continue;
    int k = static_cast<int>(static_cast<int64_t>(y - d.top) * sh / dh);
    int sy = job.mirror_y ? s.bottom - 1 - k : s.top + k;
    if (sy < 0 || sy >= src.height) continue;
    for (int x = d.left; x < d.right; ++x) {
      if (x < job.clip.left || x >= job.clip.right) continue;
      int j = static_cast<int>(static_cast<int64_t>(x - d.left) * sw / dw);
      int sx = job.mirror_x ? s.right - 1 - j : s.left + j;
      if (sx < 0 || sx >= src.width) continue;
      dst.set_pixel(x, y, rop.apply(dst.pixel(x, y), pixels[static_cast<size_t>(sy) * src.width + sx]));
    }
  }
}

}  // namespace plat::gdi
