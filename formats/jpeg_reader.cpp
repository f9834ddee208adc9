#include "formats/jpeg_reader.h"

#include "platform/kernel/kernel.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace fmt {
namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it
// jumps back to the reader. Messages go nowhere; a warning that the data ended
// early marks the picture as damaged (the decoder would fill the rest with grey).
struct ErrorManager {
  jpeg_error_mgr pub;
  jmp_buf escape;
  bool cut_short;
};

void on_error(j_common_ptr c) { longjmp(reinterpret_cast<ErrorManager *>(c->err)->escape, 1); }

void on_message(j_common_ptr c, int level) {
  if (level < 0 && c->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<ErrorManager *>(c->err)->cut_short = true;
}

void no_output(j_common_ptr) {}

// One row of CMYK samples as BGR. Adobe's files store the inks inverted (255 is
// no ink); others store them plainly.
void cmyk_to_bgr(const uint8_t *in, uint8_t *out, uint32_t n, bool inverted) {
  for (uint32_t x = 0; x < n; ++x, in += 4, out += 3) {
    uint32_t c = in[0], m = in[1], y = in[2], k = in[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    out[0] = static_cast<uint8_t>((y * k + 127) / 255);
    out[1] = static_cast<uint8_t>((m * k + 127) / 255);
    out[2] = static_cast<uint8_t>((c * k + 127) / 255);
  }
}

// The rectangle of the stored picture that is decoded, and where its rows go.
struct Plan {
  uint32_t x0, y0, w, h;   // stored picture coordinates
  uint32_t out_w, out_h;   // the DIB
  int orientation;
  bool direct;             // rows straight into the DIB (no turn, no ink, no cut)
};

// Decodes plan.h rows of the stored picture from plan.y0 on, columns plan.x0 to
// plan.x0 + plan.w, passing each as BGR to `row(y, bgr)` (y counted from plan.y0).
// The crop keeps a margin of a few columns on each side and the skip stops a few
// rows short, so that the chroma of subsampled pictures is upsampled from the
// same neighbours as in a whole decode: the pixels are those of a whole decode.
template <class Row>
bool decode_rows(jpeg_decompress_struct &c, const Plan &plan, bool cmyk, bool inverted, std::vector<uint8_t> &line,
                 std::vector<uint8_t> &ink, Row row) {
  const uint32_t margin = 2 * DCTSIZE;
  JDIMENSION left = plan.x0 > margin ? plan.x0 - margin : 0;
  JDIMENSION right = plan.x0 + plan.w + margin < c.output_width ? plan.x0 + plan.w + margin : c.output_width;
  JDIMENSION width = right - left;
  if (left != 0 || width != c.output_width) jpeg_crop_scanline(&c, &left, &width);
  const uint32_t first = plan.x0 - left;
  const uint32_t context = 2 * DCTSIZE * static_cast<uint32_t>(c.max_v_samp_factor);
  if (plan.y0 > context) {
    JDIMENSION want = plan.y0 - context;
    if (jpeg_skip_scanlines(&c, want) != want) return false;
  }
  const size_t channels = cmyk ? 4 : 3;
  line.resize(static_cast<size_t>(width) * channels);
  if (cmyk) ink.resize(static_cast<size_t>(width) * 3);
  while (c.output_scanline < plan.y0 + plan.h) {
    const uint32_t y = c.output_scanline;
    JSAMPROW target = line.data();
    const bool in_place = plan.direct && y >= plan.y0;
    if (in_place) target = row(y - plan.y0, nullptr);
    if (jpeg_read_scanlines(&c, &target, 1) != 1) return false;
    if (y < plan.y0 || in_place) continue;
    const uint8_t *bgr = line.data();
    if (cmyk) {
      cmyk_to_bgr(line.data(), ink.data(), width, inverted);
      bgr = ink.data();
    }
    row(y - plan.y0, bgr + 3 * first);
  }
  return true;
}

// What a decode holds, kept off the stack of the function that libjpeg's error
// exit jumps back into.
struct Work {
  std::vector<uint8_t> line, ink, region;
  HGLOBAL mem = nullptr;
};

HGLOBAL decode(jpeg_decompress_struct &c, ErrorManager &err, const uint8_t *data, size_t size,
               const PictureHeader &hdr, Keep keep, Work &work) {
  std::vector<uint8_t> &line = work.line, &ink = work.ink, &region = work.region;
  HGLOBAL &mem = work.mem;
  jpeg_mem_src(&c, data, static_cast<unsigned long>(size));
  jpeg_save_markers(&c, JPEG_APP0 + 1, 0xFFFF);
  if (jpeg_read_header(&c, TRUE) != JPEG_HEADER_OK) return nullptr;
  // The decoder must see the picture the header walk checked.
  if (c.image_width != hdr.width || c.image_height != hdr.height) return nullptr;
  int orientation = 1;
  for (jpeg_saved_marker_ptr m = c.marker_list; m; m = m->next) {
    if (m->marker == JPEG_APP0 + 1) {
      // Only an "Exif" segment names an orientation.
      if (m->data_length >= 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0) {
        orientation = exif_orientation(m->data, m->data_length);
      }
      if (orientation != 1) break;
    }
  }
  // Asked for a picture to fit, the decoder scales it down by the largest of 1/8,
  // 1/4 and 1/2 that leaves a side at least as long as its bound: the fit of the
  // smaller picture is then no coarser than that of the whole one.
  if (keep.fit_width != 0 && keep.fit_height != 0) {
    const bool across = orientation >= 5;
    const uint32_t shown_w = across ? c.image_height : c.image_width;
    const uint32_t shown_h = across ? c.image_width : c.image_height;
    for (uint32_t denom : {8u, 4u, 2u}) {
      if (denom * keep.fit_width <= shown_w || denom * keep.fit_height <= shown_h) {
        c.scale_num = 1;
        c.scale_denom = denom;
        break;
      }
    }
  }
  const bool cmyk = c.num_components == 4;
  const bool inverted = c.saw_Adobe_marker != 0;
  c.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
  if (!jpeg_start_decompress(&c)) return nullptr;
  if (c.output_components != (cmyk ? 4 : 3)) return nullptr;

  // The picture as shown, the part kept of it, and the stored rectangle under it.
  const uint32_t sw = c.output_width, sh = c.output_height;
  const bool turned = orientation >= 5;
  const uint32_t dw = turned ? sh : sw, dh = turned ? sw : sh;
  const uint32_t kw = Keep::side(dw, keep.width), kh = Keep::side(dh, keep.height);
  uint32_t ax, ay, bx, by;
  stored_at(orientation, sw, sh, dw - kw, dh - kh, ax, ay);
  stored_at(orientation, sw, sh, dw - 1, dh - 1, bx, by);
  Plan plan;
  plan.x0 = ax < bx ? ax : bx;
  plan.y0 = ay < by ? ay : by;
  plan.w = (ax < bx ? bx - ax : ax - bx) + 1;
  plan.h = (ay < by ? by - ay : ay - by) + 1;
  plan.out_w = kw;
  plan.out_h = kh;
  plan.orientation = orientation;
  plan.direct = orientation == 1 && !cmyk && plan.w == sw;

  BYTE *bits = nullptr;
  mem = new_dib(kw, kh, 24, nullptr, &bits);
  if (!mem) return nullptr;
  const uint32_t stride = stride_of(kw, 24);
  const size_t row_bytes = static_cast<size_t>(plan.w) * 3;
  bool ok;
  if (orientation == 1) {
    ok = decode_rows(c, plan, cmyk, inverted, line, ink, [&](uint32_t y, const uint8_t *bgr) -> uint8_t * {
      uint8_t *out = bits + static_cast<size_t>(kh - 1 - y) * stride;
      std::memset(out + row_bytes, 0, stride - row_bytes);
      if (bgr) std::memcpy(out, bgr, row_bytes);
      return out;
    });
  } else {
    region.resize(row_bytes * plan.h);
    ok = decode_rows(c, plan, cmyk, inverted, line, ink, [&](uint32_t y, const uint8_t *bgr) -> uint8_t * {
      if (bgr) std::memcpy(region.data() + y * row_bytes, bgr, row_bytes);
      return nullptr;
    });
    if (ok) {
      for (uint32_t y = 0; y < kh; ++y) {
        uint8_t *out = bits + static_cast<size_t>(kh - 1 - y) * stride;
        for (uint32_t x = 0; x < kw; ++x) {
          uint32_t sx, sy;
          stored_at(orientation, sw, sh, dw - kw + x, dh - kh + y, sx, sy);
          std::memcpy(out + 3 * x, region.data() + (sy - plan.y0) * row_bytes + 3 * (sx - plan.x0), 3);
        }
        std::memset(out + 3 * kw, 0, stride - 3 * kw);
      }
    }
  }
  if (!ok || err.cut_short) return nullptr;
  jpeg_abort_decompress(&c);
  return finish_dib(mem);
}

}  // namespace

HGLOBAL read_jpeg(const uint8_t *data, size_t size, const PictureHeader &hdr, Keep keep) {
  jpeg_decompress_struct c;
  ErrorManager err;
  std::unique_ptr<Work> work(new Work);
  volatile HGLOBAL result = nullptr;
  c.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = on_error;
  err.pub.emit_message = on_message;
  err.pub.output_message = no_output;
  err.cut_short = false;
  if (setjmp(err.escape) == 0) {
    jpeg_create_decompress(&c);
    result = decode(c, err, data, size, hdr, keep, *work);
  }
  jpeg_destroy_decompress(&c);
  if (!result && work->mem) {
    GlobalUnlock(work->mem);
    GlobalFree(work->mem);
  }
  return result;
}

}  // namespace fmt
