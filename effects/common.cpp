// The idioms all effects share, written once: the picture's bitmap, the sound
// cue's life, the drawing bracket, copying from the picture, blacking out, the
// standard Wait, the column slides and the two wipes built from them.
#include "effects/common.h"

#include "dib/dib.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/mmsystem/mmsystem.h"
#include "shell/scrnsave.h"
#include "show/imagelist.h"

uint16_t SetupPictureBitmap(STATUS *s, EFFECTSTATE *e) {
  LPBITMAPINFOHEADER bi = (LPBITMAPINFOHEADER)GlobalLock(s->hImage);
  if (bi == 0) return PHASE_ABORT;
  e->width = LOWORD(bi->biWidth);
  e->height = LOWORD(bi->biHeight);
  e->hBitmap = PictureBitmap(s->hdc, bi);
  GlobalUnlock(s->hImage);
  return e->hBitmap != 0 ? PHASE_DONE : PHASE_ABORT;
}

void LoadCue(STATUS *s, EFFECTSTATE *e, int soundId) {
  e->hSound = 0;
  e->lpSound = 0;
  if (!(s->flags & IMAGE_SOUND)) return;
  if (s->soundFile[0] != 0) {
    e->hSound = LoadWave(s->soundFile);
    if (e->hSound != 0) e->lpSound = GlobalLock(e->hSound);
  } else {
    HRSRC found = FindResource(hMainInstance, MAKEINTRESOURCE(soundId), RT_RCDATA);
    if (found != 0) e->hSound = LoadResource(hMainInstance, found);
    if (e->hSound != 0) e->lpSound = LockResource(e->hSound);
  }
}

uint16_t CommonSetup(STATUS *s, EFFECTSTATE *e, int soundId) {
  e->hSound = 0;
  e->lpSound = 0;
  if (SetupPictureBitmap(s, e) != PHASE_DONE) return PHASE_ABORT;
  LoadCue(s, e, soundId);
  return PHASE_DONE;
}

void PlayCue(EFFECTSTATE *e) {
  if (e->lpSound != 0) sndPlaySound((LPCSTR)e->lpSound, SND_ASYNC | SND_NODEFAULT | SND_MEMORY);
}

void ReleaseCue(STATUS *s, EFFECTSTATE *e) {
  // The cue's memory may go only once nothing plays from it any more.
  sndPlaySound(0, 0);
  // A cue from a file is a global block of ours, a built-in one a resource;
  // both are locked through the global memory calls.
  if (e->hSound != 0 && e->lpSound != 0) GlobalUnlock(e->hSound);
  if (e->hSound != 0) {
    if (s->soundFile[0] != 0) GlobalFree(e->hSound);
    else FreeResource(e->hSound);
  }
  e->hSound = 0;
  e->lpSound = 0;
}

uint16_t CommonClose(STATUS *s, EFFECTSTATE *e) {
  ReleaseCue(s, e);
  if (e->hBitmap != 0) DeleteObject(e->hBitmap);
  e->hBitmap = 0;
  return PHASE_DONE;
}

void BeginPictureDrawing(STATUS *s) {
  SaveDC(s->hdc);
  SetWindowOrg(s->hdc, -s->left, -s->top);
}

void EndPictureDrawing(STATUS *s) { RestoreDC(s->hdc, -1); }

BOOL OpenPicture(STATUS *s, EFFECTSTATE *e, PICTUREDC *pic) {
  pic->hOldBitmap = 0;
  pic->hdc = CreateCompatibleDC(s->hdc);
  if (pic->hdc == 0) return FALSE;
  pic->hOldBitmap = SelectObject(pic->hdc, e->hBitmap);
  if (pic->hOldBitmap == 0) {
    DeleteDC(pic->hdc);
    pic->hdc = 0;
    return FALSE;
  }
  return TRUE;
}

void ClosePicture(PICTUREDC *pic) {
  SelectObject(pic->hdc, pic->hOldBitmap);
  DeleteDC(pic->hdc);
  pic->hdc = 0;
  pic->hOldBitmap = 0;
}

void CopyPicture(STATUS *s, PICTUREDC *pic, int x, int y, int w, int h) {
  BitBlt(s->hdc, x, y, w, h, pic->hdc, x, y, SRCCOPY);
}

uint16_t DrawWholePicture(STATUS *s, EFFECTSTATE *e) {
  BeginPictureDrawing(s);
  PICTUREDC pic;
  if (!OpenPicture(s, e, &pic)) {
    EndPictureDrawing(s);
    return PHASE_ABORT;
  }
  CopyPicture(s, &pic, 0, 0, e->width, e->height);
  ClosePicture(&pic);
  EndPictureDrawing(s);
  return PHASE_DONE;
}

void BeginBlackOut(HDC hdc, BLACKOUT *b) {
  b->hOldBrush = SelectObject(hdc, GetStockObject(BLACK_BRUSH));
  b->hOldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
}

void EndBlackOut(HDC hdc, BLACKOUT *b) {
  if (b->hOldPen != 0) SelectObject(hdc, b->hOldPen);
  if (b->hOldBrush != 0) SelectObject(hdc, b->hOldBrush);
}

void BlackRect(HDC hdc, int x0, int y0, int x1, int y1) { Rectangle(hdc, x0, y0, x1 + 2, y1 + 2); }

uint16_t BlackOutPicture(STATUS *s, EFFECTSTATE *e) {
  BeginPictureDrawing(s);
  BLACKOUT b;
  BeginBlackOut(s->hdc, &b);
  Rectangle(s->hdc, 0, 0, e->width + 1, e->height + 1);
  EndBlackOut(s->hdc, &b);
  EndPictureDrawing(s);
  return PHASE_DONE;
}

uint16_t StandardWait(STATUS *s) { return s->seconds <= 0 ? PHASE_DONE : 0; }

void SlideInFromRight(HDC hdc, PICTUREDC *pic, uint16_t width, int y, int rows, uint16_t position) {
  BitBlt(hdc, width - position - 1, y, position, rows, hdc, width - position, y, SRCCOPY);
  BitBlt(hdc, width - 1, y, 1, rows, pic->hdc, position, y, SRCCOPY);
}

void SlideInFromLeft(HDC hdc, PICTUREDC *pic, uint16_t width, int y, int rows, uint16_t position) {
  BitBlt(hdc, 1, y, position, rows, hdc, 0, y, SRCCOPY);
  BitBlt(hdc, 0, y, 1, rows, pic->hdc, width - 1 - position, y, SRCCOPY);
}

void SlideOutToLeft(HDC hdc, uint16_t width, int y, int rows, int blackRows, uint16_t position) {
  BitBlt(hdc, 0, y, width - position, rows, hdc, 1, y, SRCCOPY);
  Rectangle(hdc, width - position, y, width - position + 2, y + blackRows + 1);
}

void SlideOutToRight(HDC hdc, uint16_t width, int y, int rows, int blackRows, uint16_t position) {
  BitBlt(hdc, position + 1, y, width - position, rows, hdc, position, y, SRCCOPY);
  Rectangle(hdc, position - 1, y, position + 2, y + blackRows + 1);
}

uint16_t WipeAppear(STATUS *s, EFFECTSTATE *e, uint16_t *position, BOOL fromLeft) {
  BeginPictureDrawing(s);
  PICTUREDC pic;
  if (!OpenPicture(s, e, &pic)) {
    EndPictureDrawing(s);
    return PHASE_ABORT;
  }
  for (int step = 0; step < WIPE_STEPS && *position < e->width; step++) {
    if (fromLeft) SlideInFromLeft(s->hdc, &pic, e->width, 0, e->height, *position);
    else SlideInFromRight(s->hdc, &pic, e->width, 0, e->height, *position);
    (*position)++;
  }
  // The last step or two would only shift the picture into place: it is drawn
  // whole instead.
  if (*position >= e->width - 1) CopyPicture(s, &pic, 0, 0, e->width, e->height);
  ClosePicture(&pic);
  EndPictureDrawing(s);
  if (*position < e->width - 1) return 0;
  PlayCue(e);
  return PHASE_DONE;
}

uint16_t WipeWait(STATUS *s, uint16_t *position) {
  if (StandardWait(s) != PHASE_DONE) return 0;
  *position = 0;
  return PHASE_DONE;
}

uint16_t WipeDisappear(STATUS *s, EFFECTSTATE *e, uint16_t *position, BOOL toRight) {
  BeginPictureDrawing(s);
  BLACKOUT b;
  BeginBlackOut(s->hdc, &b);
  for (int step = 0; step < WIPE_STEPS && *position < e->width; step++) {
    if (toRight) SlideOutToRight(s->hdc, e->width, 0, e->height, e->height, *position);
    else SlideOutToLeft(s->hdc, e->width, 0, e->height, e->height, *position);
    (*position)++;
  }
  // Out to the left the last column is left over one step early; out to the
  // right the picture's last column ends just outside it. Either is blacked.
  uint16_t result = 0;
  if (toRight && *position >= e->width) {
    BlackRect(s->hdc, e->width, 0, e->width, e->height - 1);
    result = PHASE_DONE;
  } else if (!toRight && *position >= e->width - 1) {
    BlackRect(s->hdc, 0, 0, 0, e->height - 1);
    result = PHASE_DONE;
  }
  EndBlackOut(s->hdc, &b);
  EndPictureDrawing(s);
  return result;
}
