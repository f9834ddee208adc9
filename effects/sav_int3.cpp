// "Interlace Three": the rows of Interlace One, each stretched down over the gap
// that later passes fill, so that the whole picture shows from the first pass on
// and sharpens with each pass. On displays of 8 bits or fewer every operation is
// Interlace One's.
#include "effects/common.h"

// Built-in cue of this effect.
#define INTTHREE_SOUND 105

static INTERLACESTATE intthree;

static uint16_t DeepSetupIntThree(STATUS *s) {
  intthree.row = 0;
  intthree.pass = 0;
  intthree.rowsDone = 0;
  return CommonSetup(s, &intthree.e, INTTHREE_SOUND);
}

static uint16_t DeepAppearIntThree(STATUS *s) { return InterlaceAppear(s, &intthree, ROW_STRETCHED); }

static uint16_t DeepWaitIntThree(STATUS *s) { return InterlaceWait(s, &intthree); }

static uint16_t DeepDisappearIntThree(STATUS *s) { return InterlaceDisappear(s, &intthree); }

static uint16_t DeepCloseIntThree(STATUS *s) { return CommonClose(s, &intthree.e); }

DEPTH_GATED_OPERATIONS(IntThree, IntOne)
