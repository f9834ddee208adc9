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

int HandleOnceCell(HWND hwnd, HDC hdc) {
  if (currenteffect == -1) {
    currentimage = GetImage(hwnd, &status);
    status.hdc = hdc;
    status.hwnd = hwnd;
    // No row of the table answers for such a picture; it is skipped like one
    // that could not be read.
    if (status.effectIndex >= (uint16_t)GetMaxEffect()) {
      GiveUpPicture();
      return 0;
    }
    currenteffect = (int16_t)status.effectIndex;
    const EFFECT *row = &effect[status.effectIndex];
    RealizeWindowPalette(&status);
    uint16_t r = row->Setup(&status);
    // Whatever Setup made before it failed goes with the picture.
    if (r & PHASE_ABORT) row->Close(&status);
    UnrealizeWindowPalette(&status);
    if (r & PHASE_ABORT) {
      GiveUpPicture();
      return 0;
    }
    status.phase = PHASE_APPEAR;
    return 1;
  }

  status.hdc = hdc;
  status.hwnd = hwnd;
  if (status.effectIndex >= (uint16_t)GetMaxEffect()) return 0;
  const EFFECT *row = &effect[status.effectIndex];

  RealizeWindowPalette(&status);
  uint16_t r;
  BOOL closed = FALSE;
  switch (status.phase) {
    case PHASE_APPEAR:
      r = row->Appear(&status);
      break;
    case PHASE_WAIT:
      r = row->Wait(&status);
      break;
    case PHASE_DISAPPEAR:
      r = row->Disappear(&status);
      if (r & PHASE_DONE) {
        row->Close(&status);
        closed = TRUE;
      }
      break;
    default:
      // A running picture is never in another phase; one that is cannot go on.
      r = PHASE_ABORT;
      break;
  }
  // Nothing an effect made outlives its picture, also when it gives up.
  if ((r & PHASE_ABORT) && !closed) row->Close(&status);
  UnrealizeWindowPalette(&status);

  if (r & PHASE_DONE) ChangePhase(&status);
  if ((r & PHASE_ABORT) || status.phase == PHASE_SETUP) {
    GiveUpPicture();
    return 0;
  }
  return 1;
}
