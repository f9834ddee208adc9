// "Bounce": the picture goes on whole, then moves 3 pixels across and 1 down or up
// on every tick of its display time, carried with a margin of one step around it
// so that the margin's black covers where it was; a direction turns back where the
// picture would come closer than 32 pixels to an edge, with the cue. It leaves
// `left` and `top` where it ended, for a picture that follows it.
#include "effects/common.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "show/image.h"

// Built-in cue of this effect.
#define BOUNCE_SOUND 100
// How close the picture may come to an edge of the window.
#define BOUNCE_MARGIN 32

static EFFECTSTATE bounce;  // hBitmap stays 0: the picture is drawn by DrawImage
static int16_t dx;          // pixels per tick across, +3 or -3
static int16_t dy;          // pixels per tick down, +1 or -1
static uint16_t bufWidth;   // the picture and a step's margin on every side
static uint16_t bufHeight;
static HBITMAP hBuffer;     // carries that block from the old place to the new

// |v| of a velocity.
static int16_t Speed(int16_t v) { return v < 0 ? (int16_t)-v : v; }

// One step of the picture, with the two reversal tests; the new position is not
// tested again after a reversal.
static void StepBounce(STATUS *s, int16_t *pdx, int16_t *pdy) {
  int16_t newLeft = (int16_t)(s->left + *pdx);
  int16_t newTop = (int16_t)(s->top + *pdy);
  RECT client;
  GetClientRect(s->hwnd, &client);
  uint16_t cw = (uint16_t)(client.right - client.left);
  uint16_t ch = (uint16_t)(client.bottom - client.top);

  if ((uint16_t)(newLeft + bounce.width) > (uint16_t)(cw - BOUNCE_MARGIN) || newLeft < BOUNCE_MARGIN) {
    *pdx = (int16_t)-*pdx;
    newLeft = (int16_t)(s->left + *pdx);
    PlayCue(&bounce);
  }
  if ((uint16_t)(newTop + bounce.height) > (uint16_t)(ch - BOUNCE_MARGIN) || newTop < BOUNCE_MARGIN) {
    *pdy = (int16_t)-*pdy;
    newTop = (int16_t)(s->top + *pdy);
    PlayCue(&bounce);
  }
  s->left = newLeft;
  s->top = newTop;
}

uint16_t SetupBounce(STATUS *s) {
  SeedRandom();
  // Each of the four diagonals is equally likely.
  dx = -3;
  dy = -1;
  if (RandomBelow(2) != 0) dx = (int16_t)-dx;
  if (RandomBelow(2) != 0) dy = (int16_t)-dy;
  bounce.hSound = 0;
  bounce.lpSound = 0;

  LPBITMAPINFOHEADER bi = (LPBITMAPINFOHEADER)GlobalLock(s->hImage);
  if (bi == 0) return PHASE_ABORT;
  bounce.width = LOWORD(bi->biWidth);
  bounce.height = LOWORD(bi->biHeight);
  bufWidth = (uint16_t)(bounce.width + 2 * Speed(dx));
  bufHeight = (uint16_t)(bounce.height + 2 * Speed(dy));
  GlobalUnlock(s->hImage);

  hBuffer = CreateCompatibleBitmap(s->hdc, bufWidth, bufHeight);
  if (hBuffer == 0) return PHASE_ABORT;
  LoadCue(s, &bounce, BOUNCE_SOUND);
  return PHASE_DONE;
}

uint16_t AppearBounce(STATUS *s) {
  DrawImage(s);
  return PHASE_DONE;
}

uint16_t WaitBounce(STATUS *s) {
  SaveDC(s->hdc);
  int16_t oldLeft = s->left;
  int16_t oldTop = s->top;
  StepBounce(s, &dx, &dy);

  MEMORYDC buffer;
  if (!OpenMemoryDC(s->hdc, hBuffer, &buffer)) {
    RestoreDC(s->hdc, -1);
    return PHASE_ABORT;
  }
  // The block around the old place, margin included, goes down at the new place:
  // the margin's black covers the strip the picture has just left.
  BitBlt(buffer.hdc, 0, 0, bufWidth, bufHeight, s->hdc, oldLeft - Speed(dx), oldTop - Speed(dy), SRCCOPY);
  BitBlt(s->hdc, s->left - Speed(dx), s->top - Speed(dy), bufWidth, bufHeight, buffer.hdc, 0, 0, SRCCOPY);
  CloseMemoryDC(&buffer);
  RestoreDC(s->hdc, -1);
  return StandardWait(s);
}

uint16_t DisappearBounce(STATUS *s) {
  SaveDC(s->hdc);
  BLACKOUT b;
  BeginBlackOut(s->hdc, &b);
  BlackRect(s->hdc, s->left, s->top, s->left + bounce.width - 1, s->top + bounce.height - 1);
  EndBlackOut(s->hdc, &b);
  // One step more, so that a picture placed after this one follows where it
  // would have gone.
  StepBounce(s, &dx, &dy);
  RestoreDC(s->hdc, -1);
  return PHASE_DONE;
}

uint16_t CloseBounce(STATUS *s) {
  CommonClose(s, &bounce);
  if (hBuffer != 0) DeleteObject(hBuffer);
  hBuffer = 0;
  return PHASE_DONE;
}
