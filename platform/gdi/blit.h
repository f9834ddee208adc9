// The pixel engine: raster operations as masks and the primitives that fill, copy
// and stretch rectangles that the caller has already clipped. Each primitive has
// a slow reference twin, written for obviousness, that the tests hold the fast
// one against.
#pragma once

#include <cstdint>

#include "platform/gdi/surface.h"

namespace plat::gdi {

// A raster operation on source S and destination D, reduced to two masks that
// depend on S alone: D' = (D & A) ^ X with A = (S & and_s) ^ and_c and
// X = (S & xor_s) ^ xor_c. A pattern (a solid brush) is folded into the constants.
struct Rop {
  uint32_t and_s = 0, and_c = 0, xor_s = 0, xor_c = 0;
  bool uses_src = false;
  bool uses_dst = false;
  uint32_t apply(uint32_t d, uint32_t s) const { return (d & ((s & and_s) ^ and_c)) ^ ((s & xor_s) ^ xor_c); }
  bool is_copy() const { return and_s == 0 && and_c == 0 && xor_c == 0 && uses_src; }
};

// The bits a pixel value of the format uses (0xFFFFFF, 0xFF, 0x0F); white is this value.
uint32_t pixel_mask(Format format);

// Turns a ternary raster code into masks for surfaces of `format`, `pattern`
// being the brush's pixel value. False for codes the engine does not draw.
bool make_rop(DWORD code, Format format, uint32_t pattern, Rop *rop);

// Rectangles below are in surface pixels and already inside the surfaces.
void fill_rect(Surface &dst, const RECT &r, const Rop &rop);
void fill_rect_reference(Surface &dst, const RECT &r, const Rop &rop);

// Copies w x h pixels from (sx, sy) of src to (dx, dy) of dst. src and dst may be
// the same surface with overlapping rectangles: the result is as if the source
// had been read whole before anything was written. A source of another format
// is converted through colours.
void blit(Surface &dst, int dx, int dy, int w, int h, const Surface &src, int sx, int sy, const Rop &rop);
void blit_reference(Surface &dst, int dx, int dy, int w, int h, const Surface &src, int sx, int sy,
                    const Rop &rop);

// Stretches src_rect of src over dst_rect of dst (both normalised, positive
// sizes), mirrored where asked, by nearest pixel: destination column i of
// dst_rect takes source column src_rect.left + i * src_w / dst_w, so enlarging
// repeats pixels and reducing drops them. Only the pixels of dst_rect inside
// `clip` whose source lies inside src are written.
struct StretchJob {
  RECT dst_rect;
  RECT src_rect;
  RECT clip;
  bool mirror_x = false;
  bool mirror_y = false;
};
void stretch(Surface &dst, const Surface &src, const StretchJob &job, const Rop &rop);
void stretch_reference(Surface &dst, const Surface &src, const StretchJob &job, const Rop &rop);

}  // namespace plat::gdi
