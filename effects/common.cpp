// The steps the effects share, written once: the picture's bitmap, the sound
// cue's life, the drawing brackets, copying from the picture, blacking out, the
// Waits, the slides and the wipes built from them, the random pick, the work
// list, the depth gate and the interlace passes.
#include "effects/common.h"

#include "dib/dib.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/crt.h"
#include "platform/kernel/kernel.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/user/user.h"
#include "shell/scrnsave.h"
#include "show/imagelist.h"

// Shared steps for the picture effects, each effect built from setup, tick and close calls on an
// EFFECTSTATE whose bitmap handle, cue handles, width and height these helpers set and read. Setup
// (CommonSetup or SetupPieces) makes the picture's bitmap first and loads the sound cue after it;
// CommonClose or ClosePieces releases both and zeroes the handles. Drawing is bracketed:
// BeginPictureDrawing, BeginPictureCopy and BeginBlackOutDrawing each need their matching End call
// in the same tick, since the End calls restore the last saved DC state and the selected objects.
// Ticks return 0 to be called again, PHASE_DONE when finished and PHASE_ABORT when a resource
// cannot be had.
uint16_t SetupPictureBitmap(STATUS *s, EFFECTSTATE *e) {
  LPBITMAPINFOHEADER bi = (LPBITMAPINFOHEADER)GlobalLock(s->hImage);
  if (bi == 0) return PHASE_ABORT;
  e->width = LOWORD(bi->biWidth);
  e->height = LOWORD(bi->biHeight);
  e->hBitmap = PictureBitmap(s->hdc, bi);
  // The block is unlocked whether or not the bitmap was made, so no failure leaves the picture
  // locked.
  GlobalUnlock(s->hImage);
  return e->hBitmap != 0 ? PHASE_DONE : PHASE_ABORT;
}

void LoadCue(STATUS *s, EFFECTSTATE *e, int soundId) {
  // Cleared first, so a skipped or failed load leaves both zero and PlayCue and ReleaseCue then do
  // nothing.
  e->hSound = 0;
  e->lpSound = 0;
  if (!(s->flags & IMAGE_SOUND)) return;
  // A named sound file takes precedence over the built-in resource `soundId`.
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
  // Cleared before the bitmap is tried, so an abort here still leaves cue fields that ReleaseCue
  // can handle; the cue is loaded only once the bitmap exists.
  e->hSound = 0;
  e->lpSound = 0;
  if (SetupPictureBitmap(s, e) != PHASE_DONE) return PHASE_ABORT;
  LoadCue(s, e, soundId);
  return PHASE_DONE;
}

void PlayCue(EFFECTSTATE *e) {
  // SND_MEMORY plays the wave image at lpSound, SND_ASYNC returns at once, and SND_NODEFAULT keeps
  // silence when it cannot play.
  if (e->lpSound != 0) sndPlaySound((LPCSTR)e->lpSound, SND_ASYNC | SND_NODEFAULT | SND_MEMORY);
}

void ReleaseCue(STATUS *s, EFFECTSTATE *e) {
  // The cue's memory may go only once nothing plays from it any more.
  sndPlaySound(0, 0);
  // A cue from a file is a global block of ours, a built-in one a resource;
  // both are locked through the global memory calls.
  if (e->hSound != 0 && e->lpSound != 0) GlobalUnlock(e->hSound);
  // The choice between GlobalFree and FreeResource depends on s->soundFile, so it must still be
  // what it was when LoadCue ran.
  if (e->hSound != 0) {
    if (s->soundFile[0] != 0) GlobalFree(e->hSound);
    else FreeResource(e->hSound);
  }
  e->hSound = 0;
  e->lpSound = 0;
}

uint16_t CommonClose(STATUS *s, EFFECTSTATE *e) {
  ReleaseCue(s, e);
  // Handles are zeroed after release, so a second close deletes nothing twice.
  if (e->hBitmap != 0) DeleteObject(e->hBitmap);
  e->hBitmap = 0;
  return PHASE_DONE;
}

void BeginPictureDrawing(STATUS *s) {
  SaveDC(s->hdc);
  // A negative window origin makes picture coordinate (0, 0) land at s->left, s->top, so every
  // helper below draws in picture coordinates; RestoreDC(-1) in EndPictureDrawing undoes both the
  // save and the origin.
  SetWindowOrg(s->hdc, -s->left, -s->top);
}

void EndPictureDrawing(STATUS *s) { RestoreDC(s->hdc, -1); }

BOOL OpenMemoryDC(HDC hdc, HBITMAP hBitmap, MEMORYDC *mem) {
  mem->hOldBitmap = 0;
  mem->hdc = CreateCompatibleDC(hdc);
  if (mem->hdc == 0) return FALSE;
  mem->hOldBitmap = SelectObject(mem->hdc, hBitmap);
  // A zero old bitmap means the selection failed; the DC is deleted so nothing is left open on
  // FALSE.
  if (mem->hOldBitmap == 0) {
    DeleteDC(mem->hdc);
    mem->hdc = 0;
    return FALSE;
  }
  return TRUE;
}

void CloseMemoryDC(MEMORYDC *mem) {
  SelectObject(mem->hdc, mem->hOldBitmap);
  DeleteDC(mem->hdc);
  mem->hdc = 0;
  mem->hOldBitmap = 0;
}

BOOL BeginPictureCopy(STATUS *s, EFFECTSTATE *e, MEMORYDC *pic) {
  BeginPictureDrawing(s);
  if (OpenMemoryDC(s->hdc, e->hBitmap, pic)) return TRUE;
  // The drawing bracket is closed again on failure, so a FALSE result leaves the caller nothing to
  // undo.
  EndPictureDrawing(s);
  return FALSE;
}

void EndPictureCopy(STATUS *s, MEMORYDC *pic) {
  CloseMemoryDC(pic);
  EndPictureDrawing(s);
}

void CopyPicture(STATUS *s, MEMORYDC *pic, int x, int y, int w, int h) {
  // Source and destination share x and y because the memory bitmap holds the picture at its own
  // coordinates and the window origin already carries the offset.
  BitBlt(s->hdc, x, y, w, h, pic->hdc, x, y, SRCCOPY);
}

uint16_t FinishAppear(STATUS *s, EFFECTSTATE *e, MEMORYDC *pic) {
  // The whole picture is copied and the bracket closed before the cue starts, so the sound begins
  // with the picture complete.
  CopyPicture(s, pic, 0, 0, e->width, e->height);
  EndPictureCopy(s, pic);
  PlayCue(e);
  return PHASE_DONE;
}

uint16_t EndAppearTick(STATUS *s, EFFECTSTATE *e, MEMORYDC *pic, BOOL complete) {
  if (complete) return FinishAppear(s, e, pic);
  EndPictureCopy(s, pic);
  return 0;
}

// Used where no copy bracket is open; the list, if given, is freed here.
uint16_t CompleteAppear(EFFECTSTATE *e, WORKLIST *w) {
  PlayCue(e);
  if (w != 0) FreeWorkList(w);
  return PHASE_DONE;
}

uint16_t AppearWholePicture(STATUS *s, EFFECTSTATE *e) {
  MEMORYDC pic;
  if (!BeginPictureCopy(s, e, &pic)) return PHASE_ABORT;
  return FinishAppear(s, e, &pic);
}

void BeginBlackOut(HDC hdc, BLACKOUT *b) {
  // A black brush with the null pen makes Rectangle fill black with no outline; the previous
  // objects are kept for EndBlackOut.
  b->hOldBrush = SelectObject(hdc, GetStockObject(BLACK_BRUSH));
  b->hOldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
}

void EndBlackOut(HDC hdc, BLACKOUT *b) {
  if (b->hOldPen != 0) SelectObject(hdc, b->hOldPen);
  if (b->hOldBrush != 0) SelectObject(hdc, b->hOldBrush);
}

void BeginBlackOutDrawing(STATUS *s, BLACKOUT *b) {
  BeginPictureDrawing(s);
  BeginBlackOut(s->hdc, b);
}

void EndBlackOutDrawing(STATUS *s, BLACKOUT *b) {
  EndBlackOut(s->hdc, b);
  EndPictureDrawing(s);
}

void BlackRect(HDC hdc, int x0, int y0, int x1, int y1) {
  // Rectangle would put the corners of an inverted rectangle in order and fill
  // something; an empty range fills nothing.
  if (x1 < x0 || y1 < y0) return;
  // The edges are inclusive: Rectangle leaves out the right and bottom edge and, with the null
  // pen, one more pixel, hence the +2, so BlackRect(hdc, 0, 0, 0, h - 1) blacks exactly column 0.
  Rectangle(hdc, x0, y0, x1 + 2, y1 + 2);
}

uint16_t BlackOutPicture(STATUS *s, EFFECTSTATE *e) {
  BLACKOUT b;
  BeginBlackOutDrawing(s, &b);
  BlackRect(s->hdc, 0, 0, e->width - 1, e->height - 1);
  EndBlackOutDrawing(s, &b);
  return PHASE_DONE;
}

// Finished once s->seconds is zero or below; 0 means keep waiting.
uint16_t StandardWait(STATUS *s) { return s->seconds <= 0 ? PHASE_DONE : 0; }

uint16_t WaitAndRestartCount(STATUS *s, uint16_t *position) {
  if (StandardWait(s) != PHASE_DONE) return 0;
  *position = 0;
  return PHASE_DONE;
}

void SlideInFromRight(HDC hdc, MEMORYDC *pic, uint16_t width, int y, int rows, uint16_t position,
                      uint16_t columns) {
  // Shifts the `position` columns already shown left by `columns` and draws the next picture
  // columns into the freed right strip; with width 100, position 10, columns 5, screen 90..99
  // moves to 85..94 and picture 10..14 goes to 95..99.
  BitBlt(hdc, width - position - columns, y, position, rows, hdc, width - position, y, SRCCOPY);
  BitBlt(hdc, width - columns, y, columns, rows, pic->hdc, position, y, SRCCOPY);
}

void SlideInFromLeft(HDC hdc, MEMORYDC *pic, uint16_t width, int y, int rows, uint16_t position,
                     uint16_t columns) {
  // Shifts the shown columns right and fills the left strip from the picture's right part; with
  // width 100, position 10, columns 5, screen 0..9 moves to 5..14 and picture 85..89 goes to 0..4.
  BitBlt(hdc, columns, y, position, rows, hdc, 0, y, SRCCOPY);
  BitBlt(hdc, 0, y, columns, rows, pic->hdc, width - position - columns, y, SRCCOPY);
}

void SlideOutToLeft(HDC hdc, uint16_t width, int y, int rows, int blackRows, uint16_t position,
                    uint16_t columns) {
  // `rows` rows are moved but only `blackRows` blacked, so the two may differ.
  BitBlt(hdc, 0, y, width - position, rows, hdc, columns, y, SRCCOPY);
  BlackRect(hdc, width - position, y, width - position + columns - 1, y + blackRows - 1);
}

void SlideOutToRight(HDC hdc, uint16_t width, int y, int rows, int blackRows, uint16_t position,
                     uint16_t columns) {
  BitBlt(hdc, position + columns, y, width - position, rows, hdc, position, y, SRCCOPY);
  BlackRect(hdc, position - columns, y, position + 2 * (columns - 1), y + blackRows - 1);
}

void SlideOutToLeftSteps(HDC hdc, uint16_t width, int y, int rows, int blackRows, uint16_t position,
                         uint16_t steps) {
  // Moves the picture `steps` columns left and blacks the columns it left; with width 100,
  // position 0, steps 4, columns 4..100 go to 0..96 and 97..100 are blacked.
  BitBlt(hdc, 0, y, width - position - steps + 1, rows, hdc, steps, y, SRCCOPY);
  BlackRect(hdc, width - position - steps + 1, y, width - position, y + blackRows - 1);
}

void SlideOutToRightSteps(HDC hdc, uint16_t width, int y, int rows, int blackRows, uint16_t position,
                          uint16_t steps) {
  // With position 0 and steps 4, columns 0..96 move to 4..100 and columns -1..3 are blacked.
  BitBlt(hdc, position + steps, y, width - position - steps + 1, rows, hdc, position, y, SRCCOPY);
  BlackRect(hdc, position - 1, y, position + steps - 1, y + blackRows - 1);
}

BOOL ColumnsOnWindow(STATUS *s, int first, int last) {
  RECT client;
  GetClientRect(s->hwnd, &client);
  // Only the horizontal extent is tested against the client rectangle; when either end lies
  // outside it the wipes move one column per BitBlt.
  return s->left + first >= client.left && s->left + last < client.right;
}

void SlideInFromBottom(HDC hdc, MEMORYDC *pic, uint16_t height, int x, int columns, uint16_t position) {
  // One row per call: the `position` rows shown move up one and picture row `position` is drawn in
  // the last row.
  BitBlt(hdc, x, height - position - 1, columns, position, hdc, x, height - position, SRCCOPY);
  BitBlt(hdc, x, height - 1, columns, 1, pic->hdc, x, position, SRCCOPY);
}

void SlideInFromTop(HDC hdc, MEMORYDC *pic, uint16_t height, int x, int columns, uint16_t position) {
  // The shown rows move down one and picture row height - 1 - position fills row 0.
  BitBlt(hdc, x, 1, columns, position, hdc, x, 0, SRCCOPY);
  BitBlt(hdc, x, 0, columns, 1, pic->hdc, x, height - 1 - position, SRCCOPY);
}

void SlideOutToBottom(HDC hdc, uint16_t height, int x, int columns, int blackColumns, uint16_t position) {
  BitBlt(hdc, x, position + 1, columns, height - position, hdc, x, position, SRCCOPY);
  BlackRect(hdc, x, position - 1, x + blackColumns - 1, position + 1);
}

void SlideOutToTop(HDC hdc, uint16_t height, int x, int columns, int blackColumns, uint16_t position) {
  BitBlt(hdc, x, 0, columns, height - position, hdc, x, 1, SRCCOPY);
  BlackRect(hdc, x, height - position - 1, x + blackColumns - 1, height - position);
}

// The one-column steps of a wipe tick from `position`: WIPE_STEPS, or the
// columns left.
static uint16_t WipeSteps(EFFECTSTATE *e, uint16_t position) {
  // At or past the last column there are no steps, and the wipe loops then run no iteration.
  if (position >= e->width) return 0;
  return e->width - position < WIPE_STEPS ? (uint16_t)(e->width - position) : (uint16_t)WIPE_STEPS;
}

uint16_t WipeAppear(STATUS *s, EFFECTSTATE *e, uint16_t *position, SLIDEIN from) {
  MEMORYDC pic;
  if (!BeginPictureCopy(s, e, &pic)) return PHASE_ABORT;
  uint16_t steps = WipeSteps(e, *position);
  // The slides in move columns of the picture's rectangle only.
  uint16_t columns = ColumnsOnWindow(s, 0, e->width - 1) ? steps : 1;
  for (uint16_t done = 0; done < steps; done += columns) {
    if (from == FROM_LEFT) SlideInFromLeft(s->hdc, &pic, e->width, 0, e->height, *position, columns);
    else SlideInFromRight(s->hdc, &pic, e->width, 0, e->height, *position, columns);
    *position += columns;
  }
  // The last step or two would only shift the picture into place: it is drawn
  // whole instead.
  return EndAppearTick(s, e, &pic, *position >= e->width - 1);
}

uint16_t WipeDisappear(STATUS *s, EFFECTSTATE *e, uint16_t *position, SLIDEOUT to) {
  BLACKOUT b;
  BeginBlackOutDrawing(s, &b);
  uint16_t steps = WipeSteps(e, *position);
  // Out to the left the first step reads the column just right of the picture.
  uint16_t columns = ColumnsOnWindow(s, 0, to == TO_RIGHT ? e->width - 1 : e->width) ? steps : 1;
  for (uint16_t done = 0; done < steps; done += columns) {
    if (to == TO_RIGHT) SlideOutToRightSteps(s->hdc, e->width, 0, e->height, e->height, *position, columns);
    else SlideOutToLeftSteps(s->hdc, e->width, 0, e->height, e->height, *position, columns);
    *position += columns;
  }
  // Out to the left the last column is left over one step early; out to the
  // right the picture's last column ends just outside it. Either is blacked.
  uint16_t result = 0;
  if (to == TO_RIGHT && *position >= e->width) {
    BlackRect(s->hdc, e->width, 0, e->width, e->height - 1);
    result = PHASE_DONE;
  } else if (to != TO_RIGHT && *position >= e->width - 1) {
    BlackRect(s->hdc, 0, 0, 0, e->height - 1);
    result = PHASE_DONE;
  }
  EndBlackOutDrawing(s, &b);
  return result;
}

// Seeded from the current time, so each setup draws a different order.
void SeedRandom(void) { win16::srand((unsigned)win16::time(0)); }

// The 64-bit product keeps n * rand() from overflowing; rand() values below 32768 map into 0 to n
// - 1, e.g. n 10 and 32767 gives 9, and n 0 gives 0.
uint32_t RandomBelow(uint32_t n) { return (uint32_t)((int64_t)win16::rand() * n / 32768); }

uint32_t RandomBelowLarge(uint32_t n) {
  // Each draw is scaled by 32767 / 32768, so 32767 becomes 32766 and each part fits 15 bits;
  // together they make a value below 2^30.
  int32_t a = (int32_t)win16::rand() * 32767 / 32768;
  int32_t b = (int32_t)win16::rand() * 32767 / 32768;
  uint32_t r = (uint32_t)a | ((uint32_t)b << 15);
  return n != 0 ? r % n : 0;
}

BOOL FillWorkList(WORKLIST *w, uint16_t columns, uint16_t rows, uint16_t stepX, uint16_t stepY) {
  // Any earlier list is freed first, so refilling never leaks a block.
  FreeWorkList(w);
  uint32_t count = (uint32_t)columns * rows;
  // An empty grid still gets a block of one entry: a held list is how the
  // effects tell that the list was made.
  uint64_t bytes = (uint64_t)(count != 0 ? count : 1) * sizeof(WORKITEM);
  // Beyond what a block's size can say the request would wrap round to a small
  // block; what the layer cannot give it refuses itself.
  if (bytes > 0xFFFFFFFFu) return FALSE;
  w->hBlock = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, (DWORD)bytes);
  if (w->hBlock == 0) return FALSE;
  w->lpItems = (WORKITEM *)GlobalLock(w->hBlock);
  if (w->lpItems == 0) {
    GlobalFree(w->hBlock);
    w->hBlock = 0;
    return FALSE;
  }
  uint32_t n = 0;
  // Items are laid out row by row with x = column * stepX and y = row * stepY, each cut to 16
  // bits.
  for (uint16_t row = 0; row < rows; row++) {
    for (uint16_t column = 0; column < columns; column++) {
      w->lpItems[n].x = (uint16_t)(column * stepX);
      w->lpItems[n].y = (uint16_t)(row * stepY);
      n++;
    }
  }
  w->remaining = count;
  return TRUE;
}

void RemoveWorkItem(WORKLIST *w, uint32_t k) {
  if (k >= w->remaining) return;
  // The last item fills the hole, so removal is constant time and the order of what is left
  // changes; an index past the end is ignored.
  w->lpItems[k] = w->lpItems[w->remaining - 1];
  w->remaining--;
}

WORKITEM TakeWorkItem(WORKLIST *w, uint32_t k) {
  WORKITEM item = {0, 0};
  // An index past the end yields {0, 0} and removes nothing.
  if (k >= w->remaining) return item;
  item = w->lpItems[k];
  RemoveWorkItem(w, k);
  return item;
}

uint32_t WorkStopMark(const WORKLIST *w, uint32_t quota) {
  // The remaining count at which a tick stops after at most `quota` items; 10 remaining with quota
  // 4 stops at 6, and fewer than the quota stops at 0.
  return w->remaining > quota ? w->remaining - quota : 0;
}

void FreeWorkList(WORKLIST *w) {
  // Works on an already freed list, since a zero block is skipped and all fields end zeroed.
  if (w->hBlock != 0) {
    if (w->lpItems != 0) GlobalUnlock(w->hBlock);
    GlobalFree(w->hBlock);
  }
  w->hBlock = 0;
  w->lpItems = 0;
  w->remaining = 0;
}

BOOL FillPieceList(PIECESTATE *p, const PIECEKIND *k) {
  uint16_t columns = (uint16_t)(p->e.width / k->pieceWidth);
  // Widths round up, with a partial last column unless wholeOnly; width 100 with pieces 30 wide
  // gives 4 columns, or 3 when wholeOnly. pieceWidth must not be 0.
  if (!k->wholeOnly && p->e.width % k->pieceWidth != 0) columns++;
  uint16_t rows = 1;
  // A piece height of 0 gives a single row with every y at 0.
  if (k->pieceHeight != 0) rows = (uint16_t)((p->e.height + k->pieceHeight - 1) / k->pieceHeight);
  return FillWorkList(&p->list, columns, rows, k->pieceWidth, k->pieceHeight);
}

WORKITEM TakeRandomPiece(PIECESTATE *p, const PIECEKIND *k) {
  uint32_t n = p->list.remaining;
  return TakeWorkItem(&p->list, k->twoDraws ? RandomBelowLarge(n) : RandomBelow(n));
}

uint16_t SetupPieces(STATUS *s, PIECESTATE *p, const PIECEKIND *k) {
  // Bitmap and cue fields are zeroed before anything can abort, so ClosePieces then finds none of
  // them to free.
  p->e.hBitmap = 0;
  p->e.hSound = 0;
  p->e.lpSound = 0;
  if (SetupPictureBitmap(s, &p->e) != PHASE_DONE) return PHASE_ABORT;
  if (!FillPieceList(p, k)) return PHASE_ABORT;
  SeedRandom();
  LoadCue(s, &p->e, k->soundId);
  return PHASE_DONE;
}

uint16_t AppearPieces(STATUS *s, PIECESTATE *p, const PIECEKIND *k) {
  // With closingTick the tick that empties the list returns 0, and completion waits for the next
  // tick; otherwise it comes in the same tick.
  if (k->closingTick && p->list.remaining == 0) return CompleteAppear(&p->e, &p->list);
  MEMORYDC pic;
  if (!BeginPictureCopy(s, &p->e, &pic)) return PHASE_ABORT;
  // Each tick copies at most k->budget pieces, stopping at the mark WorkStopMark computed before
  // the first take.
  for (uint32_t stop = WorkStopMark(&p->list, k->budget); p->list.remaining > stop;) {
    WORKITEM piece = TakeRandomPiece(p, k);
    // Pieces in the last column or row are cut off by the picture's edge.
    int w = p->e.width - piece.x < k->pieceWidth ? p->e.width - piece.x : k->pieceWidth;
    int h = p->e.height - piece.y < k->pieceHeight ? p->e.height - piece.y : k->pieceHeight;
    CopyPicture(s, &pic, piece.x, piece.y, w, h);
  }
  EndPictureCopy(s, &pic);
  if (k->closingTick || p->list.remaining != 0) return 0;
  return CompleteAppear(&p->e, &p->list);
}

uint16_t BeginDisappearPieces(PIECESTATE *p, const PIECEKIND *k) {
  // A new list is built only when none is held, as after CompleteAppear freed the appear list; a
  // held list carries on from its remaining pieces.
  if (p->list.hBlock == 0) {
    if (!FillPieceList(p, k)) return PHASE_ABORT;
    if (k->reseedOnDisappear) SeedRandom();
  }
  if (k->closingTick && p->list.remaining == 0) {
    FreeWorkList(&p->list);
    return PHASE_DONE;
  }
  return 0;
}

uint16_t DisappearPieces(STATUS *s, PIECESTATE *p, const PIECEKIND *k) {
  uint16_t r = BeginDisappearPieces(p, k);
  if (r != 0) return r;
  BLACKOUT b;
  BeginBlackOutDrawing(s, &b);
  for (uint32_t stop = WorkStopMark(&p->list, k->budget); p->list.remaining > stop;) {
    WORKITEM piece = TakeRandomPiece(p, k);
    // Single-pixel pieces are set directly instead of through BlackRect.
    if (k->pieceWidth == 1 && k->pieceHeight == 1) SetPixel(s->hdc, piece.x, piece.y, RGB(0, 0, 0));
    else BlackRect(s->hdc, piece.x, piece.y, piece.x + k->pieceWidth - 1, piece.y + k->pieceHeight - 1);
  }
  EndBlackOutDrawing(s, &b);
  if (k->closingTick || p->list.remaining != 0) return 0;
  return PHASE_DONE;
}

uint16_t ClosePieces(STATUS *s, PIECESTATE *p) {
  CommonClose(s, &p->e);
  FreeWorkList(&p->list);
  return PHASE_DONE;
}

uint16_t ByDisplayDepth(STATUS *s, EFFECTPROC deep, EFFECTPROC shallow) {
  // Displays of 8 bits or fewer take `shallow`, deeper ones `deep`.
  return GetDisplayBits(s->hwnd) <= 8 ? shallow(s) : deep(s);
}

const INTERLACEPASS interlacePass[INTERLACE_PASSES] = {
    {0, 8, 8}, {4, 8, 4}, {2, 4, 2}, {1, 2, 1}, {0, 0, 0},
};

void NextInterlaceRow(uint16_t *row, uint16_t *pass, uint16_t height) {
  *row = (uint16_t)(*row + interlacePass[*pass].rowStep);
  if (*row < height) return;
  // The pass moves on only up to the last entry, never past the table.
  if (*pass < INTERLACE_PASSES - 1) (*pass)++;
  *row = interlacePass[*pass].firstRow;
}

void AdvanceInterlace(INTERLACESTATE *il) {
  NextInterlaceRow(&il->row, &il->pass, il->e.height);
  il->rowsDone++;
}

uint16_t InterlaceWait(STATUS *s, INTERLACESTATE *il) {
  if (StandardWait(s) != PHASE_DONE) return 0;
  // Row, pass and the row count restart so the disappear phase begins with the first pass.
  il->row = 0;
  il->pass = 0;
  il->rowsDone = 0;
  return PHASE_DONE;
}

uint16_t InterlaceDisappear(STATUS *s, INTERLACESTATE *il) {
  BLACKOUT b;
  BeginBlackOutDrawing(s, &b);
  BlackRect(s->hdc, 0, il->row, il->e.width, il->row);
  AdvanceInterlace(il);
  EndBlackOutDrawing(s, &b);
  // One row is blacked per tick, so the effect finishes after e.height ticks counted by rowsDone.
  return il->rowsDone >= il->e.height ? PHASE_DONE : 0;
}
