// "Interlace One": whole pixel rows in the four-pass row order of interlaced
// pictures, one row a tick, coarse rows first; taken off again in the same order.
#include "effects/common.h"

// Built-in cue of this effect.
#define INTONE_SOUND 105

static INTERLACESTATE intone;

uint16_t SetupIntOne(STATUS *s) {
  intone.row = 0;
  intone.pass = 0;
  intone.rowsDone = 0;
  return CommonSetup(s, &intone.e, INTONE_SOUND);
}

uint16_t AppearIntOne(STATUS *s) { return InterlaceAppear(s, &intone, ROW_COPIED); }

uint16_t WaitIntOne(STATUS *s) { return InterlaceWait(s, &intone); }

uint16_t DisappearIntOne(STATUS *s) { return InterlaceDisappear(s, &intone); }

uint16_t CloseIntOne(STATUS *s) { return CommonClose(s, &intone.e); }
