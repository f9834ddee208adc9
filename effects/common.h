// What every effect does the same way: the bitmap of the picture, the drawing
// bracket in picture coordinates, copying from the picture, blacking out, the
// standard Wait, the sound cue from loading to release, and the common Close.
#pragma once

#include <cstdint>

#include "effects/effect.h"
#include "show/status.h"

// The module state every drawing effect has; each effect keeps one of its own.
typedef struct tagEFFECTSTATE {
  HBITMAP hBitmap;   // the picture as a device-dependent bitmap; 0 when none
  uint16_t width;    // the picture's size, low words of biWidth and biHeight
  uint16_t height;
  HGLOBAL hSound;    // the cue: a global block (from a file) or a loaded resource
  LPVOID lpSound;    // the locked cue; null when none
} EFFECTSTATE;

// The memory DC through which pieces of the picture are copied.
typedef struct tagPICTUREDC {
  HDC hdc;
  HGDIOBJ hOldBitmap;
} PICTUREDC;

// The pen and brush that were selected before blacking out began.
typedef struct tagBLACKOUT {
  HGDIOBJ hOldPen;
  HGDIOBJ hOldBrush;
} BLACKOUT;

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
uint16_t CommonClose(STATUS *s, EFFECTSTATE *e);

// The drawing bracket: after BeginPictureDrawing, (0, 0) of `hdc` is the picture's
// upper-left corner; EndPictureDrawing restores the DC.
void BeginPictureDrawing(STATUS *s);
void EndPictureDrawing(STATUS *s);

// A memory DC compatible with the show's DC holding hBitmap. FALSE when it cannot
// be made (nothing is left allocated then).
BOOL OpenPicture(STATUS *s, EFFECTSTATE *e, PICTUREDC *pic);
void ClosePicture(PICTUREDC *pic);
// Copies the picture's piece (x, y, w, h) to the same place of the picture's area.
void CopyPicture(STATUS *s, PICTUREDC *pic, int x, int y, int w, int h);
// The whole-picture step: bracket, memory DC, one copy of everything.
// PHASE_DONE, or PHASE_ABORT when the memory DC cannot be had.
uint16_t DrawWholePicture(STATUS *s, EFFECTSTATE *e);

// Blacking out: with BLACK_BRUSH and NULL_PEN selected, BlackRect(x0, y0, x1, y1)
// fills exactly the pixels x0..x1, y0..y1 (Rectangle without a pen leaves out the
// right and bottom edge of the pen's rectangle too).
void BeginBlackOut(HDC hdc, BLACKOUT *b);
void EndBlackOut(HDC hdc, BLACKOUT *b);
void BlackRect(HDC hdc, int x0, int y0, int x1, int y1);
// The picture's whole width x height area black, inside the drawing bracket.
uint16_t BlackOutPicture(STATUS *s, EFFECTSTATE *e);

// The standard Wait: PHASE_DONE once the display seconds are used up.
uint16_t StandardWait(STATUS *s);

// The column slides of the wipes, on the band of `rows` pixel rows from `y` (the
// splits move half-height bands the same way). `position` columns have been done;
// each call does one more step. The picture DC is needed only to slide in; the
// black columns of a slide out cover `blackRows` rows from `y`.
// In from the right: the shown columns move one left, picture column `position`
// enters at column width - 1.
void SlideInFromRight(HDC hdc, PICTUREDC *pic, uint16_t width, int y, int rows, uint16_t position);
// In from the left: the shown columns move one right, picture column
// width - 1 - position enters at column 0.
void SlideInFromLeft(HDC hdc, PICTUREDC *pic, uint16_t width, int y, int rows, uint16_t position);
// Out through the left: what remains moves one left, column width - position
// turns black. Needs the black-out objects selected.
void SlideOutToLeft(HDC hdc, uint16_t width, int y, int rows, int blackRows, uint16_t position);
// Out through the right: what remains moves one right (its last column reaches
// column width), columns position - 1 and position turn black.
void SlideOutToRight(HDC hdc, uint16_t width, int y, int rows, int blackRows, uint16_t position);

// The two wipes, which mirror each other: up to WIPE_STEPS columns per tick,
// each wipe passing its own state. In from the left or the right; out through
// the right or the left.
#define WIPE_STEPS 6
uint16_t WipeAppear(STATUS *s, EFFECTSTATE *e, uint16_t *position, BOOL fromLeft);
// The standard Wait that also starts the Disappear phase's count afresh.
uint16_t WipeWait(STATUS *s, uint16_t *position);
uint16_t WipeDisappear(STATUS *s, EFFECTSTATE *e, uint16_t *position, BOOL toRight);
