/*
 * new_dib sizes a packed DIB as header, full colour table and rows at stride_of. It allocates and
 * locks the block, writes the header and table, and returns a pointer to the rows. The reader
 * fills the rows and then calls finish_dib to unlock the block.
 */
#include "formats/dib_block.h"

#include <cstring>

#include "platform/gdi/dibtypes.h"
#include "platform/kernel/kernel.h"

namespace fmt {

HGLOBAL new_dib(uint32_t width, uint32_t height, uint32_t bits, const Rgb *table, BYTE **bits_out) {
  uint32_t entries = bits <= 8 ? 1u << bits : 0;
  uint64_t image = static_cast<uint64_t>(stride_of(width, bits)) * height;
  uint64_t total = sizeof(BITMAPINFOHEADER) + 4ull * entries + image;
  // GlobalAlloc takes a DWORD size, so larger totals are refused.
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
  // Each 0x00RRGGBB colour is stored as blue, green, red, then a zero byte.
  for (uint32_t i = 0; i < entries; ++i, q += 4) {
    q[0] = static_cast<BYTE>(table[i]);
    q[1] = static_cast<BYTE>(table[i] >> 8);
    q[2] = static_cast<BYTE>(table[i] >> 16);
    q[3] = 0;
  }
  *bits_out = q;
  return mem;
}

HGLOBAL finish_dib(HGLOBAL mem) {
  GlobalUnlock(mem);
  return mem;
}

}  // namespace fmt
