// What the effects do the same way, each step written once: the picture's bitmap
// and the cue, the drawing brackets, copying and blacking out, the Waits, the
// slides, the random pick, the work list and the interlace passes.
#pragma once

#include <cstdint>

#include "effects/effect.h"
#include "show/status.h"

// The module state every drawing effect has; each effect keeps one of its own.
typedef struct tagEFFECTSTATE {
  HBITMAP hBitmap;  // the picture as a device-dependent bitmap; 0 when none
  uint16_t width;   // the picture's size, low words of biWidth and biHeight
  uint16_t height;
  HGLOBAL hSound;  // the cue: a global block (from a file) or a loaded resource
  LPVOID lpSound;  // the locked cue; null when none
} EFFECTSTATE;

// A memory DC with a bitmap selected into it, and the bitmap it held before.
typedef struct tagMEMORYDC {
  HDC hdc;
  HGDIOBJ hOldBitmap;
} MEMORYDC;

typedef struct tagWORKLIST WORKLIST;

// The pen and brush that were selected before blacking out began.
typedef struct tagBLACKOUT {
  HGDIOBJ hOldPen;
  HGDIOBJ hOldBrush;
} BLACKOUT;

// ---- Setup and Close, and the cue ----

// The common Setup: clears the cue, makes the bitmap and loads the cue `soundId`.
// PHASE_DONE, or PHASE_ABORT when the picture cannot be locked or the bitmap made.
uint16_t CommonSetup(STATUS *s, EFFECTSTATE *e, int soundId);
// The bitmap step alone, for effects with steps of their own around it: locks
// the picture, takes its size, makes hBitmap with DIB_PAL_COLORS, unlocks.
uint16_t SetupPictureBitmap(STATUS *s, EFFECTSTATE *e);
// The cue step alone: nothing unless the picture asks for sound; the picture's
// own WAVE file when it names one, else the built-in RCDATA `soundId`. A cue that
// cannot be had leaves the effect silent.
void LoadCue(STATUS *s, EFFECTSTATE *e, int soundId);
// Plays the loaded cue, if any, asynchronously.
void PlayCue(EFFECTSTATE *e);
// Stops all sound and releases the cue.
void ReleaseCue(STATUS *s, EFFECTSTATE *e);
// The common Close: stops and releases the cue, deletes the bitmap. PHASE_DONE.
// An effect with more module memory frees it too (a work list: FreeWorkList).
uint16_t CommonClose(STATUS *s, EFFECTSTATE *e);

// ---- Drawing brackets ----

// The drawing bracket: after BeginPictureDrawing, (0, 0) of `hdc` is the picture's
// upper-left corner; EndPictureDrawing restores the DC.
void BeginPictureDrawing(STATUS *s);
void EndPictureDrawing(STATUS *s);

// A memory DC compatible with `hdc` holding `hBitmap` (the picture's, or any
// other: a buffer, a temporary bitmap). FALSE when it cannot be made or the
// bitmap cannot be selected; nothing is left allocated then.
BOOL OpenMemoryDC(HDC hdc, HBITMAP hBitmap, MEMORYDC *mem);
// Selects the old bitmap back and deletes the DC; the bitmap itself stays.
void CloseMemoryDC(MEMORYDC *mem);

// The bracket of an Appear tick that copies from the picture: the drawing
// bracket, then a memory DC holding the picture's bitmap. FALSE when the memory
// DC cannot be had; the bracket is closed again then, and the operation returns
// PHASE_ABORT. On TRUE the tick ends with EndAppearTick, FinishAppear or
// EndPictureCopy.
BOOL BeginPictureCopy(STATUS *s, EFFECTSTATE *e, MEMORYDC *pic);
// Closes the memory DC and the drawing bracket.
void EndPictureCopy(STATUS *s, MEMORYDC *pic);
// Copies the picture's piece (x, y, w, h) to the same place of the picture's area.
void CopyPicture(STATUS *s, MEMORYDC *pic, int x, int y, int w, int h);
// The end of the Appear phase: the whole picture copied into place, the memory
// DC and the bracket closed, the cue played. PHASE_DONE.
uint16_t FinishAppear(STATUS *s, EFFECTSTATE *e, MEMORYDC *pic);
// The end of a stepping Appear tick: FinishAppear when `complete`, else the
// bracket closed and 0 (the phase goes on).
uint16_t EndAppearTick(STATUS *s, EFFECTSTATE *e, MEMORYDC *pic, BOOL complete);
// The end of an Appear phase whose last tick has drawn everything already (or
// draws nothing): the cue played, the work list `w` freed when one is given.
// PHASE_DONE.
uint16_t CompleteAppear(EFFECTSTATE *e, WORKLIST *w);
// An Appear in one tick: bracket, whole picture, cue. PHASE_DONE, or
// PHASE_ABORT when the memory DC cannot be had.
uint16_t AppearWholePicture(STATUS *s, EFFECTSTATE *e);

// The bracket of a Disappear tick that blacks out: the drawing bracket, then
// BLACK_BRUSH and NULL_PEN selected. EndBlackOutDrawing puts them back and
// restores the DC.
void BeginBlackOutDrawing(STATUS *s, BLACKOUT *b);
void EndBlackOutDrawing(STATUS *s, BLACKOUT *b);

// ---- Blacking out ----

// The black-out objects alone, for a DC without the drawing bracket.
void BeginBlackOut(HDC hdc, BLACKOUT *b);
void EndBlackOut(HDC hdc, BLACKOUT *b);
// With the black-out objects selected, fills exactly the pixels x0..x1, y0..y1
// (Rectangle without a pen leaves out the right and bottom edge of the pen's
// rectangle too, so it is drawn to x1 + 2, y1 + 2). Nothing when x1 < x0 or y1 < y0.
// Every black-out of the effects goes through here.
void BlackRect(HDC hdc, int x0, int y0, int x1, int y1);
// A Disappear in one tick: the picture's whole width x height area black,
// inside its own bracket. PHASE_DONE.
uint16_t BlackOutPicture(STATUS *s, EFFECTSTATE *e);

// ---- Waits ----

// The standard Wait: PHASE_DONE once the display seconds are used up.
uint16_t StandardWait(STATUS *s);
// The standard Wait that, on the tick it finishes, sets the step count back to 0
// for the Disappear phase (the wipes, the splits, Raster).
uint16_t WaitAndRestartCount(STATUS *s, uint16_t *position);

// ---- Slides ----

// Named directions of the slides: the edge a picture slides in from, the edge
// it slides out through.
typedef enum tagSLIDEIN { FROM_LEFT, FROM_RIGHT, FROM_TOP, FROM_BOTTOM } SLIDEIN;
typedef enum tagSLIDEOUT { TO_LEFT, TO_RIGHT, TO_TOP, TO_BOTTOM } SLIDEOUT;

// Column slides on the band of `rows` pixel rows from `y`, in picture
// coordinates. `position` columns have been moved; each call moves `columns`
// more (1 for the wipes and the splits, 2 for Raster); sliding in, a call of n
// columns draws what n calls of one column at position, position + 1, ... draw
// (sliding out, the black differs, below). The picture DC
// is needed only to slide in; a slide out needs the black-out objects selected,
// and its black columns cover `blackRows` rows from `y`.
// In from the right: the shown columns move `columns` left, picture columns
// position .. position + columns - 1 enter at width - columns .. width - 1.
void SlideInFromRight(HDC hdc, MEMORYDC *pic, uint16_t width, int y, int rows, uint16_t position,
                      uint16_t columns);
// In from the left: the shown columns move `columns` right, picture columns
// width - position - columns .. width - position - 1 enter at 0 .. columns - 1.
void SlideInFromLeft(HDC hdc, MEMORYDC *pic, uint16_t width, int y, int rows, uint16_t position,
                     uint16_t columns);
// Out through the left: the width - position columns from `columns` move to 0;
// columns width - position .. width - position + columns - 1 turn black.
void SlideOutToLeft(HDC hdc, uint16_t width, int y, int rows, int blackRows, uint16_t position,
                    uint16_t columns);
// Out through the right: the width - position columns from `position` move
// `columns` right (the last ones land just outside the picture); columns
// position - columns .. position + 2 * (columns - 1) turn black (two columns
// for one, five for two).
void SlideOutToRight(HDC hdc, uint16_t width, int y, int rows, int blackRows, uint16_t position,
                     uint16_t columns);

// Out through the left or the right by `steps` one-column slides at once: draws
// what SlideOutToLeft or SlideOutToRight of one column at position, position + 1,
// ..., position + steps - 1 draw (position + steps at most width), as long as
// every column those read lies on the window (ColumnsOnWindow).
// To the left: the width - position - steps + 1 columns from `steps` move to 0;
// columns width - position - steps + 1 .. width - position turn black.
void SlideOutToLeftSteps(HDC hdc, uint16_t width, int y, int rows, int blackRows, uint16_t position,
                         uint16_t steps);
// To the right: the width - position - steps + 1 columns from `position` move
// `steps` right (the last lands in column width); columns position - 1 ..
// position + steps - 1 turn black.
void SlideOutToRightSteps(HDC hdc, uint16_t width, int y, int rows, int blackRows, uint16_t position,
                          uint16_t steps);
// Whether the picture's columns first .. last (picture coordinates; they may lie
// beside the picture) are all on the window. A copy from a column off the window
// leaves its destination as it was, so a tick's one-column slides leave the same
// pixels as one slide of all their columns only when every column they read or
// move through is there.
BOOL ColumnsOnWindow(STATUS *s, int first, int last);

// Row slides, one row a step, on the band of `columns` pixel columns from `x`
// (the halves of a vertical split). `position` rows have been moved.
// In from the bottom: the shown rows move one up, picture row `position`
// enters at row height - 1.
void SlideInFromBottom(HDC hdc, MEMORYDC *pic, uint16_t height, int x, int columns, uint16_t position);
// In from the top: the shown rows move one down, picture row
// height - 1 - position enters at row 0.
void SlideInFromTop(HDC hdc, MEMORYDC *pic, uint16_t height, int x, int columns, uint16_t position);
// Out through the bottom: the height - position rows from `position` move one
// down (the last lands in row height); rows position - 1 .. position + 1 turn
// black over `blackColumns` columns from x.
void SlideOutToBottom(HDC hdc, uint16_t height, int x, int columns, int blackColumns, uint16_t position);
// Out through the top: the height - position rows from 1 move one up; rows
// height - position - 1 and height - position turn black over `blackColumns`
// columns from x.
void SlideOutToTop(HDC hdc, uint16_t height, int x, int columns, int blackColumns, uint16_t position);

// The two wipes, which mirror each other: up to WIPE_STEPS one-column slides per
// tick over the whole picture, each wipe passing its own state. In from the left
// or the right; out through the right or the left. A tick draws its steps as one
// slide of as many columns where that leaves the same pixels (ColumnsOnWindow),
// else one column at a time.
#define WIPE_STEPS 6
uint16_t WipeAppear(STATUS *s, EFFECTSTATE *e, uint16_t *position, SLIDEIN from);
uint16_t WipeDisappear(STATUS *s, EFFECTSTATE *e, uint16_t *position, SLIDEOUT to);

// Setup, Wait and Close of an effect made of slides (the wipes, the splits,
// Raster), over its EFFECTSTATE `state` and step count `position`: the common
// Setup with the cue `soundId` and the count at 0, the Wait that restarts the
// count, the common Close. The effect writes its own Appear and Disappear.
#define SLIDE_EFFECT_OPERATIONS(Suffix, state, position, soundId)                \
  uint16_t Setup##Suffix(STATUS *s) {                                            \
    position = 0;                                                                \
    return CommonSetup(s, &state, soundId);                                      \
  }                                                                              \
  uint16_t Wait##Suffix(STATUS *s) { return WaitAndRestartCount(s, &position); } \
  uint16_t Close##Suffix(STATUS *s) { return CommonClose(s, &state); }

// ---- The random pick ----
// All draws come from the layer's 15-bit generator (0 to 32767).

// Seeds the generator with the current time in seconds.
void SeedRandom(void);
// One draw scaled below n: r * n / 32768, so 0 <= k < n (0 for n = 0). Up to
// n = 65535 this is the signed 32-bit product; beyond, where that would
// overflow, the product is taken in 64 bits.
uint32_t RandomBelow(uint32_t n);
// Two draws joined, for lists longer than 16 bits: each draw scaled to
// r * 32767 / 32768 (0 to 32766), the first the low 15 bits, the second the
// high ones; the 30-bit result modulo n (0 for n = 0).
uint32_t RandomBelowLarge(uint32_t n);

// ---- The work list ----
// What is still to be drawn or erased, in one zero-initialised fixed global
// block of 4-byte entries; entries 0 .. remaining - 1 are exactly the items left,
// in no particular order. An item is taken by moving the last entry into its
// place, so every item is handled exactly once and a pick costs no search.

typedef struct tagWORKITEM {
  uint16_t x;
  uint16_t y;
} WORKITEM;

struct tagWORKLIST {
  HGLOBAL hBlock;     // 0 when no list is held
  WORKITEM *lpItems;  // the locked block; null when no list is held
  uint32_t remaining;
};

// Allocates the list for a grid of columns x rows items and fills it in raster
// order, top row first: entry n is (column * stepX, row * stepY). A plain count
// 0 .. n - 1 is FillWorkList(w, n, 1, 1, 1) (the entry's x). A list still held
// is freed first; an empty grid still gets a block, with remaining 0. FALSE
// when memory fails or the list would be larger than a global block can be
// (nothing is held then).
BOOL FillWorkList(WORKLIST *w, uint16_t columns, uint16_t rows, uint16_t stepX, uint16_t stepY);
// Removes entry k (below remaining): the last entry takes its place.
void RemoveWorkItem(WORKLIST *w, uint32_t k);
// Entry k, removed.
WORKITEM TakeWorkItem(WORKLIST *w, uint32_t k);
// The per-tick quota as a stop mark: a tick takes items while remaining is above
// it, so at most `quota` items and the rest on the last tick.
uint32_t WorkStopMark(const WORKLIST *w, uint32_t quota);
// Frees the list, if held, and clears it.
void FreeWorkList(WORKLIST *w);

// ---- Effects of pieces ----
// Sandstorm and Tile lay the picture down in pieces picked at random from a work
// list, a budget of pieces a tick, and take it off the same way; Plummet keeps
// its strips in the same kind of list. An effect gives its kind of piece; the
// list, the pick, the brackets and the phases' ends are these.

typedef struct tagPIECEKIND {
  uint16_t pieceWidth;     // the grid's step across
  uint16_t pieceHeight;    // and down; 0: every piece is the picture's whole height
  BOOL wholeOnly;          // columns beyond the last whole piece belong to no piece
  uint32_t budget;         // pieces a drawing tick
  BOOL twoDraws;           // the pick: RandomBelowLarge, else RandomBelow
  BOOL closingTick;        // a phase ends on a tick of its own after the last piece
  BOOL reseedOnDisappear;  // Disappear seeds the generator when it makes its list
  int soundId;             // the built-in cue
} PIECEKIND;

// An effect of pieces: the picture and cue, and the pieces still to be handled.
typedef struct tagPIECESTATE {
  EFFECTSTATE e;
  WORKLIST list;
} PIECESTATE;

// Makes the list of every piece of the picture, in raster order: ceil(width /
// pieceWidth) columns (whole pieces only: width div pieceWidth) by
// ceil(height / pieceHeight) rows. FALSE when it cannot be had.
BOOL FillPieceList(PIECESTATE *p, const PIECEKIND *k);
// A piece picked at random among those left and taken from the list.
WORKITEM TakeRandomPiece(PIECESTATE *p, const PIECEKIND *k);
// Setup: the bitmap, the list, the generator seeded, the cue. PHASE_DONE, or
// PHASE_ABORT when the picture, its bitmap or the list cannot be had.
uint16_t SetupPieces(STATUS *s, PIECESTATE *p, const PIECEKIND *k);
// An Appear tick: up to `budget` pieces copied from the picture, each cut at the
// picture's edge. 0 while pieces remain; PHASE_DONE with the cue and the list
// freed once none is left (on the tick after the last piece for a closing
// tick); PHASE_ABORT when the memory DC cannot be had.
uint16_t AppearPieces(STATUS *s, PIECESTATE *p, const PIECEKIND *k);
// The start of a Disappear tick: the list made anew on the first (Appear freed
// its own), the generator seeded again when the kind says so; on a closing tick
// that finds no piece left, the list freed. PHASE_ABORT when the list cannot be
// made, PHASE_DONE when the phase is over, 0 when pieces remain.
uint16_t BeginDisappearPieces(PIECESTATE *p, const PIECEKIND *k);
// A Disappear tick: the list made anew on the first, then up to `budget` pieces
// covered whole with black (one-pixel pieces by SetPixel), also where they
// reach beyond the picture's edge. 0 while pieces remain; PHASE_DONE once none
// is left (on a closing tick, which frees the list); PHASE_ABORT when the list
// cannot be made.
uint16_t DisappearPieces(STATUS *s, PIECESTATE *p, const PIECEKIND *k);
// The common Close, and the list freed.
uint16_t ClosePieces(STATUS *s, PIECESTATE *p);

// The five operations of an effect of pieces over its PIECESTATE `state` and
// PIECEKIND `kind`; Wait is the standard one.
#define PIECE_EFFECT_OPERATIONS(Suffix, state, kind)                                    \
  uint16_t Setup##Suffix(STATUS *s) { return SetupPieces(s, &state, &kind); }         \
  uint16_t Appear##Suffix(STATUS *s) { return AppearPieces(s, &state, &kind); }       \
  uint16_t Wait##Suffix(STATUS *s) { return StandardWait(s); }                        \
  uint16_t Disappear##Suffix(STATUS *s) { return DisappearPieces(s, &state, &kind); } \
  uint16_t Close##Suffix(STATUS *s) { return ClosePieces(s, &state); }

// ---- Display depth and interlacing ----

// The depth gate: `deep` on displays of more than 8 bits per pixel, `shallow`
// (another effect's same operation) on the others. The display is asked anew
// on every call.
uint16_t ByDisplayDepth(STATUS *s, EFFECTPROC deep, EFFECTPROC shallow);
// The five operations of an effect that runs only on deeper displays, each
// through the depth gate: its own operations are written as static
// DeepSetupSuffix .. DeepCloseSuffix, the others are those of row `Shallow`.
#define DEPTH_GATED_OPERATIONS(Suffix, Shallow)                                                         \
  uint16_t Setup##Suffix(STATUS *s) { return ByDisplayDepth(s, DeepSetup##Suffix, Setup##Shallow); }    \
  uint16_t Appear##Suffix(STATUS *s) { return ByDisplayDepth(s, DeepAppear##Suffix, Appear##Shallow); } \
  uint16_t Wait##Suffix(STATUS *s) { return ByDisplayDepth(s, DeepWait##Suffix, Wait##Shallow); }       \
  uint16_t Disappear##Suffix(STATUS *s) {                                                               \
    return ByDisplayDepth(s, DeepDisappear##Suffix, Disappear##Shallow);                                \
  }                                                                                                     \
  uint16_t Close##Suffix(STATUS *s) { return ByDisplayDepth(s, DeepClose##Suffix, Close##Shallow); }

// The four-pass row order of the row interlaces, and the band each pass's row
// is stretched over by the stretching one; the fifth pass only ends the table.
typedef struct tagINTERLACEPASS {
  uint16_t firstRow;
  uint16_t rowStep;
  uint16_t band;
} INTERLACEPASS;
#define INTERLACE_PASSES 5
extern const INTERLACEPASS interlacePass[INTERLACE_PASSES];
// Advances to the next row: row += the pass's step; once it leaves the picture,
// the next pass from its first row. The pass never goes beyond the last entry.
void NextInterlaceRow(uint16_t *row, uint16_t *pass, uint16_t height);

// The state of a row interlace (one set per effect): the picture and cue, the
// row the next step handles, the pass, and the steps done in the phase, which
// ends after `height` steps.
typedef struct tagINTERLACESTATE {
  EFFECTSTATE e;
  uint16_t row;
  uint16_t pass;
  uint16_t rowsDone;
} INTERLACESTATE;
// One step done: the next row (NextInterlaceRow) and one more step counted.
void AdvanceInterlace(INTERLACESTATE *il);
// The row interlaces' Wait: the standard one, which on the tick it finishes
// sets row, pass and rowsDone back to 0.
uint16_t InterlaceWait(STATUS *s, INTERLACESTATE *il);
// The row interlaces' Disappear, one row a tick in the same order: row `row`
// black from column 0 to column width (one beyond the picture). PHASE_DONE
// once `height` steps are done.
uint16_t InterlaceDisappear(STATUS *s, INTERLACESTATE *il);
