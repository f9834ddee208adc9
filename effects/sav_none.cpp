// "None": Appear draws the whole picture in one tick and sounds the cue, Wait is
// the standard one, Disappear paints the picture's area black in one tick.
#include "effects/common.h"

// Built-in cue of this effect.
#define NONE_SOUND 104

static EFFECTSTATE none;

uint16_t SetupNone(STATUS *s) { return CommonSetup(s, &none, NONE_SOUND); }

uint16_t AppearNone(STATUS *s) { return AppearWholePicture(s, &none); }

uint16_t WaitNone(STATUS *s) { return StandardWait(s); }

uint16_t DisappearNone(STATUS *s) { return BlackOutPicture(s, &none); }

uint16_t CloseNone(STATUS *s) { return CommonClose(s, &none); }
