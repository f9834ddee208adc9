/*
 * plain_bmp checks a BMP's first bytes and fills a PlainBmp with its size, depth, row offset and
 * colour table. read_plain_bmp then gets a locked block of the kept size from new_dib and reads
 * rows into it with pread. It reads them in one piece when no columns are cut, or else row by row
 * through a buffer that copy_pixels trims. It then zeroes each row's slack and unlocks the block
 * through finish_dib; on a failed read the block is freed instead.
 */
#include "formats/bmp_reader.h"

#include <unistd.h>

#include <cstring>
#include <vector>

#include "formats/picture_header.h"
#include "platform/kernel/kernel.h"

namespace fmt {
namespace {

uint32_t le16(const uint8_t *p) { return p[0] | (p[1] << 8); }
uint32_t le32(const uint8_t *p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// pread may return fewer bytes than asked, so this loops until all `n` arrive; an error or end of
// file (0) returns false, so a short file fails.
bool read_at(int fd, uint8_t *out, size_t n, uint64_t at) {
  while (n > 0) {
    ssize_t got = pread(fd, out, n, static_cast<off_t>(at));
    if (got <= 0) return false;
    out += got;
    n -= static_cast<size_t>(got);
    at += static_cast<uint64_t>(got);
  }
  return true;
}

// Clears what lies past `width` pixels in a row: the unused low bits of its last
// byte and the padding to the row's end. Files may leave anything there.
void clear_past_width(uint8_t *row, uint32_t width, uint32_t bits, uint32_t stride) {
  uint64_t used_bits = static_cast<uint64_t>(width) * bits;
  uint32_t full = static_cast<uint32_t>(used_bits / 8);
  uint32_t rest = static_cast<uint32_t>(used_bits % 8);
  // Pixels fill a byte from its high bit, so the top `rest` bits are kept. Example: width 3 at 4
  // bits is 12 bits, so full becomes 1 and rest 4; row[1] is masked with 0xF0 and zeroing starts
  // at byte 2.
  if (rest) row[full++] &= static_cast<uint8_t>(0xFF << (8 - rest));
  std::memset(row + full, 0, stride - full);
}

// Copies `n` pixels from pixel `x0` of a packed row to the start of another.
void copy_pixels(const uint8_t *in, uint32_t x0, uint32_t n, uint32_t bits, uint8_t *out) {
  if (bits >= 8) {
    std::memcpy(out, in + static_cast<size_t>(x0) * (bits / 8), static_cast<size_t>(n) * (bits / 8));
    return;
  }
  // For 1 and 4 bits each pixel is moved alone. Example at 4 bits: per_byte 2, mask 0xF; pixel 3
  // lies in byte 1, shifted by 8 - 4 * 2 = 0, its low nibble.
  const uint32_t per_byte = 8 / bits, mask = (1u << bits) - 1;
  // Pixels are ORed into `out`, so it must start at zero.
  std::memset(out, 0, (static_cast<size_t>(n) * bits + 7) / 8);
  for (uint32_t x = 0; x < n; ++x) {
    uint32_t from = x0 + x;
    uint32_t v = (in[from / per_byte] >> (8 - bits * (from % per_byte + 1))) & mask;
    out[x / per_byte] |= static_cast<uint8_t>(v << (8 - bits * (x % per_byte + 1)));
  }
}

}  // namespace

bool plain_bmp(const uint8_t *head, size_t n, uint64_t file_size, PlainBmp &out) {
  if (n < 54 || head[0] != 'B' || head[1] != 'M') return false;
  const uint32_t info = le32(head + 14);
  if (info < 40 || info > 124) return false;
  const int32_t width = static_cast<int32_t>(le32(head + 18));
  const int32_t height = static_cast<int32_t>(le32(head + 22));
  const uint32_t bits = le16(head + 28);
  const uint32_t compression = le32(head + 30);
  const uint32_t clrused = le32(head + 46);
  if (width <= 0 || height <= 0 || compression != 0) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return false;
  if (!size_acceptable(static_cast<uint64_t>(width), static_cast<uint64_t>(height))) return false;
  const uint32_t entries = bits <= 8 ? 1u << bits : 0;
  // new_dib always writes a full table, so a palette file must declare 0 or all entries.
  if (bits <= 8 ? clrused != 0 && clrused != entries : clrused > 256) return false;
  const uint64_t table_at = 14ull + info;
  // The table is read from `head`, so all of it must be inside the bytes given.
  if (table_at + 4ull * entries > n) return false;
  const uint64_t offbits = le32(head + 10);
  const uint64_t stride = stride_of(static_cast<uint32_t>(width), bits);
  // Every row must lie inside the file, so read_plain_bmp's reads cannot run past its end.
  if (offbits >= file_size || offbits + stride * static_cast<uint64_t>(height) > file_size) return false;
  out.width = static_cast<uint32_t>(width);
  out.height = static_cast<uint32_t>(height);
  out.bits = bits;
  out.offbits = offbits;
  for (uint32_t i = 0; i < entries; ++i) {
    const uint8_t *e = head + table_at + 4 * i;
    out.table[i] = (static_cast<Rgb>(e[2]) << 16) | (e[1] << 8) | e[0];
  }
  return true;
}

HGLOBAL read_plain_bmp(int fd, const PlainBmp &bmp, Keep keep) {
  const uint32_t kw = Keep::side(bmp.width, keep.width), kh = Keep::side(bmp.height, keep.height);
  // The kept columns are the rightmost ones. Example: width 100 and keep 30 gives kw 30 and x0 70.
  const uint32_t x0 = bmp.width - kw;
  const uint32_t stride = stride_of(bmp.width, bmp.bits), kept_stride = stride_of(kw, bmp.bits);
  BYTE *bits = nullptr;
  HGLOBAL mem = new_dib(kw, kh, bmp.bits, bmp.table, &bits);
  if (!mem) return nullptr;
  // The kept rows are the picture's bottom rows, which the file holds first.
  bool ok = true;
  // With no columns cut, the file's stride equals the DIB's, so the first kh stored rows can be
  // read in one piece.
  if (x0 == 0) {
    ok = read_at(fd, bits, static_cast<size_t>(stride) * kh, bmp.offbits);
  } else {
    std::vector<uint8_t> line(stride);
    for (uint32_t y = 0; ok && y < kh; ++y) {
      ok = read_at(fd, line.data(), stride, bmp.offbits + static_cast<uint64_t>(y) * stride);
      if (ok) copy_pixels(line.data(), x0, kw, bmp.bits, bits + static_cast<size_t>(y) * kept_stride);
    }
  }
  // The block is still locked by new_dib, so it is unlocked before it is freed.
  if (!ok) {
    GlobalUnlock(mem);
    GlobalFree(mem);
    return nullptr;
  }
  for (uint32_t y = 0; y < kh; ++y) clear_past_width(bits + static_cast<size_t>(y) * kept_stride, kw, bmp.bits, kept_stride);
  return finish_dib(mem);
}

}  // namespace fmt
