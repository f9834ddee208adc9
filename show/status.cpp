// The show's state and its per-tick phase driver: between pictures a tick prepares
// the next one and sets its effect up; while a picture runs each tick calls one
// operation of its effect with the picture's own palette realised around it.
#include "show/status.h"

#include <cstring>

#include "effects/effect.h"
#include "platform/kernel/kernel.h"
#include "show/image.h"
#include "show/imagelist.h"

STATUS status;
int16_t currenteffect = -1;
int16_t previous_left = 0;
int16_t previous_top = 0;

// The block behind status.lpLogPalette while an operation runs.
static HGLOBAL hLogPalette = 0;

uint16_t ChangePhase(STATUS *s) {
  uint16_t old = s->phase;
  s->phase = old < PHASE_DISAPPEAR ? (uint16_t)(old + 1) : PHASE_SETUP;
  return old;
}

int DestroyStatus(STATUS *s) {
  if (s->hImage != 0) GlobalFree(s->hImage);
  memset(s, 0, sizeof *s);
  return 1;
}

int RealizeWindowPalette(STATUS *s) {
  s->hPalette = 0;
  s->hOldPalette = 0;
  s->lpLogPalette = 0;

  // The header's two words, then one entry per colour.
  hLogPalette = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 4 + 4 * (DWORD)s->colours);
  if (hLogPalette == 0) return 0;
  s->lpLogPalette = (LOGPALETTE *)GlobalLock(hLogPalette);
  if (s->lpLogPalette == 0) {
    GlobalFree(hLogPalette);
    hLogPalette = 0;
    return 0;
  }
  s->lpLogPalette->palVersion = 0x300;
  s->lpLogPalette->palNumEntries = s->colours;
  for (uint16_t i = 0; i < s->colours; i++) {
    PALETTEENTRY *entry = &s->lpLogPalette->palPalEntry[i];
    entry->peRed = s->palette[i][0];
    entry->peGreen = s->palette[i][1];
    entry->peBlue = s->palette[i][2];
    entry->peFlags = 0;
  }
  s->hPalette = CreatePalette(s->lpLogPalette);
  // A picture without a palette gives none to select; the DC keeps its own.
  if (s->hPalette != 0) {
    s->hOldPalette = SelectPalette(s->hdc, s->hPalette, FALSE);
    if (s->hOldPalette != 0) RealizePalette(s->hdc);
  }
  return 1;
}

void UnrealizeWindowPalette(STATUS *s) {
  if (s->hOldPalette != 0) SelectPalette(s->hdc, s->hOldPalette, FALSE);
  if (s->hPalette != 0) DeleteObject(s->hPalette);
  s->hOldPalette = 0;
  s->hPalette = 0;
  if (s->lpLogPalette != 0) {
    GlobalUnlock(hLogPalette);
    GlobalFree(hLogPalette);
    hLogPalette = 0;
  }
  s->lpLogPalette = 0;
}

// The picture is over: its position is remembered for "Following previous".
static void GiveUpPicture(void) {
  previous_left = status.left;
  previous_top = status.top;
  DestroyStatus(&status);
  currenteffect = -1;
}

// The row of the effect table that answers for the picture; 0 for an effect
// index beyond the table.
static const EFFECT *EffectOf(const STATUS *s) {
  return s->effectIndex < (uint16_t)GetMaxEffect() ? &effect[s->effectIndex] : 0;
}

// One operation of the picture's effect, with the picture's palette realised
// around it; a missing operation cannot go on. Nothing an effect made outlives
// its picture, also when it gives up: Close follows an operation that aborts, or
// one that is done when `closeWhenDone` says so, once, before the palette goes.
static uint16_t RunOperation(const EFFECT *row, EFFECTPROC operation, BOOL closeWhenDone) {
  RealizeWindowPalette(&status);
  uint16_t r = operation != 0 ? operation(&status) : (uint16_t)PHASE_ABORT;
  if ((r & PHASE_ABORT) || (closeWhenDone && (r & PHASE_DONE))) row->Close(&status);
  UnrealizeWindowPalette(&status);
  return r;
}

// The end of a tick: 0 when the picture is over and given up, 1 when it goes on.
static int EndTick(BOOL over) {
  if (!over) return 1;
  GiveUpPicture();
  return 0;
}

int HandleOnceCell(HWND hwnd, HDC hdc) {
  const BOOL starting = currenteffect == -1;
  if (starting) currentimage = GetImage(hwnd, &status);
  status.hdc = hdc;
  status.hwnd = hwnd;
  const EFFECT *row = EffectOf(&status);

  if (starting) {
    // No row of the table answers for such a picture; it is skipped like one
    // that could not be read.
    if (row == 0) return EndTick(TRUE);
    currenteffect = (int16_t)status.effectIndex;
    uint16_t r = RunOperation(row, row->Setup, FALSE);
    status.phase = PHASE_APPEAR;
    return EndTick((r & PHASE_ABORT) != 0);
  }

  if (row == 0) return 0;
  // A running picture is never in another phase; one that is cannot go on.
  EFFECTPROC operation = 0;
  if (status.phase == PHASE_APPEAR)
    operation = row->Appear;
  else if (status.phase == PHASE_WAIT)
    operation = row->Wait;
  else if (status.phase == PHASE_DISAPPEAR)
    operation = row->Disappear;
  uint16_t r = RunOperation(row, operation, status.phase == PHASE_DISAPPEAR);
  if (r & PHASE_DONE) ChangePhase(&status);
  return EndTick((r & PHASE_ABORT) || status.phase == PHASE_SETUP);
}
