// "Chaos and Order": the picture cut into square cells, all shown at once at
// shuffled places; every tick redraws the whole picture from the arrangement and
// sorts it by one cocktail-shaker pass, until every cell is in its place and the
// cue sounds. The picture goes in one black tick.
#include "effects/sav_scrm.h"

#include "dib/dib.h"
#include "effects/common.h"
#include "platform/kernel/kernel.h"

// Built-in cue of this effect.
#define SCRAMBLE_SOUND 102
// Cell numbers are compared as signed 16-bit numbers: 0 to 32767.
#define MAXCELLS 32768

static EFFECTSTATE scramble;
static HGLOBAL hOrder;       // the order list's block; 0 when none
static uint16_t *lpOrder;    // list position i holds cell number k; null when none
static uint32_t area;        // width x height
static uint16_t roundWidth;  // width and height rounded up to whole cells
static uint16_t roundHeight;
static uint16_t cellCount;
int16_t forwardPass;

// 8-pixel cells below an area of 65535, 16-pixel ones from there on.
static uint16_t CellSize(void) { return area < 65535 ? 8 : 16; }

static void FreeOrder(void) {
  if (hOrder != 0) {
    if (lpOrder != 0) GlobalUnlock(hOrder);
    GlobalFree(hOrder);
  }
  hOrder = 0;
  lpOrder = 0;
}

uint16_t SetupScramble(STATUS *s) {
  scramble.hBitmap = 0;
  scramble.hSound = 0;
  scramble.lpSound = 0;
  FreeOrder();
  LPBITMAPINFOHEADER bi = (LPBITMAPINFOHEADER)GlobalLock(s->hImage);
  if (bi == 0) return PHASE_ABORT;
  scramble.width = LOWORD(bi->biWidth);
  scramble.height = LOWORD(bi->biHeight);
  area = (uint32_t)scramble.width * scramble.height;
  uint16_t cellSize = CellSize();
  // The picture must be more than one cell wide and high.
  if (cellSize >= scramble.width || cellSize >= scramble.height) {
    GlobalUnlock(s->hImage);
    return PHASE_ABORT;
  }
  uint16_t cols = (uint16_t)((scramble.width + cellSize - 1) / cellSize);
  uint16_t rows = (uint16_t)((scramble.height + cellSize - 1) / cellSize);
  // Beyond this the cell numbers would not sort as 16-bit signed numbers (a
  // screen of well over 4000 x 2000 pixels): the picture is refused like one
  // too small.
  if ((uint32_t)cols * rows > MAXCELLS) {
    GlobalUnlock(s->hImage);
    return PHASE_ABORT;
  }
  roundWidth = (uint16_t)(cols * cellSize);
  roundHeight = (uint16_t)(rows * cellSize);
  cellCount = (uint16_t)(cols * rows);
  scramble.hBitmap = PictureBitmap(s->hdc, bi);
  GlobalUnlock(s->hImage);
  if (scramble.hBitmap == 0) return PHASE_ABORT;

  // Shuffled by drawing without replacement from the pool of all cell numbers.
  WORKLIST pool = {0, 0, 0};
  if (!FillWorkList(&pool, cellCount, 1, 1, 1)) return PHASE_ABORT;
  SeedRandom();
  hOrder = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, (DWORD)cellCount * sizeof(uint16_t));
  if (hOrder != 0) lpOrder = (uint16_t *)GlobalLock(hOrder);
  if (lpOrder == 0) {
    FreeOrder();
    FreeWorkList(&pool);
    return PHASE_ABORT;
  }
  for (uint16_t i = 0; i < cellCount; i++)
    lpOrder[i] = TakeWorkItem(&pool, RandomBelow((uint16_t)pool.remaining)).x;
  FreeWorkList(&pool);

  LoadCue(s, &scramble, SCRAMBLE_SOUND);
  return PHASE_DONE;
}

// One pass of the cocktail-shaker sort towards descending order, in the
// direction that is due. TRUE when it swapped a pair.
static BOOL SortPass(void) {
  BOOL swapped = FALSE;
  if (forwardPass) {
    for (int i = 0; i + 1 < cellCount; i++) {
      if ((int16_t)lpOrder[i] < (int16_t)lpOrder[i + 1]) {
        uint16_t t = lpOrder[i];
        lpOrder[i] = lpOrder[i + 1];
        lpOrder[i + 1] = t;
        swapped = TRUE;
      }
    }
    forwardPass = 0;
  } else {
    for (int i = cellCount - 1; i >= 1; i--) {
      if ((int16_t)lpOrder[i - 1] < (int16_t)lpOrder[i]) {
        uint16_t t = lpOrder[i];
        lpOrder[i] = lpOrder[i - 1];
        lpOrder[i - 1] = t;
        swapped = TRUE;
      }
    }
    forwardPass = 1;
  }
  return swapped;
}

uint16_t AppearScramble(STATUS *s) {
  MEMORYDC pic;
  if (!BeginPictureCopy(s, &scramble, &pic)) return PHASE_ABORT;
  int cellSize = CellSize();
  int cols = roundWidth / cellSize;
  int width = scramble.width, height = scramble.height;
  // The cell at list position i comes from its own place; it goes to the slot
  // of the cell number stored there, mirrored both ways. The last column and
  // row of slots are narrower; the copy also keeps to the source cell, which
  // may be a narrow one put into a full slot.
  for (int i = 0; i < cellCount; i++) {
    int k = lpOrder[i];
    int xSrc = i % cols * cellSize, ySrc = i / cols * cellSize;
    int xDest = roundWidth - (k % cols + 1) * cellSize, yDest = roundHeight - (k / cols + 1) * cellSize;
    int cx = cellSize, cy = cellSize;
    if (cx > width - xDest) cx = width - xDest;
    if (cx > width - xSrc) cx = width - xSrc;
    if (cy > height - yDest) cy = height - yDest;
    if (cy > height - ySrc) cy = height - ySrc;
    BitBlt(s->hdc, xDest, yDest, cx, cy, pic.hdc, xSrc, ySrc, SRCCOPY);
  }
  EndPictureCopy(s, &pic);
  if (SortPass()) return 0;
  // In descending order every cell has just been drawn at its own place.
  FreeOrder();
  return CompleteAppear(&scramble, 0);
}

uint16_t WaitScramble(STATUS *s) { return StandardWait(s); }

uint16_t DisappearScramble(STATUS *s) { return BlackOutPicture(s, &scramble); }

uint16_t CloseScramble(STATUS *s) {
  FreeOrder();
  return CommonClose(s, &scramble);
}
