// "Anonymous": the picture comes into focus out of a coarse mosaic whose blocks
// shrink to 100/105 of their edge every tick, and dissolves back through the same
// block sizes in reverse before its area is blacked out. Only displays of more
// than 8 bits can show it; on the others every operation is None's.
#include <cstring>

#include "dib/dib.h"
#include "dib/dither.h"
#include "effects/common.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"

// Built-in cue of this effect.
#define ANON_SOUND 106
// Room in the block-size history beyond the picture's smaller side.
#define HISTORY_SPARE 1024

static EFFECTSTATE anon;
static uint16_t bitCount;      // of the picture after Setup's promotion
static uint16_t blockSize;     // edge of the current mosaic's blocks; 0: full detail
static HGLOBAL hHistory;       // the fixed block behind lpHistory
static uint16_t *lpHistory;    // block sizes shown by Appear, in order
static uint16_t historyCount;  // entries of lpHistory in use

// Takes the pixel in column `x` of `from` into column `j` of `to`, for rows of
// `bits` per pixel up to 8.
static void CopyPixel(const BYTE *from, uint16_t x, BYTE *to, uint16_t j, uint16_t bits) {
  switch (bits) {
    case 8:
      to[j] = from[x];
      break;
    case 4: {
      BYTE nibble = (x & 1) ? (BYTE)(from[x / 2] & 0x0F) : (BYTE)(from[x / 2] >> 4);
      if (j & 1)
        to[j / 2] = (BYTE)((to[j / 2] & 0xF0) | nibble);
      else
        to[j / 2] = (BYTE)((to[j / 2] & 0x0F) | (nibble << 4));
      break;
    }
    default:
      if (from[x / 8] & masktable[x % 8])
        to[j / 8] |= masktable[j % 8];
      else
        to[j / 8] &= (BYTE)~masktable[j % 8];
      break;
  }
}

// The mosaic of block size `b` into `hdcMosaic`, which holds a bitmap of the
// picture's size: each block takes the colour of the picture's pixel at the centre
// of its cell, the cells anchored at the picture's bottom-left corner, and the
// small picture of the blocks is enlarged over the whole area. FALSE when the
// picture cannot be locked or the small picture or the column map cannot be made.
static BOOL StretchMosaic(STATUS *s, HDC hdcMosaic, uint16_t b) {
  uint16_t half = b / 2;
  DIBLOCK picture;
  if (!LockCheckedDib(s->hImage, &picture)) return FALSE;
  BYTE palette[RGB_TABLE_BYTES];
  memcpy(palette, s->palette, RGB_TABLE_BYTES);
  uint16_t sw = picture.width / b;
  uint16_t sh = picture.height / b;
  HGLOBAL hSmall = CreateDib(sw, sh, palette, bitCount);
  DIBLOCK small;
  if (hSmall == 0 || !LockCheckedDib(hSmall, &small)) {
    if (hSmall != 0) GlobalFree(hSmall);
    GlobalUnlock(s->hImage);
    return FALSE;
  }
  HGLOBAL hMap = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 2 * (DWORD)sw);
  uint16_t *map = hMap != 0 ? (uint16_t *)GlobalLock(hMap) : 0;
  if (map == 0) {
    if (hMap != 0) GlobalFree(hMap);
    GlobalUnlock(hSmall);
    GlobalFree(hSmall);
    GlobalUnlock(s->hImage);
    return FALSE;
  }

  for (uint16_t j = 0; j < sw; j++) map[j] = (uint16_t)(j * b + half);
  for (uint16_t i = 0; i < sh; i++) {
    const BYTE *from = picture.bits + (size_t)(i * b + half) * picture.stride;
    BYTE *to = small.bits + (size_t)i * small.stride;
    if (bitCount == 24) {
      for (uint16_t j = 0; j < sw; j++) memcpy(to + 3 * (size_t)j, from + 3 * (size_t)map[j], 3);
    } else {
      for (uint16_t j = 0; j < sw; j++) CopyPixel(from, map[j], to, j, bitCount);
    }
  }
  StretchDIBits(hdcMosaic, 0, 0, anon.width, anon.height, 0, 0, sw, sh, small.bits, (BITMAPINFO *)small.header,
                DIB_RGB_COLORS, SRCCOPY);

  GlobalUnlock(s->hImage);
  GlobalUnlock(hSmall);
  GlobalFree(hSmall);
  GlobalUnlock(hMap);
  GlobalFree(hMap);
  return TRUE;
}

// One mosaic of block size `b` on the screen, built in a black bitmap of the
// picture's size first. FALSE when anything it needs cannot be made; nothing it
// made is left then.
static BOOL DrawMosaic(STATUS *s, uint16_t b) {
  BOOL drawn = FALSE;
  BeginPictureDrawing(s);
  HBITMAP hMosaic = CreateCompatibleBitmap(s->hdc, anon.width, anon.height);
  MEMORYDC mosaic;
  if (hMosaic != 0 && OpenMemoryDC(s->hdc, hMosaic, &mosaic)) {
    BLACKOUT black;
    BeginBlackOut(mosaic.hdc, &black);
    BlackRect(mosaic.hdc, 0, 0, anon.width - 1, anon.height - 1);
    EndBlackOut(mosaic.hdc, &black);
    drawn = StretchMosaic(s, mosaic.hdc, b);
    if (drawn) BitBlt(s->hdc, 0, 0, anon.width, anon.height, mosaic.hdc, 0, 0, SRCCOPY);
    CloseMemoryDC(&mosaic);
  }
  if (hMosaic != 0) DeleteObject(hMosaic);
  EndPictureDrawing(s);
  return drawn;
}

// The operations on displays of more than 8 bits.

static uint16_t DeepSetupAnonymous(STATUS *s) {
  anon.lpSound = 0;
  anon.hSound = 0;
  anon.hBitmap = 0;
  hHistory = 0;
  lpHistory = 0;
  historyCount = 0;

  // A failed promotion is no failure: the picture is then sampled as it is.
  HGLOBAL hPromoted = Promote256(s->hImage);
  if (hPromoted != 0) {
    GlobalFree(s->hImage);
    s->hImage = hPromoted;
    s->colours = 256;
  }

  LPBITMAPINFOHEADER bi = (LPBITMAPINFOHEADER)GlobalLock(s->hImage);
  if (bi == 0) return PHASE_ABORT;
  bitCount = bi->biBitCount;
  GlobalUnlock(s->hImage);
  if (SetupPictureBitmap(s, &anon) != PHASE_DONE) return PHASE_ABORT;
  blockSize = anon.width < anon.height ? anon.width : anon.height;
  LoadCue(s, &anon, ANON_SOUND);

  hHistory = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 2 * ((DWORD)blockSize + HISTORY_SPARE));
  if (hHistory != 0) lpHistory = (uint16_t *)GlobalLock(hHistory);
  if (lpHistory == 0) return PHASE_ABORT;
  return PHASE_DONE;
}

static uint16_t DeepAppearAnonymous(STATUS *s) {
  blockSize = (uint16_t)(((uint32_t)blockSize * 100) / 105);
  lpHistory[historyCount++] = blockSize;
  if (blockSize != 0) return DrawMosaic(s, blockSize) ? 0 : PHASE_ABORT;
  return AppearWholePicture(s, &anon);
}

static uint16_t DeepWaitAnonymous(STATUS *s) { return StandardWait(s); }

static uint16_t DeepDisappearAnonymous(STATUS *s) {
  if (historyCount == 0) {
    BlackOutPicture(s, &anon);
    PlayCue(&anon);
    return PHASE_DONE;
  }
  blockSize = lpHistory[--historyCount];
  // The last entry is the full-detail tick's 0: the picture is whole already.
  if (blockSize == 0) return 0;
  return DrawMosaic(s, blockSize) ? 0 : PHASE_ABORT;
}

static uint16_t DeepCloseAnonymous(STATUS *s) {
  CommonClose(s, &anon);
  if (lpHistory != 0) GlobalUnlock(hHistory);
  if (hHistory != 0) GlobalFree(hHistory);
  hHistory = 0;
  lpHistory = 0;
  historyCount = 0;
  return PHASE_DONE;
}

DEPTH_GATED_OPERATIONS(Anonymous, None)
