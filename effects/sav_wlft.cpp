// "Wipe in from Left": the picture slides in through its rectangle's left edge,
// one column per step and six per tick, and out through the right edge with
// black following behind.
#include "effects/sav_wlft.h"

#include "effects/common.h"

// Built-in cue of this effect.
#define WLEFT_SOUND 103

static EFFECTSTATE wleft;
static uint16_t position;  // steps done in the current phase

uint16_t SetupWleft(STATUS *s) {
  position = 0;
  return CommonSetup(s, &wleft, WLEFT_SOUND);
}

uint16_t AppearWleft(STATUS *s) { return WipeAppear(s, &wleft, &position, TRUE); }

uint16_t WaitWleft(STATUS *s) { return WipeWait(s, &position); }

uint16_t DisappearWleft(STATUS *s) { return WipeDisappear(s, &wleft, &position, TRUE); }

uint16_t CloseWleft(STATUS *s) { return CommonClose(s, &wleft); }
