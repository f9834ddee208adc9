// "Horizontal Split": the top half slides in through the right edge and the
// bottom half through the left, one column per step and six per tick; out, the
// top half goes through the left edge and the bottom half through the right,
// with black following behind.
#include "effects/common.h"

#define HSPLIT_STEPS 6

static EFFECTSTATE hsplit;
static uint16_t position;  // columns moved in the current phase

// Setup and Close are the common ones with the cue 103; Wait is the standard one
// and starts the count afresh for Disappear.
SLIDE_EFFECT_OPERATIONS(Hsplit, hsplit, position, 103)

// Both halves move bands height / 2 rows high, so an odd height's last row
// waits for the final whole copy.
static void HsplitStep(HDC hdc, MEMORYDC *pic, EFFECTSTATE *e, uint16_t position) {
  int h = e->height / 2;
  SlideInFromRight(hdc, pic, e->width, 0, h, position, 1);
  SlideInFromLeft(hdc, pic, e->width, h, h, position, 1);
}

uint16_t AppearHsplit(STATUS *s) {
  APPEARSTEPS how = {HSPLIT_STEPS, 1, hsplit.width, hsplit.width - 1, HsplitStep};
  return SteppingAppear(s, &hsplit, &position, &how);
}

uint16_t DisappearHsplit(STATUS *s) {
  // The bottom half's black covers its rows to the picture's last one.
  int h = hsplit.height / 2;
  BLACKOUT b;
  BeginBlackOutDrawing(s, &b);
  for (int step = 0; step < HSPLIT_STEPS && position < hsplit.width; step++) {
    SlideOutToLeft(s->hdc, hsplit.width, 0, h, h, position, 1);
    SlideOutToRight(s->hdc, hsplit.width, h, h, hsplit.height - h, position, 1);
    position++;
  }
  uint16_t result = 0;
  if (position >= hsplit.width) {
    // The top half's first column and the bottom half's last, pushed out of
    // the picture, are all that remain.
    BlackRect(s->hdc, 0, 0, 0, h - 1);
    BlackRect(s->hdc, hsplit.width, h, hsplit.width, hsplit.height - 1);
    result = PHASE_DONE;
  }
  EndBlackOutDrawing(s, &b);
  return result;
}
