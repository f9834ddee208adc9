// "Sandstorm": every tick copies up to 1024 pixels of the picture, each picked at
// random among those not yet shown, until all are on; the cue sounds then. It goes
// off the same way, 1024 random pixels turning black a tick.
#include "effects/common.h"
#include "platform/kernel/crt.h"
#include "platform/kernel/kernel.h"

#define SAND_SOUND 102
#define SAND_BUDGET 1024

typedef struct tagPIXEL {
  uint16_t x;
  uint16_t y;
} PIXEL;

static EFFECTSTATE sand;
static HGLOBAL hPixels;
static PIXEL *lpPixels;
static uint32_t remaining;

static BOOL FillPixels(void) {
  remaining = (uint32_t)sand.width * sand.height;
  if ((uint64_t)remaining * sizeof(PIXEL) > 0x40000000) return FALSE;
  hPixels = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, remaining * (DWORD)sizeof(PIXEL));
  if (hPixels == 0) return FALSE;
  lpPixels = (PIXEL *)GlobalLock(hPixels);
  if (lpPixels == 0) {
    GlobalFree(hPixels);
    hPixels = 0;
    return FALSE;
  }
  uint32_t n = 0;
  for (uint16_t y = 0; y < sand.height; y++)
    for (uint16_t x = 0; x < sand.width; x++) {
      lpPixels[n].x = x;
      lpPixels[n].y = y;
      n++;
    }
  return TRUE;
}

static void FreePixels(void) {
  if (hPixels != 0) {
    GlobalUnlock(hPixels);
    GlobalFree(hPixels);
  }
  hPixels = 0;
  lpPixels = 0;
}

static uint32_t Pick(void) {
  int32_t a = (int32_t)win16::rand() * 32767 / 32768;
  int32_t b = (int32_t)win16::rand() * 32767 / 32768;
  return ((uint32_t)a | ((uint32_t)b << 15)) % remaining;
}

static void Take(uint32_t k) { lpPixels[k] = lpPixels[--remaining]; }

uint16_t SetupSandblast(STATUS *s) {
  sand.hBitmap = 0;
  sand.hSound = 0;
  sand.lpSound = 0;
  if (SetupPictureBitmap(s, &sand) != PHASE_DONE) return PHASE_ABORT;
  if (!FillPixels()) return PHASE_ABORT;
  win16::srand((unsigned)win16::time(0));
  LoadCue(s, &sand, SAND_SOUND);
  return PHASE_DONE;
}

uint16_t AppearSandblast(STATUS *s) {
  BeginPictureDrawing(s);
  MEMORYDC pic;
  if (!OpenMemoryDC(s->hdc, sand.hBitmap, &pic)) {
    EndPictureDrawing(s);
    return PHASE_ABORT;
  }
  for (int i = 0; i < SAND_BUDGET && remaining > 0; i++) {
    uint32_t k = Pick();
    CopyPicture(s, &pic, lpPixels[k].x, lpPixels[k].y, 1, 1);
    Take(k);
  }
  CloseMemoryDC(&pic);
  EndPictureDrawing(s);
  if (remaining > 0) return 0;
  PlayCue(&sand);
  FreePixels();
  return PHASE_DONE;
}

uint16_t WaitSandblast(STATUS *s) { return StandardWait(s); }

uint16_t DisappearSandblast(STATUS *s) {
  if (lpPixels == 0) {
    if (!FillPixels()) return PHASE_ABORT;
    win16::srand((unsigned)win16::time(0));
  }
  BeginPictureDrawing(s);
  for (int i = 0; i < SAND_BUDGET && remaining > 0; i++) {
    uint32_t k = Pick();
    SetPixel(s->hdc, lpPixels[k].x, lpPixels[k].y, RGB(0, 0, 0));
    Take(k);
  }
  EndPictureDrawing(s);
  return remaining == 0 ? PHASE_DONE : 0;
}

uint16_t CloseSandblast(STATUS *s) {
  CommonClose(s, &sand);
  FreePixels();
  return PHASE_DONE;
}
