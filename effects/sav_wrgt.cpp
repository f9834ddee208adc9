// "Wipe in from Right": the picture slides in through its rectangle's right edge,
// one column per step and six per tick, and out through the left edge with black
// following behind.
#include "effects/sav_wrgt.h"

#include "effects/common.h"

// Built-in cue of this effect.
#define WRIGHT_SOUND 103

static EFFECTSTATE wright;
static uint16_t position;  // steps done in the current phase

uint16_t SetupWright(STATUS *s) {
  position = 0;
  return CommonSetup(s, &wright, WRIGHT_SOUND);
}

uint16_t AppearWright(STATUS *s) { return WipeAppear(s, &wright, &position, FALSE); }

uint16_t WaitWright(STATUS *s) { return WipeWait(s, &position); }

uint16_t DisappearWright(STATUS *s) { return WipeDisappear(s, &wright, &position, FALSE); }

uint16_t CloseWright(STATUS *s) { return CommonClose(s, &wright); }
