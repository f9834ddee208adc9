// Fixtures for the DIB tests: pictures given top row first, written into packed DIB
// blocks byte by byte (independently of the code under test) and read back the
// same way.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "dib/dib.h"
#include "platform/core/registry.h"
#include "platform/kernel/kernel.h"
#include "tests/support/frames.h"

namespace dibtest {

inline uint32_t RowBytes(uint32_t width, uint32_t bits) { return (width * bits + 31) / 32 * 4; }
inline uint32_t TableEntries(int bits) { return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0; }

// A picture: pixels top row first, each a colour-table index or, at 24 bits,
// 0xRRGGBB; the table as 0xRRGGBB per entry.
struct Picture {
  int width = 0;
  int height = 0;
  int bits = 0;
  std::vector<uint32_t> table;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
  uint32_t &at(int x, int y) { return pixels[size_t(y) * width + x]; }
};

// The picture as a frame to compare: its indices (or 0xRRGGBB values), looking
// as the colour table `table` shows them.
inline mirotest::Frame FrameOf(const Picture &p, const std::vector<uint32_t> &table) {
  mirotest::Frame f;
  f.width = p.width;
  f.height = p.height;
  f.pixels = p.pixels;
  for (uint32_t v : p.pixels) {
    uint32_t rgb = p.bits == 24 ? v : v < table.size() ? table[v] : 0;
    f.colours.push_back(RGB(rgb >> 16, rgb >> 8, rgb));
  }
  return f;
}
inline mirotest::Frame FrameOf(const Picture &p) { return FrameOf(p, p.table); }

inline Picture Blank(int width, int height, int bits) {
  Picture p;
  p.width = width;
  p.height = height;
  p.bits = bits;
  p.table.assign(TableEntries(bits), 0);
  p.pixels.assign(size_t(width) * height, 0);
  return p;
}

inline Picture RandomPicture(int width, int height, int bits, std::mt19937 &rng) {
  Picture p = Blank(width, height, bits);
  for (auto &c : p.table) c = rng() & 0xFFFFFF;
  uint32_t mask = bits == 24 ? 0xFFFFFF : (1u << bits) - 1;
  for (auto &v : p.pixels) v = rng() & mask;
  return p;
}

// Owns a global block for the length of a test.
struct Owned {
  HGLOBAL h = 0;
  explicit Owned(HGLOBAL handle = 0) : h(handle) {}
  Owned(const Owned &) = delete;
  Owned &operator=(const Owned &) = delete;
  ~Owned() {
    if (h) GlobalFree(h);
  }
};

// Writes `pic` as a packed DIB in a new block of the usual size plus `extra`
// bytes (negative: a block shorter than its header says).
inline HGLOBAL MakeDib(const Picture &pic, long extra = 0) {
  uint32_t colours = TableEntries(pic.bits);
  uint32_t stride = RowBytes(pic.width, pic.bits);
  long size = 40 + 4 * colours + long(stride) * pic.height + extra;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, DWORD(size));
  if (!h) return 0;
  BYTE *block = static_cast<BYTE *>(GlobalLock(h));
  std::vector<BYTE> image(40 + 4 * colours + size_t(stride) * pic.height, 0);
  BITMAPINFOHEADER hdr{};
  hdr.biSize = 40;
  hdr.biWidth = pic.width;
  hdr.biHeight = pic.height;
  hdr.biPlanes = 1;
  hdr.biBitCount = WORD(pic.bits);
  hdr.biSizeImage = stride * pic.height;
  hdr.biClrUsed = hdr.biClrImportant = colours;
  std::memcpy(image.data(), &hdr, 40);
  for (uint32_t i = 0; i < colours && i < pic.table.size(); ++i) {
    image[40 + 4 * i] = BYTE(pic.table[i]);
    image[40 + 4 * i + 1] = BYTE(pic.table[i] >> 8);
    image[40 + 4 * i + 2] = BYTE(pic.table[i] >> 16);
  }
  BYTE *bits = image.data() + 40 + 4 * colours;
  for (int y = 0; y < pic.height; ++y) {
    BYTE *row = bits + size_t(pic.height - 1 - y) * stride;
    for (int x = 0; x < pic.width; ++x) {
      uint32_t v = pic.at(x, y);
      switch (pic.bits) {
        case 1: row[x / 8] |= BYTE((v & 1) << (7 - x % 8)); break;
        case 4: row[x / 2] |= BYTE((v & 15) << (x % 2 ? 0 : 4)); break;
        case 8: row[x] = BYTE(v); break;
        default:
          row[3 * x] = BYTE(v);
          row[3 * x + 1] = BYTE(v >> 8);
          row[3 * x + 2] = BYTE(v >> 16);
      }
    }
  }
  std::memcpy(block, image.data(), std::min<size_t>(image.size(), size_t(size)));
  GlobalUnlock(h);
  return h;
}

// Reads a packed DIB back as a picture, trusting its header.
inline Picture ReadDib(HGLOBAL h) {
  Picture p;
  const BYTE *block = static_cast<const BYTE *>(GlobalLock(h));
  if (!block) return p;
  BITMAPINFOHEADER hdr;
  std::memcpy(&hdr, block, 40);
  p = Blank(hdr.biWidth, hdr.biHeight, hdr.biBitCount);
  for (uint32_t i = 0; i < hdr.biClrUsed && i < p.table.size(); ++i)
    p.table[i] = block[40 + 4 * i] | block[40 + 4 * i + 1] << 8 | block[40 + 4 * i + 2] << 16;
  uint32_t stride = RowBytes(p.width, p.bits);
  const BYTE *bits = block + 40 + 4 * hdr.biClrUsed;
  for (int y = 0; y < p.height; ++y) {
    const BYTE *row = bits + size_t(p.height - 1 - y) * stride;
    for (int x = 0; x < p.width; ++x) {
      switch (p.bits) {
        case 1: p.at(x, y) = (row[x / 8] >> (7 - x % 8)) & 1; break;
        case 4: p.at(x, y) = (row[x / 2] >> (x % 2 ? 0 : 4)) & 15; break;
        case 8: p.at(x, y) = row[x]; break;
        default: p.at(x, y) = row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16;
      }
    }
  }
  GlobalUnlock(h);
  return p;
}

// True when every bit of every row after its last pixel is zero.
inline bool PaddingIsZero(HGLOBAL h) {
  const BYTE *block = static_cast<const BYTE *>(GlobalLock(h));
  BITMAPINFOHEADER hdr;
  std::memcpy(&hdr, block, 40);
  uint32_t stride = RowBytes(hdr.biWidth, hdr.biBitCount);
  uint32_t used = hdr.biWidth * hdr.biBitCount;  // bits holding pixels
  const BYTE *bits = block + 40 + 4 * hdr.biClrUsed;
  bool zero = true;
  for (int y = 0; y < hdr.biHeight; ++y)
    for (uint32_t bit = used; bit < stride * 8; ++bit)
      if (bits[size_t(y) * stride + bit / 8] & (0x80 >> (bit % 8))) zero = false;
  GlobalUnlock(h);
  return zero;
}

inline std::vector<BYTE> Snapshot(HGLOBAL h) {
  const BYTE *block = static_cast<const BYTE *>(GlobalLock(h));
  std::vector<BYTE> bytes(block, block + GlobalSize(h));
  GlobalUnlock(h);
  return bytes;
}

// True when no lock is held on the block: a lock of our own and its unlock
// bring the count back to zero.
inline bool Unlocked(HGLOBAL h) {
  if (!GlobalLock(h)) return false;
  return !GlobalUnlock(h);
}

inline size_t LiveBlocks() { return plat::live_count(plat::Kind::GlobalBlock); }

inline BITMAPINFOHEADER HeaderOf(HGLOBAL h) {
  BITMAPINFOHEADER hdr{};
  const void *block = GlobalLock(h);
  if (block) std::memcpy(&hdr, block, 40);
  GlobalUnlock(h);
  return hdr;
}

}  // namespace dibtest
