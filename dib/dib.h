// Packed DIBs: a BITMAPINFOHEADER, the full colour table and the bottom-up pixel
// rows held whole in one movable global block. Building, cropping and reading the
// colour table of such blocks, and the display depth that decides on dithering.
#pragma once

#include <cstdint>

#include "platform/gdi/dibtypes.h"
#include "platform/types.h"

// Flags of every DIB block the system allocates.
#define DIB_GMEM_FLAGS 0x0142  // GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DISCARDABLE

// Bytes of an RGB triple table: 256 entries of red, green, blue.
#define RGB_TABLE_BYTES 768

// Bit of pixel x of a 1-bit row within byte x / 8: entry x mod 8.
extern const BYTE masktable[8];

// A packed DIB locked for work and checked against its block: the header tells
// the truth about depth, colour count and size, so every row read or written
// through `bits` and `stride` lies inside the block.
struct DIBLOCK {
  HGLOBAL handle;
  LPBITMAPINFOHEADER header;
  BYTE *bits;       // first stored row (the bottom row of the picture)
  uint16_t width;
  uint16_t height;
  uint16_t bitcount;  // 1, 4, 8 or 24
  uint16_t colours;   // 2, 16, 256 or 0
  uint32_t stride;    // bytes per stored row
};

// Bytes of one stored row: the row's bits rounded up to whole 4-byte words.
uint32_t DibStride(uint32_t width, uint32_t bitcount);

// Locks `dib` and fills `out`. Fails (FALSE, the block left unlocked) when the
// handle is not a live block or the header does not describe the block truly.
BOOL LockCheckedDib(HGLOBAL dib, DIBLOCK *out);

// The two ends of an operation that turns the locked DIB `src` into a new one.
// CreateResultDib makes the new DIB and locks it into `out`; when that fails it
// unlocks the source, leaves nothing allocated and returns FALSE.
// FinishResultDib unlocks both and returns the new DIB's handle.
BOOL CreateResultDib(DIBLOCK *src, int width, int height, const BYTE *palette, WORD bitcount, DIBLOCK *out);
HGLOBAL FinishResultDib(DIBLOCK *src, DIBLOCK *out);

// The depth stored for a requested bit count: 1, 4, 8 or 24.
WORD AdjustDIBits(WORD bitcount);

// A new zero-filled DIB, unlocked, whose colour table is taken from `palette`
// (an RGB triple table; not read at 24 bits; a null table gives black entries).
// Width and height must be 1 to 65,535; 0 on any failure, nothing left allocated.
HGLOBAL CreateDib(int width, int height, const BYTE *palette, WORD bitcount);

// Fills the 768-byte triple table `palette` from the colour table of the locked
// packed DIB `dib`; entries beyond the DIB's colours are zero.
void DibToPalette(const BITMAPINFO *dib, BYTE *palette);

// A new DIB holding the rectangle [left, right) x [top, bottom) of `dib`, given
// from the picture's upper-left corner. The source stays as it was and unlocked.
// 0 when the source is unusable, the rectangle is empty or leaves the picture,
// or memory fails.
HGLOBAL CropDIB(HGLOBAL dib, WORD left, WORD top, WORD right, WORD bottom);

// The prepared picture `bi` (a packed DIB whose colour table holds palette index
// numbers) as a device-dependent bitmap of hdc: its colour table holds indices
// into the palette selected in hdc. 0 when it cannot be made.
HBITMAP PictureBitmap(HDC hdc, const BITMAPINFOHEADER *bi);

// Bits per pixel the display shows: 1 to 8, or 24 for anything deeper.
int GetDisplayBits(HWND window);
