// "Interlace Two": single pixels in the seven-pass order of interlaced PNG
// pictures, one row of one pass a tick; taken off again in the same order.
#include "effects/common.h"
#include "platform/gdi/gdi.h"

// Built-in cue of this effect.
#define INTTWO_SOUND 106
#define PIXEL_PASSES 7

// Where each pass starts and how far apart its pixels lie.
static const struct {
  uint16_t firstRow;
  uint16_t firstColumn;
  uint16_t rowStep;
  uint16_t columnStep;
} pixelPass[PIXEL_PASSES] = {
    {0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4}, {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1},
};

static EFFECTSTATE inttwo;
static uint16_t row;   // the picture row the next step handles
static uint16_t pass;  // the current pass, from 0

// Moves on to the pass's next row, or the next pass's first. TRUE once the last
// pass is done.
static BOOL NextPixelRow(void) {
  row += pixelPass[pass].rowStep;
  if (row < inttwo.height) return FALSE;
  pass++;
  if (pass == PIXEL_PASSES) return TRUE;
  row = pixelPass[pass].firstRow;
  return FALSE;
}

uint16_t SetupIntTwo(STATUS *s) {
  row = 0;
  pass = 0;
  return CommonSetup(s, &inttwo, INTTWO_SOUND);
}

uint16_t AppearIntTwo(STATUS *s) {
  MEMORYDC pic;
  if (!BeginPictureCopy(s, &inttwo, &pic)) return PHASE_ABORT;
  // A pass whose first row lies below a picture of fewer than 5 rows still takes
  // its tick, but draws nothing outside the picture.
  if (row < inttwo.height)
    for (uint16_t x = pixelPass[pass].firstColumn; x < inttwo.width; x += pixelPass[pass].columnStep)
      CopyPicture(s, &pic, x, row, 1, 1);
  BOOL complete = NextPixelRow();
  EndPictureCopy(s, &pic);
  return complete ? CompleteAppear(&inttwo, 0) : 0;
}

uint16_t WaitIntTwo(STATUS *s) {
  if (StandardWait(s) != PHASE_DONE) return 0;
  row = 0;
  pass = 0;
  return PHASE_DONE;
}

uint16_t DisappearIntTwo(STATUS *s) {
  BeginPictureDrawing(s);
  if (row < inttwo.height)
    for (uint16_t x = pixelPass[pass].firstColumn; x < inttwo.width; x += pixelPass[pass].columnStep)
      SetPixel(s->hdc, x, row, RGB(0, 0, 0));
  BOOL complete = NextPixelRow();
  EndPictureDrawing(s);
  return complete ? PHASE_DONE : 0;
}

uint16_t CloseIntTwo(STATUS *s) { return CommonClose(s, &inttwo); }
