// Packed DIB operations: the checked lock every operation starts from, CreateDib
// with AdjustDIBits, DibToPalette, CropDIB, GetDisplayBits, and PictureBitmap,
// which turns a prepared picture into a bitmap of a DC.
#include "dib/dib.h"

#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"

const BYTE masktable[8] = {128, 64, 32, 16, 8, 4, 2, 1};

namespace {

// Colour-table entries that a DIB of a stored depth carries.
uint16_t ColoursOfDepth(uint32_t depth) {
  switch (depth) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

}  // namespace

uint32_t DibStride(uint32_t width, uint32_t bitcount) { return ((width * bitcount + 31) / 32) * 4; }

BOOL LockCheckedDib(HGLOBAL dib, DIBLOCK *out) {
  if (!dib || !out) return FALSE;
  BYTE *block = static_cast<BYTE *>(GlobalLock(dib));
  if (!block) return FALSE;
  // The lock already proved the handle live; a size below the header is a lie.
  DWORD size = GlobalSize(dib);
  const BITMAPINFOHEADER *h = reinterpret_cast<const BITMAPINFOHEADER *>(block);
  bool ok = size >= sizeof(BITMAPINFOHEADER) && h->biSize == sizeof(BITMAPINFOHEADER);
  if (ok) {
    uint32_t depth = h->biBitCount;
    // Only the depths the system stores; anything else would be read with the
    // layout of another depth and run past its rows.
    ok = (depth == 1 || depth == 4 || depth == 8 || depth == 24) && h->biClrUsed == ColoursOfDepth(depth) &&
         h->biWidth >= 1 && h->biWidth <= 65535 && h->biHeight >= 1 && h->biHeight <= 65535;
  }
  if (ok) {
    uint64_t needed = sizeof(BITMAPINFOHEADER) + 4ull * h->biClrUsed +
                      uint64_t{DibStride(static_cast<uint32_t>(h->biWidth), h->biBitCount)} *
                          static_cast<uint32_t>(h->biHeight);
    ok = needed <= size;
  }
  if (!ok) {
    GlobalUnlock(dib);
    return FALSE;
  }
  out->handle = dib;
  out->header = reinterpret_cast<LPBITMAPINFOHEADER>(block);
  out->width = static_cast<uint16_t>(h->biWidth);
  out->height = static_cast<uint16_t>(h->biHeight);
  out->bitcount = h->biBitCount;
  out->colours = static_cast<uint16_t>(h->biClrUsed);
  out->bits = block + sizeof(BITMAPINFOHEADER) + 4 * h->biClrUsed;
  out->stride = DibStride(out->width, out->bitcount);
  return TRUE;
}

BOOL CreateResultDib(DIBLOCK *src, int width, int height, const BYTE *palette, WORD bitcount, DIBLOCK *out) {
  HGLOBAL result = CreateDib(width, height, palette, bitcount);
  if (result && LockCheckedDib(result, out)) return TRUE;
  if (result) GlobalFree(result);
  GlobalUnlock(src->handle);
  return FALSE;
}

HGLOBAL FinishResultDib(DIBLOCK *src, DIBLOCK *out) {
  GlobalUnlock(out->handle);
  GlobalUnlock(src->handle);
  return out->handle;
}

WORD AdjustDIBits(WORD bitcount) {
  if (bitcount == 1) return 1;
  if (bitcount >= 2 && bitcount <= 4) return 4;
  if (bitcount >= 5 && bitcount <= 8) return 8;
  return 24;
}

HGLOBAL CreateDib(int width, int height, const BYTE *palette, WORD bitcount) {
  // Widths and heights are 16-bit quantities everywhere else; an empty picture
  // would be refused by every other operation, so none is made.
  if (width < 1 || width > 65535 || height < 1 || height > 65535) return 0;
  WORD depth = AdjustDIBits(bitcount);
  uint16_t colours = ColoursOfDepth(depth);
  uint64_t image = uint64_t{DibStride(static_cast<uint32_t>(width), depth)} * static_cast<uint32_t>(height);
  uint64_t total = sizeof(BITMAPINFOHEADER) + 4ull * colours + image;
  if (total > 0xFFFFFFFFull) return 0;

  BITMAPINFOHEADER header{};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = depth;
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(image);
  header.biClrUsed = colours;
  header.biClrImportant = colours;

  HGLOBAL dib = GlobalAlloc(DIB_GMEM_FLAGS, static_cast<DWORD>(total));
  if (!dib) return 0;
  BYTE *block = static_cast<BYTE *>(GlobalLock(dib));
  if (!block) {
    GlobalFree(dib);
    return 0;
  }
  std::memcpy(block, &header, sizeof header);
  RGBQUAD *table = reinterpret_cast<RGBQUAD *>(block + sizeof header);
  if (palette) {
    for (unsigned i = 0; i < colours; ++i) {
      table[i].rgbRed = palette[3 * i];
      table[i].rgbGreen = palette[3 * i + 1];
      table[i].rgbBlue = palette[3 * i + 2];
      table[i].rgbReserved = 0;
    }
  }
  GlobalUnlock(dib);
  return dib;
}

void DibToPalette(const BITMAPINFO *dib, BYTE *palette) {
  if (!palette) return;
  std::memset(palette, 0, RGB_TABLE_BYTES);
  if (!dib) return;
  uint32_t n = ColoursOfDepth(AdjustDIBits(dib->bmiHeader.biBitCount));
  // Never read past the table the header declares: beyond it lie the pixels.
  if (dib->bmiHeader.biClrUsed < n) n = dib->bmiHeader.biClrUsed;
  const BYTE *table = reinterpret_cast<const BYTE *>(dib) + sizeof(BITMAPINFOHEADER);
  for (uint32_t i = 0; i < n; ++i) {
    palette[3 * i] = table[4 * i + 2];
    palette[3 * i + 1] = table[4 * i + 1];
    palette[3 * i + 2] = table[4 * i];
  }
}

HGLOBAL CropDIB(HGLOBAL dib, WORD left, WORD top, WORD right, WORD bottom) {
  DIBLOCK src;
  if (!LockCheckedDib(dib, &src)) return 0;
  // A rectangle outside the picture would address rows and columns that are not
  // there; an empty one makes no picture.
  if (left >= right || right > src.width || top >= bottom || bottom > src.height) {
    GlobalUnlock(dib);
    return 0;
  }
  BYTE palette[RGB_TABLE_BYTES];
  DibToPalette(reinterpret_cast<const BITMAPINFO *>(src.header), palette);
  DIBLOCK dst;
  if (!CreateResultDib(&src, right - left, bottom - top, palette, src.bitcount, &dst)) return 0;

  // Stored row i of the result (0 = bottom) is stored row height - bottom + i of
  // the source, so result row r counted from the top is source row top + r.
  const uint32_t first = src.height - bottom;
  for (uint32_t i = 0; i < dst.height; ++i) {
    const BYTE *s = src.bits + (first + i) * size_t{src.stride};
    BYTE *d = dst.bits + i * size_t{dst.stride};
    switch (src.bitcount) {
      case 1:
        for (uint32_t j = 0; j < dst.width; ++j) {
          uint32_t x = left + j;
          if (s[x / 8] & masktable[x % 8])
            d[j / 8] |= masktable[j % 8];
          else
            d[j / 8] &= static_cast<BYTE>(~masktable[j % 8]);
        }
        break;
      case 4:
        for (uint32_t j = 0; j < dst.width; ++j) {
          uint32_t x = left + j;
          BYTE nibble = (x & 1) ? (s[x / 2] & 0x0F) : (s[x / 2] >> 4);
          if (j & 1)
            d[j / 2] = static_cast<BYTE>((d[j / 2] & 0xF0) | nibble);
          else
            d[j / 2] = static_cast<BYTE>((d[j / 2] & 0x0F) | (nibble << 4));
        }
        break;
      case 8:
        std::memcpy(d, s + left, dst.width);
        break;
      default:
        std::memcpy(d, s + 3 * size_t{left}, 3 * size_t{dst.width});
        break;
    }
  }
  return FinishResultDib(&src, &dst);
}

int GetDisplayBits(HWND window) {
  // The depth belongs to the display, not the window: when the window gives no
  // context (gone already, or none named), the screen's own context answers.
  HWND owner = window;
  HDC dc = GetDC(owner);
  if (!dc && owner) {
    owner = 0;
    dc = GetDC(owner);
  }
  if (!dc) return 24;
  int planes = GetDeviceCaps(dc, PLANES);
  int bits = GetDeviceCaps(dc, BITSPIXEL);
  ReleaseDC(owner, dc);
  int n = planes * bits;
  if (n >= 1 && n <= 8) return n;
  return 24;
}

HBITMAP PictureBitmap(HDC hdc, const BITMAPINFOHEADER *bi) {
  const BYTE *bits = (const BYTE *)bi + bi->biSize + 4 * bi->biClrUsed;
  return CreateDIBitmap(hdc, bi, CBM_INIT, bits, (const BITMAPINFO *)bi, DIB_PAL_COLORS);
}
