// "Quadrants": four quadrants grow out of the picture's centre towards its
// corners, each showing a corner region of the picture that slides outwards as
// it grows, both sides in proportion, two steps per tick; the picture goes in
// one black tick.
#include "effects/common.h"

#define FOURWAY_STEPS 2

static EFFECTSTATE fourway;
static uint16_t position;   // growth steps done, 0 after Setup and after Wait
static uint16_t stepCount;  // the larger of width and height, halved
static double stepX;        // (width / 2) / stepCount: an odd width gives a half pixel
static double stepY;
static double extentX;  // quadrant size before truncation
static double extentY;

uint16_t SetupFourway(STATUS *s) {
  uint16_t result = CommonSetup(s, &fourway, 103);
  stepCount = (fourway.width > fourway.height ? fourway.width : fourway.height) / 2;
  // A 1 x 1 picture has no step to take; it is drawn whole on the first tick.
  stepX = stepCount != 0 ? (fourway.width / 2.0) / stepCount : 0;
  stepY = stepCount != 0 ? (fourway.height / 2.0) / stepCount : 0;
  extentX = 0;
  extentY = 0;
  position = 0;
  return result;
}

uint16_t AppearFourway(STATUS *s) {
  MEMORYDC pic;
  if (!BeginPictureCopy(s, &fourway, &pic)) return PHASE_ABORT;
  int cx = fourway.width / 2, cy = fourway.height / 2;
  for (int step = 0; step < FOURWAY_STEPS && position < stepCount; step++) {
    int16_t X = (int16_t)extentX, Y = (int16_t)extentY;
    int16_t DX = (int16_t)stepX, DY = (int16_t)stepY;
    // Upper-left, lower-left and lower-right show the picture's corners held
    // back by one step; upper-right takes the rows it covers and slides sideways.
    BitBlt(s->hdc, cx, cy, X, Y, pic.hdc, 2 * cx - X - DX, 2 * cy - Y - DY, SRCCOPY);
    BitBlt(s->hdc, cx, cy - Y, X, Y, pic.hdc, 2 * cx - X - DX, cy - Y, SRCCOPY);
    BitBlt(s->hdc, cx - X, cy - Y, X, Y, pic.hdc, 0, 0, SRCCOPY);
    BitBlt(s->hdc, cx - X, cy, X, Y, pic.hdc, 0, 2 * cy - Y - DY, SRCCOPY);
    extentX += stepX;
    extentY += stepY;
    position++;
  }
  // Compared in int, so that a stepCount of 0 completes at once.
  return EndAppearTick(s, &fourway, &pic, position >= stepCount - 1);
}

uint16_t WaitFourway(STATUS *s) {
  if (StandardWait(s) != PHASE_DONE) return 0;
  extentX = 0;
  extentY = 0;
  position = 0;
  return PHASE_DONE;
}

uint16_t DisappearFourway(STATUS *s) { return BlackOutPicture(s, &fourway); }

uint16_t CloseFourway(STATUS *s) { return CommonClose(s, &fourway); }
