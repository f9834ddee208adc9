// "Plummet": the picture in strips 16 pixels wide, one at a time in random order,
// each entering at the top bottom row first and sliding down 16 rows a tick until
// it stands; the cue sounds on the tick after the last. Off the same way, each
// strip sliding out through the bottom with black behind it. The last width mod
// 16 columns belong to no strip and are never drawn; a picture narrower than a
// strip has none, so each phase ends on its first tick without drawing.
#include "effects/common.h"

#define STRIP_WIDTH 16

static PIECESTATE plummet;
static uint16_t currentStrip;  // the list index of the strip now moving
static uint16_t rowsDone;      // its one-row steps; 0: the next tick picks a strip

static const PIECEKIND stripKind = {
    STRIP_WIDTH,  // pieceWidth
    0,            // pieceHeight: a strip is the picture's whole height
    TRUE,         // wholeOnly
    16,           // budget: one-row steps a tick, of the one strip moving
    FALSE,        // twoDraws
    TRUE,         // closingTick
    TRUE,         // reseedOnDisappear
    104,          // soundId
};

// The x of the strip to move on this tick: a new one picked when the last has
// finished.
static uint16_t StripOfTick(void) {
  if (rowsDone == 0) currentStrip = (uint16_t)RandomBelow(plummet.list.remaining);
  return plummet.list.lpItems[currentStrip].x;
}

// A strip that has made all its steps leaves the list; the next starts on the
// next tick, never sharing one with it.
static void FinishStrip(void) {
  if (rowsDone < plummet.e.height) return;
  RemoveWorkItem(&plummet.list, currentStrip);
  rowsDone = 0;
}

uint16_t SetupPlummet(STATUS *s) {
  rowsDone = 0;
  return SetupPieces(s, &plummet, &stripKind);
}

uint16_t AppearPlummet(STATUS *s) {
  if (plummet.list.remaining == 0) return CompleteAppear(&plummet.e, &plummet.list);
  MEMORYDC pic;
  if (!BeginPictureCopy(s, &plummet.e, &pic)) return PHASE_ABORT;
  uint16_t x = StripOfTick();
  // What of the strip is on the screen moves down a row; the picture's rows
  // enter at the top from the bottom one up.
  for (uint32_t step = 0; step < stripKind.budget && rowsDone < plummet.e.height; step++, rowsDone++)
    SlideInFromTop(s->hdc, &pic, plummet.e.height, x, STRIP_WIDTH, rowsDone);
  FinishStrip();
  EndPictureCopy(s, &pic);
  return 0;
}

uint16_t WaitPlummet(STATUS *s) { return StandardWait(s); }

uint16_t DisappearPlummet(STATUS *s) {
  if (plummet.list.hBlock == 0) rowsDone = 0;
  uint16_t result = BeginDisappearPieces(&plummet, &stripKind);
  if (result != 0) return result;
  BLACKOUT b;
  BeginBlackOutDrawing(s, &b);
  uint16_t x = StripOfTick();
  // Rows r .. height - 2 of the strip move down a row, its bottom row dropping
  // out of the picture, and row r turns black.
  for (uint32_t step = 0; step < stripKind.budget && rowsDone < plummet.e.height; step++, rowsDone++) {
    uint16_t r = rowsDone;
    BitBlt(s->hdc, x, r + 1, STRIP_WIDTH, plummet.e.height - r - 1, s->hdc, x, r, SRCCOPY);
    BlackRect(s->hdc, x, r, x + STRIP_WIDTH - 1, r);
  }
  FinishStrip();
  EndBlackOutDrawing(s, &b);
  return 0;
}

uint16_t ClosePlummet(STATUS *s) { return ClosePieces(s, &plummet); }
