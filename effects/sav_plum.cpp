// "Plummet": the picture in strips 16 pixels wide, one at a time in random order,
// each entering at the top bottom row first and sliding down 16 rows a tick until
// it stands; the cue sounds on the tick after the last. Off the same way, each
// strip sliding out through the bottom with black behind it.
#include "effects/common.h"
#include "platform/kernel/crt.h"
#include "platform/kernel/kernel.h"

#define PLUMMET_SOUND 104
#define STRIP_WIDTH 16
#define STRIP_STEPS 16

typedef struct tagSTRIP {
  uint16_t x;
  uint16_t zero;
} STRIP;

static EFFECTSTATE plummet;
static HGLOBAL hStrips;
static STRIP *lpStrips;
static uint16_t stripCount;
static uint16_t currentStrip;
static uint16_t rowsDone;

static BOOL FillStrips(void) {
  stripCount = plummet.width / STRIP_WIDTH;
  if (stripCount == 0) return TRUE;
  hStrips = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, stripCount * (DWORD)sizeof(STRIP));
  if (hStrips == 0) return FALSE;
  lpStrips = (STRIP *)GlobalLock(hStrips);
  if (lpStrips == 0) {
    GlobalFree(hStrips);
    hStrips = 0;
    return FALSE;
  }
  for (uint16_t i = 0; i < stripCount; i++) lpStrips[i].x = (uint16_t)(STRIP_WIDTH * i);
  return TRUE;
}

static void FreeStrips(void) {
  if (hStrips != 0) {
    GlobalUnlock(hStrips);
    GlobalFree(hStrips);
  }
  hStrips = 0;
  lpStrips = 0;
}

static void PickStrip(void) {
  if (rowsDone == 0) currentStrip = (uint16_t)((int32_t)win16::rand() * stripCount / 32768);
}

static void FinishStrip(void) {
  if (rowsDone < plummet.height) return;
  lpStrips[currentStrip] = lpStrips[--stripCount];
  rowsDone = 0;
}

uint16_t SetupPlummet(STATUS *s) {
  lpStrips = 0;
  plummet.lpSound = 0;
  plummet.hSound = 0;
  plummet.hBitmap = 0;
  if (SetupPictureBitmap(s, &plummet) != PHASE_DONE) return PHASE_ABORT;
  if (!FillStrips()) return PHASE_ABORT;
  win16::srand((unsigned)win16::time(0));
  rowsDone = 0;
  LoadCue(s, &plummet, PLUMMET_SOUND);
  return PHASE_DONE;
}

uint16_t AppearPlummet(STATUS *s) {
  if (stripCount == 0) {
    PlayCue(&plummet);
    FreeStrips();
    return PHASE_DONE;
  }
  BeginPictureDrawing(s);
  MEMORYDC pic;
  if (!OpenMemoryDC(s->hdc, plummet.hBitmap, &pic)) {
    EndPictureDrawing(s);
    return PHASE_ABORT;
  }
  PickStrip();
  uint16_t x = lpStrips[currentStrip].x;
  for (int step = 0; step < STRIP_STEPS && rowsDone < plummet.height; step++) {
    uint16_t r = rowsDone;
    BitBlt(s->hdc, x, 1, STRIP_WIDTH, r, s->hdc, x, 0, SRCCOPY);
    BitBlt(s->hdc, x, 0, STRIP_WIDTH, 1, pic.hdc, x, plummet.height - r - 1, SRCCOPY);
    rowsDone++;
  }
  FinishStrip();
  CloseMemoryDC(&pic);
  EndPictureDrawing(s);
  return 0;
}

uint16_t WaitPlummet(STATUS *s) { return StandardWait(s); }

uint16_t DisappearPlummet(STATUS *s) {
  if (lpStrips == 0) {
    if (!FillStrips()) return PHASE_ABORT;
    win16::srand((unsigned)win16::time(0));
    rowsDone = 0;
  }
  if (stripCount == 0) {
    FreeStrips();
    return PHASE_DONE;
  }
  BeginPictureDrawing(s);
  BLACKOUT b;
  BeginBlackOut(s->hdc, &b);
  PickStrip();
  uint16_t x = lpStrips[currentStrip].x;
  for (int step = 0; step < STRIP_STEPS && rowsDone < plummet.height; step++) {
    uint16_t r = rowsDone;
    BitBlt(s->hdc, x, r + 1, STRIP_WIDTH, plummet.height - r - 1, s->hdc, x, r, SRCCOPY);
    BlackRect(s->hdc, x, r, x + STRIP_WIDTH - 1, r);
    rowsDone++;
  }
  FinishStrip();
  EndBlackOut(s->hdc, &b);
  EndPictureDrawing(s);
  return 0;
}

uint16_t ClosePlummet(STATUS *s) {
  CommonClose(s, &plummet);
  FreeStrips();
  return PHASE_DONE;
}
