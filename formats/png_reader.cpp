#include "formats/png_reader.h"

#include <png.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/kernel/kernel.h"

namespace fmt {
namespace {

// The file's bytes as libpng reads them; a read past their end is an error.
struct Source {
  const uint8_t *data;
  size_t size, at;
};

void read_bytes(png_structp png, png_bytep out, png_size_t n) {
  auto *src = static_cast<Source *>(png_get_io_ptr(png));
  if (n > src->size - src->at) png_error(png, "read past the end");
  std::memcpy(out, src->data + src->at, n);
  src->at += n;
}

// Errors jump back to the reader; warnings go nowhere.
void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_warning(png_structp, png_const_charp) {}

// What a decode holds, kept off the stack of the function that libpng's error
// jump returns into.
struct Work {
  std::vector<uint8_t> line;
  HGLOBAL mem = nullptr;
};

HGLOBAL decode(png_structp png, png_infop info, const PictureHeader &hdr, Keep keep, Work &work) {
  png_read_info(png, info);
  const uint32_t w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  const int type = png_get_color_type(png, info);
  if (w != hdr.width || h != hdr.height || png_get_bit_depth(png, info) != 8 ||
      png_get_interlace_type(png, info) != PNG_INTERLACE_NONE ||
      (type != PNG_COLOR_TYPE_RGB && type != PNG_COLOR_TYPE_RGB_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS)) {
    return nullptr;
  }
  const bool alpha = type == PNG_COLOR_TYPE_RGB_ALPHA;
  png_set_bgr(png);
  png_read_update_info(png, info);
  const uint32_t kw = Keep::side(w, keep.width), kh = Keep::side(h, keep.height);
  const uint32_t x0 = w - kw, y0 = h - kh;
  const uint32_t stride = stride_of(kw, 24);
  work.line.resize(static_cast<size_t>(w) * (alpha ? 4 : 3));
  BYTE *bits = nullptr;
  for (uint32_t y = 0; y < h; ++y) {
    // The block is made once the first kept row has decoded: data that cannot
    // give one row is refused before it.
    uint8_t *row = bits && y >= y0 ? bits + static_cast<size_t>(h - 1 - y) * stride : nullptr;
    // Whole rows of true colour go straight to their place in the DIB.
    const bool in_place = row && !alpha && x0 == 0;
    png_read_row(png, in_place ? row : work.line.data(), nullptr);
    if (y < y0) continue;
    if (!bits) {
      work.mem = new_dib(kw, kh, 24, nullptr, &bits);
      if (!work.mem) return nullptr;
      row = bits + static_cast<size_t>(h - 1 - y) * stride;
    }
    if (!in_place) {
      const uint8_t *p = work.line.data() + static_cast<size_t>(x0) * (alpha ? 4 : 3);
      if (!alpha) {
        std::memcpy(row, p, static_cast<size_t>(kw) * 3);
      } else {
        for (uint32_t x = 0; x < kw; ++x, p += 4) {
          const uint32_t a = p[3];
          for (int c = 0; c < 3; ++c) row[3 * x + c] = static_cast<uint8_t>(a == 255 ? p[c] : (p[c] * a + 127) / 255);
        }
      }
    }
    std::memset(row + 3 * kw, 0, stride - 3 * kw);
  }
  png_read_end(png, nullptr);
  return finish_dib(work.mem);
}

}  // namespace

HGLOBAL read_png(const uint8_t *data, size_t size, const PictureHeader &hdr, Keep keep) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
  if (!png) return nullptr;
  png_infop info = png_create_info_struct(png);
  std::unique_ptr<Work> work(new Work);
  Source src = {data, size, 0};
  volatile HGLOBAL result = nullptr;
  if (info && setjmp(png_jmpbuf(png)) == 0) {
    png_set_read_fn(png, &src, read_bytes);
    result = decode(png, info, hdr, keep, *work);
  }
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  if (!result && work->mem) {
    GlobalUnlock(work->mem);
    GlobalFree(work->mem);
  }
  return result;
}

}  // namespace fmt
