// "Vertical Split": the left half rises in through the bottom edge and the right
// half comes down through the top, one row per step and five per tick; out, the
// left half sinks through the bottom and the right half rises through the top,
// with black following behind.
#include "effects/common.h"

#define VSPLIT_STEPS 5

static EFFECTSTATE vsplit;
static uint16_t position;  // rows moved in the current phase

// Setup and Close are the common ones with the cue 103; Wait is the standard one
// and starts the count afresh for Disappear.
SLIDE_EFFECT_OPERATIONS(Vsplit, vsplit, position, 103)

// Both halves move bands width / 2 columns wide, so an odd width's last column
// waits for the final whole copy.
static void VsplitStep(HDC hdc, MEMORYDC *pic, EFFECTSTATE *e, uint16_t position) {
  int w = e->width / 2;
  SlideInFromBottom(hdc, pic, e->height, 0, w, position);
  SlideInFromTop(hdc, pic, e->height, w, w, position);
}

uint16_t AppearVsplit(STATUS *s) {
  // The last row is never moved in: the whole copy brings it.
  APPEARSTEPS how = {VSPLIT_STEPS, 1, vsplit.height - 1, vsplit.height - 1, VsplitStep};
  return SteppingAppear(s, &vsplit, &position, &how);
}

uint16_t DisappearVsplit(STATUS *s) {
  // The right half's black covers its columns to the picture's last one. No
  // final fill: the left half's three-row black band eats its top row at the
  // first step, so nothing is left once every row has moved.
  int w = vsplit.width / 2;
  BLACKOUT b;
  BeginBlackOutDrawing(s, &b);
  for (int step = 0; step < VSPLIT_STEPS && position < vsplit.height; step++) {
    SlideOutToBottom(s->hdc, vsplit.height, 0, w, w, position);
    SlideOutToTop(s->hdc, vsplit.height, w, w, vsplit.width - w, position);
    position++;
  }
  EndBlackOutDrawing(s, &b);
  return position >= vsplit.height ? PHASE_DONE : 0;
}
