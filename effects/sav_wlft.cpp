// "Wipe in from Left": the picture slides in through its rectangle's left edge,
// one column per step and six per tick, and out through the right edge with
// black following behind.
#include "effects/common.h"

static EFFECTSTATE wleft;
static uint16_t position;  // steps done in the current phase

// Setup and Close are the common ones with the wipes' cue, 103; Wait is the
// standard one and starts the count afresh for Disappear.
SLIDE_EFFECT_OPERATIONS(Wleft, wleft, position, 103)

uint16_t AppearWleft(STATUS *s) { return WipeAppear(s, &wleft, &position, FROM_LEFT); }

uint16_t DisappearWleft(STATUS *s) { return WipeDisappear(s, &wleft, &position, TO_RIGHT); }
