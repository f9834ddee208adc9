// Reads a picture file once, checks its header and decodes those same bytes: a
// plain BMP straight from the file into the DIB, JPEG through libjpeg and plain
// PNG through libpng straight into the DIB, every other picture with SDL_image,
// whose surface becomes a packed DIB: indexed pictures keep a full table of 2, 16
// or 256 entries at 1, 4 or 8 bits, everything else becomes 24 bits with any
// transparency composed over black. Pictures are turned as their orientation
// says, and only the part the caller keeps is made into the DIB.
#include "formats/read_graphic_file.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "formats/bmp_reader.h"
#include "formats/dib_block.h"
#include "formats/jpeg_reader.h"
#include "formats/png_reader.h"
#include "platform/gdi/dibtypes.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"

namespace fmt {
namespace {

// No picture the show can take comes in a larger file; a larger one is not
// opened further.
constexpr uint64_t kMaxPictureFile = 1ULL << 30;

// Keeps the decoders quiet while they run. libpng and libtiff print their errors
// and warnings on the standard error stream through default handlers that
// SDL_image gives no way to replace, so that stream points at /dev/null for the
// length of one decode; SDL's own log goes nowhere for the same time.
class Quiet {
 public:
  Quiet() {
    SDL_LogGetOutputFunction(&log_fn_, &log_data_);
    SDL_LogSetOutputFunction(discard, nullptr);
    std::fflush(stderr);
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~Quiet() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
    SDL_LogSetOutputFunction(log_fn_, log_data_);
  }
  Quiet(const Quiet &) = delete;
  Quiet &operator=(const Quiet &) = delete;

 private:
  static void discard(void *, int, SDL_LogPriority, const char *) {}

  SDL_LogOutputFunction log_fn_ = nullptr;
  void *log_data_ = nullptr;
  int saved_ = -1;
};

SDL_Surface *decode(Format f, SDL_RWops *rw) {
  switch (f) {
    case Format::Bmp: return IMG_LoadBMP_RW(rw);
    case Format::Gif: return IMG_LoadGIF_RW(rw);
    case Format::Pcx: return IMG_LoadPCX_RW(rw);
    case Format::Jpg: break;  // read_jpeg
    case Format::Png: return IMG_LoadPNG_RW(rw);
    case Format::Tif: return IMG_LoadTIF_RW(rw);
    case Format::Tga: return IMG_LoadTGA_RW(rw);
    case Format::Webp: return IMG_LoadWEBP_RW(rw);
    case Format::Unknown: break;
  }
  return nullptr;
}

Rgb over_black(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  if (a != 255) {
    r = (r * a + 127) / 255;
    g = (g * a + 127) / 255;
    b = (b * a + 127) / 255;
  }
  return (r << 16) | (g << 8) | b;
}

uint32_t bits_for(uint32_t colours) { return colours <= 2 ? 1 : colours <= 16 ? 4 : 8; }

// Writes one DIB row of indices at `bits` per pixel, first pixel in the high bits.
void pack_row(const uint8_t *index, uint32_t width, uint32_t bits, BYTE *row, uint32_t stride) {
  std::memset(row, 0, stride);
  if (bits == 8) {
    std::memcpy(row, index, width);
  } else if (bits == 4) {
    for (uint32_t x = 0; x < width; ++x) row[x >> 1] |= static_cast<BYTE>(index[x] << ((x & 1) ? 0 : 4));
  } else {
    for (uint32_t x = 0; x < width; ++x) row[x >> 3] |= static_cast<BYTE>(index[x] << (7 - (x & 7)));
  }
}

// The part of a surface that goes into the DIB: columns x0 to x0 + w, rows y0 to
// y0 + h. `full_w` is the width of the picture (a decoder handed a wider one
// gives it back cut).
struct Part {
  uint32_t x0, y0, w, h, full_w;
};

Part part_of(const SDL_Surface *s, uint32_t full_w, Keep keep) {
  const uint32_t full_h = static_cast<uint32_t>(s->h);
  Part p;
  p.full_w = full_w;
  p.w = Keep::side(full_w, keep.width);
  p.h = Keep::side(full_h, keep.height);
  p.x0 = full_w - p.w;
  p.y0 = full_h - p.h;
  return p;
}

// A DIB of the `count` colours of `table` at 1, 4 or 8 bits; `indices(y, line)`
// fills the table indices of row y of the part, top row first, or returns false
// after copying the row's 8-bit indices into `direct` itself. Returns 0 when the
// block cannot be had.
template <class Indices>
HGLOBAL indexed_rows_dib(uint32_t w, uint32_t h, uint32_t count, const Rgb *table, Indices indices) {
  uint32_t bits = bits_for(count);
  BYTE *out = nullptr;
  HGLOBAL mem = new_dib(w, h, bits, table, &out);
  if (!mem) return nullptr;
  uint32_t stride = stride_of(w, bits);
  std::vector<uint8_t> line(w);
  for (uint32_t y = 0; y < h; ++y) {
    BYTE *row = out + static_cast<size_t>(h - 1 - y) * stride;
    if (indices(y, line.data(), bits == 8 ? row : nullptr)) pack_row(line.data(), w, bits, row, stride);
  }
  return finish_dib(mem);
}

// The palette index of pixel x of a row of an indexed surface.
uint8_t index_at(const uint8_t *row, uint32_t x, Uint32 format) {
  switch (format) {
    case SDL_PIXELFORMAT_INDEX1MSB: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case SDL_PIXELFORMAT_INDEX1LSB: return (row[x >> 3] >> (x & 7)) & 1;
    case SDL_PIXELFORMAT_INDEX4MSB: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
    case SDL_PIXELFORMAT_INDEX4LSB: return (row[x >> 1] >> ((x & 1) ? 4 : 0)) & 15;
    default: return row[x];
  }
}

// An indexed surface keeps its indices when they all fit the table the file
// announces. Where the decoder widened grey levels to 256 the levels in use are
// packed into a new table; any other index past the table is a damaged file. The
// table is decided by the whole picture, whichever part is kept.
HGLOBAL indexed_dib(SDL_Surface *s, const Part &part, const PictureHeader &hdr) {
  const uint32_t h = static_cast<uint32_t>(s->h);
  const uint32_t w = part.full_w;
  const SDL_Palette *pal = s->format->palette;
  const Uint32 format = s->format->format;
  const bool bytes = format == SDL_PIXELFORMAT_INDEX8;
  const auto *pixels = static_cast<const uint8_t *>(s->pixels);
  uint32_t announced = hdr.colours ? hdr.colours : static_cast<uint32_t>(pal->ncolors);
  announced = std::clamp<uint32_t>(announced, 1, 256);
  // Which indices the picture uses; a byte can hold no index past a full table.
  bool used[256] = {};
  uint32_t highest = 0;
  if (!(bytes && !hdr.grey_levels && announced == 256)) {
    for (uint32_t y = 0; y < h; ++y) {
      const uint8_t *row = pixels + static_cast<size_t>(y) * s->pitch;
      for (uint32_t x = 0; x < w; ++x) used[index_at(row, x, format)] = true;
    }
    for (uint32_t i = 0; i < 256; ++i) {
      if (used[i]) highest = i;
    }
  }
  Uint32 key = 0;
  bool keyed = SDL_GetColorKey(s, &key) == 0;
  auto colour_of = [&](uint32_t i) -> Rgb {
    if ((keyed && i == key) || i >= static_cast<uint32_t>(pal->ncolors)) return 0;
    const SDL_Color &c = pal->colors[i];
    return over_black(c.r, c.g, c.b, c.a);
  };

  uint8_t map[256];
  Rgb table[256] = {};
  uint32_t count = 0;
  bool identity = false;
  if (highest < announced) {
    count = announced;
    identity = true;
    for (uint32_t i = 0; i < 256; ++i) map[i] = static_cast<uint8_t>(i);
    for (uint32_t i = 0; i < count; ++i) table[i] = colour_of(i);
  } else if (hdr.grey_levels) {
    for (uint32_t i = 0; i < 256; ++i) {
      if (!used[i]) continue;
      map[i] = static_cast<uint8_t>(count);
      table[count++] = colour_of(i);
    }
  } else {
    return nullptr;
  }
  return indexed_rows_dib(part.w, part.h, count, table, [&](uint32_t y, uint8_t *line, BYTE *direct) {
    const uint8_t *row = pixels + static_cast<size_t>(part.y0 + y) * s->pitch;
    if (bytes && identity && direct) {
      std::memcpy(direct, row + part.x0, part.w);
      std::memset(direct + part.w, 0, stride_of(part.w, 8) - part.w);
      return false;
    }
    for (uint32_t x = 0; x < part.w; ++x) line[x] = map[index_at(row, part.x0 + x, format)];
    return true;
  });
}

// Reads a run of pixels of a true-colour surface as colours composed over black;
// pixels of the colour key are black. Writes them as 0x00RRGGBB or as the bytes
// of a 24-bit DIB row (blue, green, red).
class RowReader {
 public:
  explicit RowReader(const SDL_Surface *s) : s_(s), f_(s->format) {
    keyed_ = SDL_GetColorKey(const_cast<SDL_Surface *>(s), &key_) == 0;
    key_ &= ~f_->Amask;
    // Channels of whole bytes are read with shifts; anything else through SDL,
    // which widens narrow channels to the full range.
    direct_ = (f_->BytesPerPixel == 3 || f_->BytesPerPixel == 4) && f_->Rloss == 0 && f_->Gloss == 0 &&
              f_->Bloss == 0 && (f_->Amask == 0 || f_->Aloss == 0) && f_->Rshift % 8 == 0 &&
              f_->Gshift % 8 == 0 && f_->Bshift % 8 == 0 && f_->Ashift % 8 == 0 && SDL_BYTEORDER == SDL_LIL_ENDIAN;
    // Without a key each pixel's bytes are picked out where they lie; rows laid out
    // as a DIB's are copied whole.
    bytewise_ = direct_ && !keyed_;
    copy_ = bytewise_ && f_->BytesPerPixel == 3 && f_->Bshift == 0 && f_->Gshift == 8 && f_->Rshift == 16;
  }

  void read(uint32_t y, Rgb *out) const {
    const auto *p = row(y);
    const uint32_t bpp = f_->BytesPerPixel;
    for (int x = 0; x < s_->w; ++x, p += bpp) out[x] = colour(load(p, bpp));
  }

  void read_bgr(uint32_t y, uint32_t x0, uint32_t n, BYTE *out) const {
    const uint32_t bpp = f_->BytesPerPixel;
    const uint8_t *p = row(y) + static_cast<size_t>(x0) * bpp;
    if (copy_) {
      std::memcpy(out, p, static_cast<size_t>(n) * 3);
      return;
    }
    if (bytewise_) {
      const uint32_t r = f_->Rshift / 8, g = f_->Gshift / 8, b = f_->Bshift / 8, a = f_->Ashift / 8;
      if (f_->Amask == 0) {
        for (uint32_t x = 0; x < n; ++x, p += bpp, out += 3) {
          out[0] = p[b];
          out[1] = p[g];
          out[2] = p[r];
        }
      } else {
        for (uint32_t x = 0; x < n; ++x, p += bpp, out += 3) {
          Rgb c = over_black(p[r], p[g], p[b], p[a]);
          out[0] = static_cast<BYTE>(c);
          out[1] = static_cast<BYTE>(c >> 8);
          out[2] = static_cast<BYTE>(c >> 16);
        }
      }
      return;
    }
    for (uint32_t x = 0; x < n; ++x, p += bpp, out += 3) {
      Rgb c = colour(load(p, bpp));
      out[0] = static_cast<BYTE>(c);
      out[1] = static_cast<BYTE>(c >> 8);
      out[2] = static_cast<BYTE>(c >> 16);
    }
  }

 private:
  const uint8_t *row(uint32_t y) const {
    return static_cast<const uint8_t *>(s_->pixels) + static_cast<size_t>(y) * s_->pitch;
  }

  Rgb colour(uint32_t v) const {
    if (keyed_ && (v & ~f_->Amask) == key_) return 0;
    if (direct_) {
      uint32_t a = f_->Amask ? (v & f_->Amask) >> f_->Ashift : 255;
      return over_black((v & f_->Rmask) >> f_->Rshift, (v & f_->Gmask) >> f_->Gshift,
                        (v & f_->Bmask) >> f_->Bshift, a);
    }
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, f_, &r, &g, &b, &a);
    return over_black(r, g, b, a);
  }

  static uint32_t load(const uint8_t *p, uint32_t bpp) {
    switch (bpp) {
      case 1: return p[0];
      case 2: {
        Uint16 v;
        std::memcpy(&v, p, 2);
        return v;
      }
      case 3:
        return SDL_BYTEORDER == SDL_LIL_ENDIAN ? p[0] | (p[1] << 8) | (p[2] << 16) : (p[0] << 16) | (p[1] << 8) | p[2];
      default: {
        Uint32 v;
        std::memcpy(&v, p, 4);
        return v;
      }
    }
  }

  const SDL_Surface *s_;
  const SDL_PixelFormat *f_;
  bool keyed_ = false;
  bool direct_ = false;
  bool bytewise_ = false;
  bool copy_ = false;
  Uint32 key_ = 0;
};

// A true-colour surface decoded from an indexed or grey file gets a table again:
// its distinct colours in ascending order, as long as there are at most 256.
bool gather_colours(const SDL_Surface *s, uint32_t w, const RowReader &reader, std::vector<Rgb> &line,
                    std::vector<Rgb> &colours) {
  for (uint32_t y = 0; y < static_cast<uint32_t>(s->h); ++y) {
    reader.read(y, line.data());
    Rgb last = ~0u;
    for (uint32_t x = 0; x < w; ++x) {
      Rgb c = line[x];
      if (c == last) continue;
      last = c;
      auto it = std::lower_bound(colours.begin(), colours.end(), c);
      if (it != colours.end() && *it == c) continue;
      if (colours.size() == 256) return false;
      colours.insert(it, c);
    }
  }
  return true;
}

HGLOBAL true_colour_dib(SDL_Surface *s, const Part &part, const PictureHeader &hdr) {
  RowReader reader(s);
  std::vector<Rgb> colours;
  if (hdr.indexed_source) {
    std::vector<Rgb> line(static_cast<size_t>(s->w));
    if (gather_colours(s, part.full_w, reader, line, colours)) {
      Rgb table[256] = {};
      std::copy(colours.begin(), colours.end(), table);
      return indexed_rows_dib(part.w, part.h, static_cast<uint32_t>(colours.size()), table,
                              [&](uint32_t y, uint8_t *index, BYTE *) {
                                reader.read(part.y0 + y, line.data());
                                for (uint32_t x = 0; x < part.w; ++x) {
                                  index[x] = static_cast<uint8_t>(
                                      std::lower_bound(colours.begin(), colours.end(), line[part.x0 + x]) -
                                      colours.begin());
                                }
                                return true;
                              });
    }
  }
  BYTE *out = nullptr;
  HGLOBAL mem = new_dib(part.w, part.h, 24, nullptr, &out);
  if (!mem) return nullptr;
  uint32_t stride = stride_of(part.w, 24);
  for (uint32_t y = 0; y < part.h; ++y) {
    BYTE *row = out + static_cast<size_t>(part.h - 1 - y) * stride;
    reader.read_bgr(part.y0 + y, part.x0, part.w, row);
    std::memset(row + 3 * part.w, 0, stride - 3 * part.w);
  }
  return finish_dib(mem);
}

// Turns each row of a surface of whole-byte pixels end for end.
void mirror_rows(SDL_Surface *s) {
  const size_t bpp = s->format->BytesPerPixel;
  for (int y = 0; y < s->h; ++y) {
    uint8_t *row = static_cast<uint8_t *>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    for (size_t a = 0, b = static_cast<size_t>(s->w) - 1; a < b; ++a, --b) {
      std::swap_ranges(row + a * bpp, row + (a + 1) * bpp, row + b * bpp);
    }
  }
}

// The surface as shown under EXIF orientation `orientation` (2 to 8), a new one.
// Returns 0 when it cannot be made.
SDL_Surface *oriented(SDL_Surface *s, int orientation) {
  const bool turned = orientation >= 5;
  SDL_Surface *t = SDL_CreateRGBSurfaceWithFormat(0, turned ? s->h : s->w, turned ? s->w : s->h,
                                                  s->format->BitsPerPixel, s->format->format);
  if (!t) return nullptr;
  if (s->format->palette) SDL_SetSurfacePalette(t, s->format->palette);
  Uint32 key;
  if (SDL_GetColorKey(s, &key) == 0) SDL_SetColorKey(t, SDL_TRUE, key);
  const size_t bpp = s->format->BytesPerPixel;
  const auto *in = static_cast<const uint8_t *>(s->pixels);
  auto *out = static_cast<uint8_t *>(t->pixels);
  for (uint32_t y = 0; y < static_cast<uint32_t>(t->h); ++y) {
    for (uint32_t x = 0; x < static_cast<uint32_t>(t->w); ++x) {
      uint32_t sx, sy;
      stored_at(orientation, static_cast<uint32_t>(s->w), static_cast<uint32_t>(s->h), x, y, sx, sy);
      std::memcpy(out + static_cast<size_t>(y) * t->pitch + x * bpp, in + static_cast<size_t>(sy) * s->pitch + sx * bpp,
                  bpp);
    }
  }
  return t;
}

HGLOBAL surface_to_dib(SDL_Surface *s, const PictureHeader &hdr, Keep keep) {
  if (!size_acceptable(static_cast<uint64_t>(std::max(s->w, 0)), static_cast<uint64_t>(std::max(s->h, 0)))) {
    return nullptr;
  }
  uint32_t w = static_cast<uint32_t>(s->w);
  if (hdr.decode_width && hdr.width < w) w = hdr.width;
  Part part = part_of(s, w, keep);
  if (SDL_LockSurface(s) != 0) return nullptr;
  if (hdr.mirrored) {
    if (s->format->BitsPerPixel < 8) {
      SDL_UnlockSurface(s);
      return nullptr;
    }
    mirror_rows(s);
  }
  HGLOBAL mem = nullptr;
  if (SDL_ISPIXELFORMAT_INDEXED(s->format->format)) {
    if (s->format->palette) mem = indexed_dib(s, part, hdr);
  } else if (s->format->BytesPerPixel >= 2) {
    mem = true_colour_dib(s, part, hdr);
  }
  SDL_UnlockSurface(s);
  return mem;
}

// Decodes the picture file held in `bytes`, which it may change and frees once the
// decoder is done with them.
HGLOBAL decode_bytes(std::vector<uint8_t> &bytes, Format own, Keep keep) {
  PictureHeader hdr;
  if (bytes.empty() || !read_picture_header(bytes.data(), bytes.size(), own, hdr)) return nullptr;
  if (hdr.format == Format::Jpg) return read_jpeg(bytes.data(), bytes.size(), hdr, keep);
  if (hdr.plain_png && hdr.orientation == 1) return read_png(bytes.data(), bytes.size(), hdr, keep);
  if (hdr.decode_width) {
    // Only PCX gets here: the decoder reads a header that names a later last
    // column.
    uint32_t last = (bytes[4] | (bytes[5] << 8)) + hdr.decode_width - 1;
    bytes[8] = static_cast<uint8_t>(last);
    bytes[9] = static_cast<uint8_t>(last >> 8);
  }
  if (hdr.mirrored) bytes[17] &= ~0x10;
  if (bytes.size() > 0x7FFFFFFF) return nullptr;
  SDL_RWops *rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  SDL_Surface *surface;
  {
    Quiet quiet;
    surface = decode(hdr.format, rw);
  }
  SDL_RWclose(rw);
  // The file's bytes are done with before the DIB is made.
  std::vector<uint8_t>().swap(bytes);
  if (!surface) return nullptr;
  if (hdr.orientation != 1) {
    SDL_Surface *t = nullptr;
    if (surface->format->BitsPerPixel >= 8 && SDL_LockSurface(surface) == 0) {
      t = oriented(surface, hdr.orientation);
      SDL_UnlockSurface(surface);
    }
    SDL_FreeSurface(surface);
    if (!t) return nullptr;
    surface = t;
  }
  HGLOBAL mem = surface_to_dib(surface, hdr, keep);
  SDL_FreeSurface(surface);
  return mem;
}

// Reads the bytes of `fd` from offset `at` up to `bytes.size()`; a file cut
// short while it is read is what was read of it.
void read_from(int fd, size_t at, std::vector<uint8_t> &bytes) {
  size_t got = at;
  while (got < bytes.size()) {
    ssize_t n = pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
}

// How much of a file is read before its format is known: enough for any plain
// BMP's header and table.
constexpr size_t kHead = 2048;

// Reads a picture file once: its header is checked and the picture decoded from
// those same bytes, whatever happens to the file meanwhile. A plain BMP goes from
// the file straight into the DIB; every other file is read whole first.
HGLOBAL read_file_once(const char *path, Format own, Keep keep) {
  // A FIFO, a device or a directory is no picture, nor is a file past any
  // picture's size; none of them may hold the show.
  uint64_t size = 0;
  int fd = plat::open_for_reading(path, kMaxPictureFile, &size);
  if (fd < 0) return nullptr;
  if (size == 0) {
    close(fd);
    return nullptr;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(std::min<uint64_t>(size, kHead)));
  read_from(fd, 0, bytes);
  PlainBmp bmp;
  if (plain_bmp(bytes.data(), bytes.size(), size, bmp)) {
    HGLOBAL mem = read_plain_bmp(fd, bmp, keep);
    close(fd);
    return mem;
  }
  if (bytes.size() == kHead && size > kHead) {
    bytes.resize(static_cast<size_t>(size));
    read_from(fd, kHead, bytes);
  }
  close(fd);
  return decode_bytes(bytes, own, keep);
}

}  // namespace

HGLOBAL read_graphic_file(const char *path, Format own, Keep keep) {
  if (!path || !*path) return nullptr;
  return read_file_once(path, own, keep);
}

}  // namespace fmt

