// Scaling a picture down to fit a space, by averaging the colours of the area of
// the picture that each new pixel covers, so that fine detail turns into its
// mean colour instead of a moiré.
#pragma once

#include <cstdint>

#include "platform/types.h"

// The size of a w x h picture scaled down, proportions kept, to fit within
// maxw x maxh (each side at least 1); the picture's own size when it fits.
void FitSize(uint16_t w, uint16_t h, uint16_t maxw, uint16_t maxh, uint16_t *fw, uint16_t *fh);

// A new 24-bit DIB of width x height (no larger than the source on either side)
// holding `dib` scaled down by area averaging: every new pixel is the mean of the
// source pixels under it, those partly under it weighted by the part. The source
// stays as it was and unlocked. 0 when the source is unusable, the size is empty
// or larger, or memory fails.
HGLOBAL ShrinkDIB(HGLOBAL dib, WORD width, WORD height);
