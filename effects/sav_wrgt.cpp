// "Wipe in from Right": the picture slides in through its rectangle's right edge,
// one column per step and six per tick, and out through the left edge with black
// following behind.
#include "effects/common.h"

static EFFECTSTATE wright;
static uint16_t position;  // steps done in the current phase

// Setup and Close are the common ones with the wipes' cue, 103; Wait is the
// standard one and starts the count afresh for Disappear.
SLIDE_EFFECT_OPERATIONS(Wright, wright, position, 103)

uint16_t AppearWright(STATUS *s) { return WipeAppear(s, &wright, &position, FROM_RIGHT); }

uint16_t DisappearWright(STATUS *s) { return WipeDisappear(s, &wright, &position, TO_LEFT); }
