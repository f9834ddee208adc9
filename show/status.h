// The state of the picture being shown and the per-tick phase driver.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/types.h"

// Declares the shown picture's state, whose phase runs from setup through appear and wait to
// disappear, where ChangePhase wraps it back to setup, and the result bits each effect operation
// returns.
#define PHASE_SETUP 0
#define PHASE_APPEAR 1
#define PHASE_WAIT 2
#define PHASE_DISAPPEAR 3

// Result bits of an operation: DONE moves the picture to its next phase, and ABORT gives the
// picture up at once.
#define PHASE_DONE 1
#define PHASE_ABORT 2

typedef struct tagSTATUS {
  HDC hdc;
  HWND hwnd;
  HGLOBAL hImage;
  int16_t left;
  int16_t top;
  uint16_t effectIndex;
  uint16_t phase;
  uint16_t colours;
  int32_t seconds;
  uint32_t flags;
  HPALETTE hPalette;
  HPALETTE hOldPalette;
  LOGPALETTE *lpLogPalette;
  uint8_t palette[256][3];
  char soundFile[260];
} STATUS;

extern STATUS status;
extern int16_t currenteffect;
extern int16_t previous_left;
extern int16_t previous_top;

int HandleOnceCell(HWND hwnd, HDC hdc);
uint16_t ChangePhase(STATUS *s);
int DestroyStatus(STATUS *s);
int RealizeWindowPalette(STATUS *s);
void UnrealizeWindowPalette(STATUS *s);
