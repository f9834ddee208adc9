// "Raster": the picture in bands eight rows high that slide in alternately from
// the right and from the left edge, interleaved like the teeth of two combs, two
// columns per step and eight steps per tick; out, they slide alternately to the
// left and to the right with black following behind.
#include "effects/common.h"

#define RASTER_STEPS 8
#define RASTER_COLUMNS 2  // columns a band moves per step
#define RASTER_BAND 8     // rows of a band, but the last band of a walk

static EFFECTSTATE raster;
static uint16_t position;  // columns moved in the current phase, in twos

// Setup and Close are the common ones with the cue 103; Wait is the standard one
// and starts the count afresh for Disappear.
SLIDE_EFFECT_OPERATIONS(Raster, raster, position, 103)

// The height of the band at distance y from the edge a walk starts at: the last
// band holds what is left.
static int BandHeight(int y) { return y + RASTER_BAND < raster.height ? RASTER_BAND : raster.height - y; }

// From the bottom up; the bands counted from the bottom come in from the right
// when even, from the left when odd. The last step of an odd width moves one
// column.
static void RasterStep(HDC hdc, MEMORYDC *pic, EFFECTSTATE *e, uint16_t position) {
  uint16_t columns = e->width - position < RASTER_COLUMNS ? e->width - position : RASTER_COLUMNS;
  int band = 0;
  for (int y = 0; y < e->height; y += RASTER_BAND, band++) {
    int rows = BandHeight(y);
    int top = e->height - y - rows;
    if (band % 2 == 0)
      SlideInFromRight(hdc, pic, e->width, top, rows, position, columns);
    else
      SlideInFromLeft(hdc, pic, e->width, top, rows, position, columns);
  }
}

uint16_t AppearRaster(STATUS *s) {
  APPEARSTEPS how = {RASTER_STEPS, RASTER_COLUMNS, raster.width, raster.width - 1, RasterStep};
  return SteppingAppear(s, &raster, &position, &how);
}

uint16_t DisappearRaster(STATUS *s) {
  BLACKOUT b;
  BeginBlackOutDrawing(s, &b);
  for (int step = 0; step < RASTER_STEPS && position < raster.width; step++) {
    // From the top down in pairs: the first band of a pair goes out to the
    // left, the second to the right, pushing its last columns into the two
    // columns right of the picture.
    for (int y = 0; y < raster.height;) {
      int first = BandHeight(y);
      SlideOutToLeft(s->hdc, raster.width, y, first, first, position, RASTER_COLUMNS);
      y += first;
      if (y >= raster.height) break;
      int second = BandHeight(y);
      SlideOutToRight(s->hdc, raster.width, y, second, second, position, RASTER_COLUMNS);
      y += second;
    }
    position += RASTER_COLUMNS;
  }
  uint16_t result = 0;
  if (position >= raster.width - 1) {
    // What is left: the first columns of the bands gone left, the columns at
    // the right edge and beyond it of the bands gone right. Nothing of the
    // picture was ever left of column 0 or beyond the two columns right of it.
    for (int y = 0; y < raster.height;) {
      int first = BandHeight(y);
      BlackRect(s->hdc, 0, y, 2, y + first - 1);
      y += first;
      if (y >= raster.height) break;
      int second = BandHeight(y);
      BlackRect(s->hdc, raster.width >= 2 ? raster.width - 2 : 0, y, raster.width + 1, y + second - 1);
      y += second;
    }
    result = PHASE_DONE;
  }
  EndBlackOutDrawing(s, &b);
  return result;
}
