// Header readers of the picture formats the libraries decode. Each finds the size
// that the decoder will allocate for and the colour count it announces, and walks
// the file's structure far enough to refuse truncations the decoders would let
// through (JPEG and GIF decoders return a half-grey or half-empty picture).
#include "formats/picture_header.h"

#include <zlib.h>

#include <cstring>

namespace fmt {
namespace {

// Reads the bytes of a file front to back; every read past their end fails
// instead of returning short.
class Reader {
 public:
  Reader(const uint8_t *data, uint64_t size) : data_(data), size_(size) {}

  uint64_t size() const { return size_; }
  uint64_t tell() const { return pos_; }
  uint64_t left() const { return size_ - pos_; }

  bool seek(uint64_t pos) {
    if (pos > size_) return false;
    pos_ = pos;
    return true;
  }
  bool skip(uint64_t n) { return n <= left() && seek(pos_ + n); }

  bool read(void *dst, size_t n) {
    if (n > left()) return false;
    std::memcpy(dst, data_ + pos_, n);
    pos_ += n;
    return true;
  }
  bool u8(uint8_t &v) { return read(&v, 1); }
  // Moves to the next byte of `value` (or the end); returns how many were passed.
  // The next `n` bytes where they lie, or null past the end; the position stays.
  const uint8_t *view(uint64_t n) const { return n <= left() ? data_ + pos_ : nullptr; }
  uint64_t skip_until(uint8_t value) {
    const void *at = std::memchr(data_ + pos_, value, static_cast<size_t>(left()));
    uint64_t to = at ? static_cast<uint64_t>(static_cast<const uint8_t *>(at) - data_) : size_;
    uint64_t passed = to - pos_;
    pos_ = to;
    return passed;
  }
  bool be16(uint32_t &v) {
    uint8_t b[2];
    if (!read(b, 2)) return false;
    v = (b[0] << 8) | b[1];
    return true;
  }

 private:
  const uint8_t *data_;
  uint64_t size_;
  uint64_t pos_ = 0;
};

uint32_t le16(const uint8_t *p) { return p[0] | (p[1] << 8); }
uint32_t le32(const uint8_t *p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint32_t be16(const uint8_t *p) { return (p[0] << 8) | p[1]; }
uint32_t be32(const uint8_t *p) { return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

Format sniff(const uint8_t *m, size_t n) {
  static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (n >= 8 && std::memcmp(m, png, 8) == 0) return Format::Png;
  if (n >= 6 && (std::memcmp(m, "GIF87a", 6) == 0 || std::memcmp(m, "GIF89a", 6) == 0)) return Format::Gif;
  if (n >= 3 && m[0] == 0xFF && m[1] == 0xD8 && m[2] == 0xFF) return Format::Jpg;
  if (n >= 4 && (std::memcmp(m, "II*\0", 4) == 0 || std::memcmp(m, "MM\0*", 4) == 0)) return Format::Tif;
  if (n >= 12 && std::memcmp(m, "RIFF", 4) == 0 && std::memcmp(m + 8, "WEBP", 4) == 0) return Format::Webp;
  if (n >= 2 && m[0] == 'B' && m[1] == 'M') return Format::Bmp;
  return Format::Unknown;
}

// Walks run-length coded BMP data: every run, literal and jump must stay inside
// the picture, and the data must end with its end mark. The decoder would clip
// such runs and show the rest, which hides a damaged file.
bool bmp_runs_fit(Reader &r, uint32_t width, uint32_t height, uint32_t bits) {
  uint32_t x = 0, y = 0;
  for (;;) {
    uint8_t op[2];
    if (!r.read(op, 2)) return false;
    if (op[0] > 0) {
      if (y >= height || x + op[0] > width) return false;
      x += op[0];
      continue;
    }
    switch (op[1]) {
      case 0:  // end of line
        x = 0;
        if (++y > height) return false;
        break;
      case 1:  // end of picture
        return true;
      case 2: {  // jump right and up
        uint8_t d[2];
        if (!r.read(d, 2)) return false;
        x += d[0];
        y += d[1];
        if (x > width || y > height) return false;
        break;
      }
      default: {  // literal pixels, padded to a 16-bit boundary
        uint32_t n = op[1];
        if (y >= height || x + n > width) return false;
        x += n;
        uint32_t bytes = bits == 8 ? n : (n + 1) / 2;
        if (!r.skip(bytes + (bytes & 1))) return false;
        break;
      }
    }
  }
}

// Run-length coding only for its own depth, bit fields only for 16 and 32 bits;
// embedded JPEG or PNG data is not decoded.
bool bmp_coding_fits(uint32_t compression, uint32_t bits) {
  switch (compression) {
    case 0: return true;
    case 1: return bits == 8;
    case 2: return bits == 4;
    case 3: return bits == 16 || bits == 32;
    default: return false;
  }
}

bool bmp_header(Reader &r, PictureHeader &out) {
  uint8_t h[54];
  if (!r.read(h, 18)) return false;
  uint32_t offbits = le32(h + 10);
  uint32_t info = le32(h + 14);
  uint32_t bits;
  uint32_t compression = 0;
  uint32_t clrused = 0;
  int64_t width;
  int64_t height;
  if (info == 12) {
    if (!r.read(h + 18, 8)) return false;
    width = le16(h + 18);
    height = le16(h + 20);
    bits = le16(h + 24);
  } else if (info >= 40 && info <= 124) {
    if (!r.read(h + 18, 36)) return false;
    width = static_cast<int32_t>(le32(h + 18));
    height = static_cast<int32_t>(le32(h + 22));
    bits = le16(h + 28);
    compression = le32(h + 30);
    clrused = le32(h + 46);
  } else {
    return false;
  }
  if (width <= 0 || height == 0) return false;
  if (height < 0) height = -height;  // top-down rows
  switch (bits) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  if (!bmp_coding_fits(compression, bits)) return false;
  if (bits <= 8) {
    if (clrused > (1u << bits)) return false;
    out.colours = clrused ? clrused : 1u << bits;
  } else if (clrused > 256) {
    return false;
  }
  if (!size_acceptable(static_cast<uint64_t>(width), static_cast<uint64_t>(height))) return false;
  if (offbits >= r.size()) return false;
  if (compression == 0 || compression == 3) {
    uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
    if (offbits + stride * static_cast<uint64_t>(height) > r.size()) return false;
  } else if (!r.seek(offbits) || !bmp_runs_fit(r, static_cast<uint32_t>(width), static_cast<uint32_t>(height), bits)) {
    return false;
  }
  out.width = static_cast<uint32_t>(width);
  out.height = static_cast<uint32_t>(height);
  return true;
}

// Follows the sub-blocks of a GIF block to their terminator.
bool gif_skip_blocks(Reader &r) {
  for (;;) {
    uint8_t n;
    if (!r.u8(n)) return false;
    if (n == 0) return true;
    if (!r.skip(n)) return false;
  }
}

// The bits of GIF image data, read across its sub-blocks, first bit lowest.
class GifBits {
 public:
  explicit GifBits(Reader &r) : r_(r) {}

  // The next code of `size` bits, or -1 when the data blocks have ended.
  int code(uint32_t size) {
    while (count_ < size) {
      if (left_ == 0) {
        uint8_t n;
        if (ended_ || !r_.u8(n) || n == 0) {
          ended_ = true;
          return -1;
        }
        left_ = n;
      }
      uint8_t b;
      if (!r_.u8(b)) {
        ended_ = true;
        return -1;
      }
      --left_;
      acc_ |= static_cast<uint32_t>(b) << count_;
      count_ += 8;
    }
    int c = static_cast<int>(acc_ & ((1u << size) - 1));
    acc_ >>= size;
    count_ -= size;
    return c;
  }

  // Passes over what is left of the data blocks; false when they are cut short.
  bool finish() {
    if (ended_) return true;
    return r_.skip(left_) && gif_skip_blocks(r_);
  }

 private:
  Reader &r_;
  uint32_t acc_ = 0;
  uint32_t count_ = 0;
  uint32_t left_ = 0;
  bool ended_ = false;
};

// Walks the LZW codes of a GIF picture without producing pixels: the codes must
// be defined when used and must yield at least the picture's pixels before the
// data ends. The decoder would otherwise return a half-made picture.
bool gif_codes_fill(Reader &r, uint32_t min_size, uint64_t pixels) {
  const uint32_t clear = 1u << min_size, end = clear + 1;
  uint16_t length[4096];
  for (uint32_t i = 0; i < clear; ++i) length[i] = 1;
  GifBits bits(r);
  uint32_t size = min_size + 1, next = clear + 2;
  int prev = -1;
  uint64_t made = 0;
  while (made < pixels) {
    int code = bits.code(size);
    if (code < 0 || static_cast<uint32_t>(code) == end) return false;
    uint32_t c = static_cast<uint32_t>(code);
    if (c == clear) {
      size = min_size + 1;
      next = clear + 2;
      prev = -1;
      continue;
    }
    if (prev < 0) {
      if (c > clear) return false;  // the first code after a clear is a plain index
      made += 1;
      prev = code;
      continue;
    }
    if (c > next) return false;
    uint32_t n = c == next ? length[prev] + 1u : length[c];
    made += n;
    if (next < 4096) {
      length[next] = static_cast<uint16_t>(length[prev] + 1u);
      if (++next >= (1u << size) && size < 12) ++size;
    }
    prev = code;
  }
  return bits.finish();
}

bool gif_header(Reader &r, PictureHeader &out) {
  uint8_t h[13];
  if (!r.read(h, 13)) return false;
  uint32_t screen_w = le16(h + 6);
  uint32_t screen_h = le16(h + 8);
  uint32_t global_colours = (h[10] & 0x80) ? 2u << (h[10] & 7) : 0;
  if (!r.skip(3 * global_colours)) return false;
  // Like the decoder, look for the first image descriptor and pass over anything
  // else; the image's own size is what the decoder allocates.
  for (;;) {
    uint8_t c;
    if (!r.u8(c)) return false;
    if (c == ';') return false;  // no picture in the file
    if (c == '!') {
      if (!r.skip(1) || !gif_skip_blocks(r)) return false;
      continue;
    }
    if (c != ',') continue;
    uint8_t d[9];
    if (!r.read(d, 9)) return false;
    uint32_t w = le16(d + 4);
    uint32_t hgt = le16(d + 6);
    uint32_t colours = global_colours;
    if (d[8] & 0x80) {
      colours = 2u << (d[8] & 7);
      if (!r.skip(3 * colours)) return false;
    }
    uint8_t code_size;
    if (!r.u8(code_size) || code_size < 1 || code_size > 11) return false;
    if (!size_acceptable(w, hgt) || (screen_w && screen_h && !size_acceptable(screen_w, screen_h))) return false;
    if (!gif_codes_fill(r, code_size, static_cast<uint64_t>(w) * hgt)) return false;
    out.width = w;
    out.height = hgt;
    out.colours = colours;
    return true;
  }
}

bool pcx_header(Reader &r, PictureHeader &out) {
  uint8_t h[128];
  if (!r.read(h, 128)) return false;
  if (h[0] != 0x0A || h[1] > 5 || h[2] > 1) return false;
  uint32_t bpp = h[3];
  uint32_t planes = h[65];
  uint32_t xmin = le16(h + 4), ymin = le16(h + 6), xmax = le16(h + 8), ymax = le16(h + 10);
  uint32_t bytes_per_line = le16(h + 66);
  if (xmax < xmin || ymax < ymin) return false;
  uint32_t w = xmax - xmin + 1;
  uint32_t hgt = ymax - ymin + 1;
  bool supported = (bpp == 1 && planes >= 1 && planes <= 4) || (bpp == 8 && (planes == 1 || planes == 3));
  if (!supported) return false;
  if (bytes_per_line < (static_cast<uint64_t>(w) * bpp + 7) / 8) return false;
  if (!size_acceptable(w, hgt)) return false;
  uint64_t data_end = r.size();
  uint32_t depth = bpp * planes;
  if (depth == 8) {
    // The 256-colour table follows the pixels behind a 12 byte.
    if (r.size() < 128 + 769) return false;
    uint8_t marker;
    if (!r.seek(r.size() - 769) || !r.u8(marker) || marker != 0x0C) return false;
    data_end = r.size() - 769;
  }
  // Run-length coded rows: every row's bytes must be there, so walk the runs.
  if (!r.seek(128)) return false;
  uint64_t need = static_cast<uint64_t>(bytes_per_line) * planes * hgt;
  while (need > 0) {
    if (r.tell() >= data_end) return false;
    uint8_t b;
    if (!r.u8(b)) return false;
    if (h[2] == 1 && (b & 0xC0) == 0xC0) {
      if (r.tell() >= data_end || !r.skip(1)) return false;
      uint32_t run = b & 0x3F;
      if (run == 0 || run > need) return false;
      need -= run;
    } else {
      --need;
    }
  }
  out.width = w;
  out.height = hgt;
  out.colours = depth <= 8 ? 1u << depth : 0;
  // The decoder drops the wrong bits of a planar row whose width is not a whole
  // number of bytes; it is handed the row's full width and the picture cut after.
  if (bpp == 1 && bytes_per_line * 8 > w) {
    if (xmin + bytes_per_line * 8 - 1 > 0xFFFF || !size_acceptable(bytes_per_line * 8, hgt)) return false;
    out.decode_width = bytes_per_line * 8;
  }
  return true;
}

bool png_header(Reader &r, PictureHeader &out) {
  uint8_t h[33];
  if (!r.read(h, 33)) return false;
  if (be32(h + 8) != 13 || std::memcmp(h + 12, "IHDR", 4) != 0) return false;
  uint32_t w = be32(h + 16);
  uint32_t hgt = be32(h + 20);
  uint32_t depth = h[24];
  uint32_t type = h[25];
  if (w > 0x7FFFFFFF || hgt > 0x7FFFFFFF || !size_acceptable(w, hgt)) return false;
  // A low-depth grey picture comes back from the decoder as 256 grey levels of
  // which it uses only 2, 4 or 16.
  if (type == 0 && depth < 8) {
    out.colours = 1u << depth;
    out.grey_levels = true;
  }
  // With transparent entries the decoder hands an indexed or grey picture over
  // as true colour.
  out.indexed_source = type == 3 || (type == 0 && depth <= 8);
  // Every chunk must lie inside the file up to the end chunk: the decoder's read
  // callback ignores short reads, and a chunk running past the end of the file
  // makes it read the same stale bytes forever.
  uint64_t at = 8;
  bool have_data = false;
  bool transparent_colour = false;
  uint64_t data = 0;
  for (;;) {
    uint8_t c[8];
    if (!r.seek(at) || !r.read(c, 8)) return false;
    uint64_t length = be32(c);
    if (length > 0x7FFFFFFF || length + 4 > r.left()) return false;
    // A critical chunk (upper-case first letter) whose checksum is wrong makes the
    // decoder give up, which it may do only after the picture's block is made.
    if ((c[4] & 0x20) == 0) {
      const uint8_t *body = r.view(length + 4);
      if (!body || crc32(crc32(0, c + 4, 4), body, static_cast<uInt>(length)) != be32(body + length)) return false;
    }
    if (std::memcmp(c + 4, "IDAT", 4) == 0) {
      have_data = true;
      data += length;
    }
    if (std::memcmp(c + 4, "eXIf", 4) == 0) out.orientation = exif_orientation(r.view(length), length);
    if (std::memcmp(c + 4, "tRNS", 4) == 0) transparent_colour = true;
    if (std::memcmp(c + 4, "IEND", 4) == 0) {
      if (!have_data) return false;
      break;
    }
    at += 12 + length;
  }
  // Deflate makes at most 1032 bytes of one: less data cannot hold the rows.
  static const uint32_t kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
  uint64_t channels = type <= 6 ? kChannels[type] : 0;
  if (channels == 0 || data * 1032 < hgt * ((w * depth * channels + 7) / 8)) return false;
  out.plain_png = (type == 2 || type == 6) && depth == 8 && h[28] == 0 && !transparent_colour;
  out.width = w;
  out.height = hgt;
  return true;
}

// The fewest bits a Huffman-coded picture spends on each 8 x 8 block: a DC code
// and an end-of-block code in a sequential scan, a DC code in a progressive one.
// Arithmetic coding has no such floor (0).
uint32_t jpg_bits_per_block(uint8_t sof) {
  switch (sof) {
    case 0xC0:
    case 0xC1: return 2;
    case 0xC2: return 1;
    default: return 0;
  }
}

bool jpg_header(Reader &r, PictureHeader &out) {
  if (!r.skip(2)) return false;
  bool have_frame = false;
  bool in_scan = false;
  uint64_t blocks = 0;         // 8 x 8 blocks of all components
  uint32_t block_bits = 0;     // the fewest bits each costs
  uint64_t coded = 0;          // bytes of entropy-coded data
  for (;;) {
    if (in_scan) coded += r.skip_until(0xFF);  // entropy-coded data
    uint8_t b;
    if (!r.u8(b)) return false;  // ended before the end-of-image marker
    if (b != 0xFF) return false;
    uint8_t m;
    do {
      if (!r.u8(m)) return false;
    } while (m == 0xFF);
    if (m == 0x00) ++coded;
    if (m == 0x00 || (m >= 0xD0 && m <= 0xD7) || m == 0x01) continue;  // stuffed byte, restart, TEM
    if (m == 0xD9) {
      if (!have_frame || !in_scan) return false;
      // Scans that end before they could have coded every block: the decoder
      // would make up the rest.
      return coded * 8 >= blocks * block_bits;
    }
    uint32_t len;
    if (!r.be16(len) || len < 2) return false;
    uint64_t segment_end = r.tell() + len - 2;
    bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (sof) {
      uint8_t f[6];
      if (have_frame || len < 8 || !r.read(f, 6)) return false;
      uint32_t hgt = be16(f + 1);
      uint32_t w = be16(f + 3);
      if (!size_acceptable(w, hgt)) return false;
      uint32_t components = f[5];
      uint8_t sampling[255][3];
      if (components == 0 || len < 8 + 3 * components || !r.read(sampling, 3 * components)) return false;
      uint32_t hmax = 1, vmax = 1;
      for (uint32_t i = 0; i < components; ++i) {
        uint32_t hs = sampling[i][1] >> 4, vs = sampling[i][1] & 15;
        if (hs < 1 || hs > 4 || vs < 1 || vs > 4) return false;
        hmax = hs > hmax ? hs : hmax;
        vmax = vs > vmax ? vs : vmax;
      }
      for (uint32_t i = 0; i < components; ++i) {
        uint64_t cw = (static_cast<uint64_t>(w) * (sampling[i][1] >> 4) + hmax - 1) / hmax;
        uint64_t ch = (static_cast<uint64_t>(hgt) * (sampling[i][1] & 15) + vmax - 1) / vmax;
        blocks += ((cw + 7) / 8) * ((ch + 7) / 8);
      }
      block_bits = jpg_bits_per_block(m);
      out.width = w;
      out.height = hgt;
      have_frame = true;
    }
    if (m == 0xDA) {
      if (!have_frame) return false;
      in_scan = true;
    }
    if (!r.seek(segment_end)) return false;
  }
}

// The most bytes of picture data one byte of a TIFF's compressed data can give,
// by compression scheme; 0 where no useful bound is known (fax and JPEG codings).
uint64_t tif_most_expansion(uint32_t compression) {
  switch (compression) {
    case 1: return 1;          // none
    case 32773: return 64;     // PackBits: two bytes repeat one up to 128 times
    case 5: return 4096;       // LZW: a 9- to 12-bit code stands for at most 4096 bytes
    case 8:
    case 32946: return 1032;   // Deflate
    default: return 0;
  }
}

bool tif_header(Reader &r, PictureHeader &out) {
  uint8_t h[8];
  if (!r.read(h, 8)) return false;
  bool le = h[0] == 'I';
  auto u16 = [le](const uint8_t *p) { return le ? le16(p) : be16(p); };
  auto u32 = [le](const uint8_t *p) { return le ? le32(p) : be32(p); };
  uint32_t ifd = u32(h + 4);
  uint8_t c[2];
  if (!r.seek(ifd) || !r.read(c, 2)) return false;
  uint32_t entries = u16(c);
  if (entries == 0 || !r.seek(ifd + 2 + 12ull * entries + 4)) return false;

  // The entries that decide the picture's size and where its data lies. Each may
  // be named once: with two of them the decoder might use the other one.
  enum { kWidth, kHeight, kBits, kCompression, kPhotometric, kStrips, kSamples, kRowsPerStrip, kStripBytes,
         kTileWidth, kTileLength, kTiles, kTileBytes, kPlanar, kOrientation, kEntries };
  static const uint32_t kTags[kEntries] = {256, 257, 258, 259, 262, 273, 277, 278, 279, 322, 323, 324, 325, 284, 274};
  struct Entry {
    bool seen = false;
    uint32_t type = 0, count = 0;
    uint8_t value[4] = {};
  } e[kEntries];
  for (uint32_t i = 0; i < entries; ++i) {
    uint8_t raw[12];
    if (!r.seek(ifd + 2 + 12ull * i) || !r.read(raw, 12)) return false;
    uint32_t tag = u16(raw);
    for (int k = 0; k < kEntries; ++k) {
      if (kTags[k] != tag) continue;
      if (e[k].seen) return false;
      e[k].seen = true;
      e[k].type = u16(raw + 2);
      e[k].count = u32(raw + 4);
      std::memcpy(e[k].value, raw + 8, 4);
    }
  }
  // Value i of a SHORT or LONG entry, in the entry itself or where it points.
  auto value = [&](const Entry &en, uint32_t i, uint64_t &v) -> bool {
    if ((en.type != 3 && en.type != 4) || i >= en.count) return false;
    const uint32_t size = en.type == 3 ? 2 : 4;
    uint8_t b[4];
    if (static_cast<uint64_t>(en.count) * size <= 4) {
      std::memcpy(b, en.value + i * size, size);
    } else if (!r.seek(u32(en.value) + static_cast<uint64_t>(i) * size) || !r.read(b, size)) {
      return false;
    }
    v = size == 2 ? u16(b) : u32(b);
    return true;
  };
  // A single value, or `fallback` when the entry is absent.
  auto single = [&](int k, uint64_t fallback, uint64_t &v) -> bool {
    if (!e[k].seen) {
      v = fallback;
      return true;
    }
    return e[k].count == 1 && value(e[k], 0, v);
  };
  uint64_t w = 0, hgt = 0, bits = 1, samples = 1, photometric = 99, compression = 1, orientation = 1;
  if (!e[kWidth].seen || !e[kHeight].seen || !single(kWidth, 0, w) || !single(kHeight, 0, hgt)) return false;
  if (!size_acceptable(w, hgt)) return false;
  if (!single(kSamples, 1, samples) || !single(kPhotometric, 99, photometric) ||
      !single(kCompression, 1, compression) || !single(kOrientation, 1, orientation)) {
    return false;
  }
  if (e[kBits].seen && !value(e[kBits], 0, bits)) return false;
  if (bits == 0 || bits > 64 || samples == 0 || samples > 16) return false;

  // Every strip or tile must lie inside the file, and all of them together must
  // be able to hold the picture at the most its coding can expand.
  const bool tiled = e[kTiles].seen;
  const Entry &offsets = tiled ? e[kTiles] : e[kStrips];
  const Entry &counts = tiled ? e[kTileBytes] : e[kStripBytes];
  // Old writers leave out the byte counts of uncompressed strips; the decoder
  // then takes the strips to run on towards the end of the file.
  if (!offsets.seen || offsets.count == 0) return false;
  if (counts.seen ? counts.count != offsets.count : compression != 1) return false;
  uint64_t data = 0, first = r.size();
  for (uint32_t i = 0; i < offsets.count; ++i) {
    uint64_t at, n = 0;
    if (!value(offsets, i, at) || at > r.size() || (counts.seen && (!value(counts, i, n) || n > r.size() - at))) {
      return false;
    }
    data += n;
    first = at < first ? at : first;
  }
  if (!counts.seen) data = r.size() - first;
  const uint64_t picture = hgt * ((w * bits * samples + 7) / 8);
  const uint64_t most = tif_most_expansion(static_cast<uint32_t>(compression));
  if (most != 0 && data * most < picture) return false;

  out.width = static_cast<uint32_t>(w);
  out.height = static_cast<uint32_t>(hgt);
  if (orientation == 5 || orientation == 7) out.orientation = 5;
  if (orientation == 6 || orientation == 8) out.orientation = 7;
  // Palette and grey pictures of up to 8 bits come back from the decoder as true
  // colour; their colours are gathered into a table again.
  out.indexed_source = samples == 1 && bits >= 1 && bits <= 8 && photometric <= 3;
  if (out.indexed_source) out.colours = 1u << bits;
  return true;
}

bool tga_header(Reader &r, PictureHeader &out) {
  uint8_t h[18];
  if (!r.read(h, 18)) return false;
  uint32_t id_length = h[0];
  uint32_t map_type = h[1];
  uint32_t type = h[2];
  uint32_t map_length = le16(h + 5);
  uint32_t map_bits = h[7];
  uint32_t w = le16(h + 12);
  uint32_t hgt = le16(h + 14);
  uint32_t depth = h[16];
  bool mapped = type == 1 || type == 9;
  bool rle = type >= 9;
  if (map_type > 1 || !(type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11)) return false;
  if (mapped && (map_type != 1 || depth != 8 || map_length == 0 || map_length > 256)) return false;
  if (map_type == 1 && map_bits != 15 && map_bits != 16 && map_bits != 24 && map_bits != 32) return false;
  if (!mapped && !(depth == 15 || depth == 16 || depth == 24 || depth == 32 || ((type & 3) == 3 && depth == 8))) {
    return false;
  }
  if (!size_acceptable(w, hgt)) return false;
  uint64_t map_bytes = map_type == 1 ? static_cast<uint64_t>(map_length) * ((map_bits + 7) / 8) : 0;
  uint32_t pixel_bytes = (depth + 7) / 8;
  uint64_t pixels = static_cast<uint64_t>(w) * hgt;
  if (!r.seek(18 + id_length + map_bytes)) return false;
  if (!rle) {
    if (r.left() < pixels * pixel_bytes) return false;
  } else {
    // Packets may not reach past the picture's pixels, nor past the file.
    while (pixels > 0) {
      uint8_t packet;
      if (!r.u8(packet)) return false;
      uint32_t count = (packet & 0x7F) + 1;
      if (count > pixels) return false;
      if (!r.skip(packet & 0x80 ? pixel_bytes : static_cast<uint64_t>(count) * pixel_bytes)) return false;
      pixels -= count;
    }
  }
  out.width = w;
  out.height = hgt;
  if (mapped) out.colours = map_length;
  out.mirrored = (h[17] & 0x10) != 0;
  return true;
}

bool webp_header(Reader &r, PictureHeader &out) {
  uint8_t h[30];
  if (!r.read(h, 20)) return false;
  uint32_t riff_size = le32(h + 4);
  if (riff_size < 12 || static_cast<uint64_t>(riff_size) + 8 > r.size()) return false;
  uint32_t chunk_size = le32(h + 16);
  uint64_t w, hgt;
  if (std::memcmp(h + 12, "VP8 ", 4) == 0) {
    if (chunk_size < 10 || !r.read(h + 20, 10)) return false;
    if (h[23] != 0x9D || h[24] != 0x01 || h[25] != 0x2A) return false;
    w = le16(h + 26) & 0x3FFF;
    hgt = le16(h + 28) & 0x3FFF;
  } else if (std::memcmp(h + 12, "VP8L", 4) == 0) {
    if (chunk_size < 5 || !r.read(h + 20, 5)) return false;
    if (h[20] != 0x2F) return false;
    uint32_t bits = le32(h + 21);
    w = (bits & 0x3FFF) + 1;
    hgt = ((bits >> 14) & 0x3FFF) + 1;
  } else if (std::memcmp(h + 12, "VP8X", 4) == 0) {
    if (chunk_size < 10 || !r.read(h + 20, 10)) return false;
    w = (h[24] | (h[25] << 8) | (h[26] << 16)) + 1;
    hgt = (h[27] | (h[28] << 8) | (h[29] << 16)) + 1;
    // The chunks after the header: an EXIF one may name the orientation.
    for (uint64_t at = 20 + chunk_size + (chunk_size & 1); at + 8 <= r.size();) {
      uint8_t c[8];
      if (!r.seek(at) || !r.read(c, 8)) break;
      uint64_t n = le32(c + 4);
      if (std::memcmp(c, "EXIF", 4) == 0) {
        out.orientation = exif_orientation(r.view(n), n);
        break;
      }
      at += 8 + n + (n & 1);
    }
  } else {
    return false;
  }
  if (static_cast<uint64_t>(chunk_size) + 20 > r.size()) return false;
  if (!size_acceptable(w, hgt)) return false;
  out.width = static_cast<uint32_t>(w);
  out.height = static_cast<uint32_t>(hgt);
  return true;
}

}  // namespace

int exif_orientation(const uint8_t *d, size_t n) {
  if (!d) return 1;
  if (n >= 6 && std::memcmp(d, "Exif\0\0", 6) == 0) {
    d += 6;
    n -= 6;
  }
  if (n < 8) return 1;
  bool le;
  if (d[0] == 'I' && d[1] == 'I') {
    le = true;
  } else if (d[0] == 'M' && d[1] == 'M') {
    le = false;
  } else {
    return 1;
  }
  auto u16 = [le](const uint8_t *p) { return le ? le16(p) : be16(p); };
  auto u32 = [le](const uint8_t *p) { return le ? le32(p) : be32(p); };
  if (u16(d + 2) != 42) return 1;
  uint64_t ifd = u32(d + 4);
  if (ifd + 2 > n) return 1;
  uint32_t count = u16(d + ifd);
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t e = ifd + 2 + 12ull * i;
    if (e + 12 > n) return 1;
    if (u16(d + e) != 0x0112) continue;
    if (u16(d + e + 2) != 3 || u32(d + e + 4) != 1) return 1;
    uint32_t v = u16(d + e + 8);
    return v >= 1 && v <= 8 ? static_cast<int>(v) : 1;
  }
  return 1;
}

void stored_at(int orientation, uint32_t w, uint32_t h, uint32_t x, uint32_t y, uint32_t &sx, uint32_t &sy) {
  switch (orientation) {
    case 2: sx = w - 1 - x; sy = y; break;              // mirrored left to right
    case 3: sx = w - 1 - x; sy = h - 1 - y; break;      // turned half round
    case 4: sx = x; sy = h - 1 - y; break;              // mirrored top to bottom
    case 5: sx = y; sy = x; break;                      // mirrored along the diagonal
    case 6: sx = y; sy = h - 1 - x; break;              // to be turned a quarter clockwise
    case 7: sx = w - 1 - y; sy = h - 1 - x; break;      // mirrored along the other diagonal
    case 8: sx = w - 1 - y; sy = x; break;              // to be turned a quarter anticlockwise
    default: sx = x; sy = y; break;
  }
}

bool size_acceptable(uint64_t width, uint64_t height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

bool read_picture_header(const uint8_t *data, uint64_t file_size, Format fallback, PictureHeader &out) {
  Reader r(data, file_size);
  uint8_t magic[12] = {};
  size_t n = file_size < sizeof(magic) ? static_cast<size_t>(file_size) : sizeof(magic);
  if (!r.read(magic, n)) return false;
  Format f = sniff(magic, n);
  if (f == Format::Unknown) f = fallback;
  out = PictureHeader{};
  out.format = f;
  r.seek(0);
  switch (f) {
    case Format::Bmp: return bmp_header(r, out);
    case Format::Gif: return gif_header(r, out);
    case Format::Pcx: return pcx_header(r, out);
    case Format::Png: return png_header(r, out);
    case Format::Jpg: return jpg_header(r, out);
    case Format::Tif: return tif_header(r, out);
    case Format::Tga: return tga_header(r, out);
    case Format::Webp: return webp_header(r, out);
    case Format::Unknown: break;
  }
  return false;
}

}  // namespace fmt
