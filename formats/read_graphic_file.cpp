// Decodes a picture file with SDL_image and turns the surface into a packed DIB:
// indexed pictures keep a full table of 2, 16 or 256 entries at 1, 4 or 8 bits,
// everything else becomes 24 bits with any transparency composed over black.
#include "formats/read_graphic_file.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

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
    case Format::Png: return IMG_LoadPNG_RW(rw);
    case Format::Jpg: return IMG_LoadJPG_RW(rw);
    case Format::Tif: return IMG_LoadTIF_RW(rw);
    case Format::Tga: return IMG_LoadTGA_RW(rw);
    case Format::Webp: return IMG_LoadWEBP_RW(rw);
    case Format::Unknown: break;
  }
  return nullptr;
}

// A colour as the DIB's table and pixels hold it: 0x00RRGGBB.
using Rgb = uint32_t;

Rgb over_black(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  if (a != 255) {
    r = (r * a + 127) / 255;
    g = (g * a + 127) / 255;
    b = (b * a + 127) / 255;
  }
  return (r << 16) | (g << 8) | b;
}

uint32_t stride_of(uint32_t width, uint32_t bits) { return (width * bits + 31) / 32 * 4; }

// A new packed DIB, locked: the header and the table are written, the pixel rows
// are left to the caller. Returns 0 when the block cannot be had.
HGLOBAL new_dib(uint32_t width, uint32_t height, uint32_t bits, const Rgb *table, BYTE **bits_out) {
  uint32_t entries = bits <= 8 ? 1u << bits : 0;
  uint64_t image = static_cast<uint64_t>(stride_of(width, bits)) * height;
  uint64_t total = sizeof(BITMAPINFOHEADER) + 4ull * entries + image;
  if (total > 0xFFFFFFFFull) return nullptr;
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(total));
  if (!mem) return nullptr;
  auto *p = static_cast<BYTE *>(GlobalLock(mem));
  if (!p) {
    GlobalFree(mem);
    return nullptr;
  }
  BITMAPINFOHEADER h{};
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = static_cast<LONG>(width);
  h.biHeight = static_cast<LONG>(height);
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bits);
  h.biCompression = BI_RGB;
  h.biSizeImage = static_cast<DWORD>(image);
  h.biClrUsed = entries;
  std::memcpy(p, &h, sizeof h);
  BYTE *q = p + sizeof h;
  for (uint32_t i = 0; i < entries; ++i, q += 4) {
    q[0] = static_cast<BYTE>(table[i]);
    q[1] = static_cast<BYTE>(table[i] >> 8);
    q[2] = static_cast<BYTE>(table[i] >> 16);
    q[3] = 0;
  }
  *bits_out = q;
  return mem;
}

HGLOBAL finish(HGLOBAL mem) {
  GlobalUnlock(mem);
  return mem;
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

// A DIB of the `count` colours of `table` at 1, 4 or 8 bits; `indices(y, line)`
// fills the table indices of row y, top row first. Returns 0 when the block
// cannot be had.
template <class Indices>
HGLOBAL indexed_rows_dib(uint32_t w, uint32_t h, uint32_t count, const Rgb *table, Indices indices) {
  uint32_t bits = bits_for(count);
  BYTE *out = nullptr;
  HGLOBAL mem = new_dib(w, h, bits, table, &out);
  if (!mem) return nullptr;
  uint32_t stride = stride_of(w, bits);
  std::vector<uint8_t> line(w);
  for (uint32_t y = 0; y < h; ++y) {
    indices(y, line.data());
    pack_row(line.data(), w, bits, out + static_cast<size_t>(h - 1 - y) * stride, stride);
  }
  return finish(mem);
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
// packed into a new table; any other index past the table is a damaged file.
HGLOBAL indexed_dib(SDL_Surface *s, uint32_t w, const PictureHeader &hdr) {
  const uint32_t h = static_cast<uint32_t>(s->h);
  const SDL_Palette *pal = s->format->palette;
  const Uint32 format = s->format->format;
  const auto *pixels = static_cast<const uint8_t *>(s->pixels);
  bool used[256] = {};
  uint32_t highest = 0;
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t *row = pixels + static_cast<size_t>(y) * s->pitch;
    for (uint32_t x = 0; x < w; ++x) used[index_at(row, x, format)] = true;
  }
  for (uint32_t i = 0; i < 256; ++i) {
    if (used[i]) highest = i;
  }
  Uint32 key = 0;
  bool keyed = SDL_GetColorKey(s, &key) == 0;
  auto colour_of = [&](uint32_t i) -> Rgb {
    if ((keyed && i == key) || i >= static_cast<uint32_t>(pal->ncolors)) return 0;
    const SDL_Color &c = pal->colors[i];
    return over_black(c.r, c.g, c.b, c.a);
  };

  uint32_t announced = hdr.colours ? hdr.colours : static_cast<uint32_t>(pal->ncolors);
  announced = std::clamp<uint32_t>(announced, 1, 256);
  uint8_t map[256];
  Rgb table[256] = {};
  uint32_t count = 0;
  if (highest < announced) {
    count = announced;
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
  return indexed_rows_dib(w, h, count, table, [&](uint32_t y, uint8_t *line) {
    const uint8_t *row = pixels + static_cast<size_t>(y) * s->pitch;
    for (uint32_t x = 0; x < w; ++x) line[x] = map[index_at(row, x, format)];
  });
}

// Reads one row of a true-colour surface as colours composed over black; pixels
// of the colour key are black.
class RowReader {
 public:
  explicit RowReader(const SDL_Surface *s) : s_(s), f_(s->format) {
    keyed_ = SDL_GetColorKey(const_cast<SDL_Surface *>(s), &key_) == 0;
    key_ &= ~f_->Amask;
    // Channels of whole bytes are read with shifts; anything else through SDL,
    // which widens narrow channels to the full range.
    direct_ = (f_->BytesPerPixel == 3 || f_->BytesPerPixel == 4) && f_->Rloss == 0 && f_->Gloss == 0 &&
              f_->Bloss == 0 && (f_->Amask == 0 || f_->Aloss == 0);
  }

  void read(uint32_t y, Rgb *out) const {
    const auto *p = static_cast<const uint8_t *>(s_->pixels) + static_cast<size_t>(y) * s_->pitch;
    const uint32_t bpp = f_->BytesPerPixel;
    for (int x = 0; x < s_->w; ++x, p += bpp) {
      uint32_t v = load(p, bpp);
      if (keyed_ && (v & ~f_->Amask) == key_) {
        out[x] = 0;
        continue;
      }
      if (direct_) {
        uint32_t a = f_->Amask ? (v & f_->Amask) >> f_->Ashift : 255;
        out[x] = over_black((v & f_->Rmask) >> f_->Rshift, (v & f_->Gmask) >> f_->Gshift,
                            (v & f_->Bmask) >> f_->Bshift, a);
      } else {
        Uint8 r, g, b, a;
        SDL_GetRGBA(v, f_, &r, &g, &b, &a);
        out[x] = over_black(r, g, b, a);
      }
    }
  }

 private:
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

HGLOBAL true_colour_dib(SDL_Surface *s, uint32_t w, const PictureHeader &hdr) {
  const uint32_t h = static_cast<uint32_t>(s->h);
  RowReader reader(s);
  std::vector<Rgb> line(static_cast<size_t>(s->w));
  std::vector<Rgb> colours;
  if (hdr.indexed_source && gather_colours(s, w, reader, line, colours)) {
    Rgb table[256] = {};
    std::copy(colours.begin(), colours.end(), table);
    return indexed_rows_dib(w, h, static_cast<uint32_t>(colours.size()), table, [&](uint32_t y, uint8_t *index) {
      reader.read(y, line.data());
      for (uint32_t x = 0; x < w; ++x) {
        index[x] = static_cast<uint8_t>(std::lower_bound(colours.begin(), colours.end(), line[x]) - colours.begin());
      }
    });
  }
  BYTE *out = nullptr;
  HGLOBAL mem = new_dib(w, h, 24, nullptr, &out);
  if (!mem) return nullptr;
  uint32_t stride = stride_of(w, 24);
  for (uint32_t y = 0; y < h; ++y) {
    reader.read(y, line.data());
    BYTE *row = out + static_cast<size_t>(h - 1 - y) * stride;
    for (uint32_t x = 0; x < w; ++x) {
      row[3 * x] = static_cast<BYTE>(line[x]);
      row[3 * x + 1] = static_cast<BYTE>(line[x] >> 8);
      row[3 * x + 2] = static_cast<BYTE>(line[x] >> 16);
    }
    std::memset(row + 3 * w, 0, stride - 3 * w);
  }
  return finish(mem);
}

HGLOBAL surface_to_dib(SDL_Surface *s, const PictureHeader &hdr) {
  if (!size_acceptable(static_cast<uint64_t>(std::max(s->w, 0)), static_cast<uint64_t>(std::max(s->h, 0)))) {
    return nullptr;
  }
  // A decoder handed a wider picture than the file's gives it back cut.
  uint32_t w = static_cast<uint32_t>(s->w);
  if (hdr.decode_width && hdr.width < w) w = hdr.width;
  if (SDL_LockSurface(s) != 0) return nullptr;
  HGLOBAL mem = nullptr;
  if (SDL_ISPIXELFORMAT_INDEXED(s->format->format)) {
    if (s->format->palette) mem = indexed_dib(s, w, hdr);
  } else if (s->format->BytesPerPixel >= 2) {
    mem = true_colour_dib(s, w, hdr);
  }
  SDL_UnlockSurface(s);
  return mem;
}

}  // namespace

HGLOBAL read_graphic_file(const char *path, Format own) {
  if (!path || !*path) return nullptr;
  // A FIFO, a device or a directory is no picture, nor is a file past any
  // picture's size; none of them may hold the show.
  uint64_t size = 0;
  int fd = plat::open_for_reading(path, kMaxPictureFile, &size);
  if (fd < 0) return nullptr;
  PictureHeader hdr;
  if (size == 0 || !read_picture_header(fd, size, own, hdr) || lseek(fd, 0, SEEK_SET) != 0) {
    close(fd);
    return nullptr;
  }
  std::vector<uint8_t> copy;
  SDL_RWops *rw = nullptr;
  if (hdr.decode_width) {
    // Only PCX gets here: the decoder reads a copy whose header names a later
    // last column.
    if (size > 0x7FFFFFFF) {
      close(fd);
      return nullptr;
    }
    copy.resize(static_cast<size_t>(size));
    bool whole = pread(fd, copy.data(), copy.size(), 0) == static_cast<ssize_t>(copy.size());
    close(fd);
    if (!whole) return nullptr;
    uint32_t last = (copy[4] | (copy[5] << 8)) + hdr.decode_width - 1;
    copy[8] = static_cast<uint8_t>(last);
    copy[9] = static_cast<uint8_t>(last >> 8);
    rw = SDL_RWFromConstMem(copy.data(), static_cast<int>(copy.size()));
  } else {
    FILE *fp = fdopen(fd, "rb");
    if (!fp) {
      close(fd);
      return nullptr;
    }
    rw = SDL_RWFromFP(fp, SDL_TRUE);
    if (!rw) std::fclose(fp);
  }
  if (!rw) return nullptr;
  SDL_Surface *surface;
  {
    Quiet quiet;
    surface = decode(hdr.format, rw);
  }
  SDL_RWclose(rw);
  if (!surface) return nullptr;
  HGLOBAL mem = surface_to_dib(surface, hdr);
  SDL_FreeSurface(surface);
  return mem;
}

}  // namespace fmt
