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

uint16_t AppearVsplit(STATUS *s) {
  // Both halves move bands width / 2 columns wide, so an odd width's last
  // column waits for the final whole copy.
  int w = vsplit.width / 2;
  MEMORYDC pic;
  if (!BeginPictureCopy(s, &vsplit, &pic)) return PHASE_ABORT;
  for (int step = 0; step < VSPLIT_STEPS && position < vsplit.height - 1; step++) {
    SlideInFromBottom(s->hdc, &pic, vsplit.height, 0, w, position);
    SlideInFromTop(s->hdc, &pic, vsplit.height, w, w, position);
    position++;
  }
  return EndAppearTick(s, &vsplit, &pic, position >= vsplit.height - 1);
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
