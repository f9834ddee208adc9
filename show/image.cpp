// Picture preparation between two pictures: LoadImage reads the file through the
// format library named after its extension, GetImage cuts, reduces, places the
// picture and captures its palette into the STATUS; DrawImage draws it at once.
#include "show/image.h"

#include <cstdio>
#include <cstring>

#include "config/configfile.h"
#include "dib/dib.h"
#include "dib/dither.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/crt.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "show/imagelist.h"
#include "show/paths.h"

HGLOBAL LoadImage(const char *fileName) {
  char ext[MAXEXT];
  fnsplitEx(fileName, 0, 0, 0, ext);

  // Only letters and digits of the extension name a library, so no extension can
  // lead the name out of the library directory.
  char kind[4];
  int k = 0;
  for (const char *p = ext[0] == '.' ? ext + 1 : ext; *p != 0 && k < 3; p++) {
    unsigned char c = (unsigned char)*p;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) kind[k++] = (char)c;
  }
  kind[k] = 0;

  // The library directory keeps the separator it is given, and is saved so. An
  // empty directory stays empty: the bare library name is looked up beside the
  // program.
  size_t n = strlen(LibraryPath);
  char separator[2] = {SeparatorAfter(LibraryPath), 0};
  if (separator[0] != 0 && n + 1 < sizeof LibraryPath) {
    LibraryPath[n] = separator[0];
    LibraryPath[n + 1] = 0;
    separator[0] = 0;
  }

  char library[CONFIGPATHLEN + 16];
  snprintf(library, sizeof library, "%s%s%sLIB16.DLL", LibraryPath, separator, kind);

  HINSTANCE module = LoadLibrary(library);
  if ((uintptr_t)module < 32) return 0;
  LIBRREADGRAPHICFILE read = (LIBRREADGRAPHICFILE)GetProcAddress(module, LIBR_ENTRY);
  if (read == 0) {
    FreeLibrary(module);
    return 0;
  }
  char path[MAX_PATH];
  snprintf(path, sizeof path, "%s", fileName);
  HGLOBAL dib = read(path);
  FreeLibrary(module);

  // The library is outside code: a block whose header does not describe it truly
  // would send every later step past its end, so it is no picture.
  if (dib != 0) {
    DIBLOCK checked;
    if (!LockCheckedDib(dib, &checked)) {
      GlobalFree(dib);
      return 0;
    }
    GlobalUnlock(dib);
  }
  return dib;
}

void SetPaletteIndexNumbers(LPBITMAPINFOHEADER header) {
  BYTE *table = (BYTE *)header + header->biSize;
  uint16_t count = LOWORD(header->biClrUsed);
  for (uint16_t i = 0; i < count; i++) memcpy(table + 2 * i, &i, sizeof i);
}

// Where the picture goes, by its placement code; every quantity is 16 bits wide.
static void PlaceImage(STATUS *s, uint16_t cw, uint16_t ch, uint16_t w, uint16_t h) {
  switch (s->flags & IMAGE_FIRSTMASK) {
    case PLACE_CENTRE:
      s->left = (int16_t)((uint16_t)(cw - w) >> 1);
      s->top = (int16_t)((uint16_t)(ch - h) >> 1);
      break;
    case PLACE_UPPERLEFT:
      s->left = 32;
      s->top = 32;
      break;
    case PLACE_LOWERLEFT:
      s->left = 32;
      s->top = (int16_t)(ch - h - 32);
      break;
    case PLACE_UPPERRIGHT:
      s->left = (int16_t)(cw - w - 32);
      s->top = 32;
      break;
    case PLACE_LOWERRIGHT:
      s->left = (int16_t)(cw - w - 32);
      s->top = (int16_t)(ch - h - 32);
      break;
    case PLACE_FOLLOWING:
      s->left = previous_left;
      if ((uint16_t)(previous_left + w + 32) >= cw) s->left = (int16_t)(cw - w - 32);
      s->top = previous_top;
      if ((uint16_t)(previous_top + h + 32) >= ch) s->top = (int16_t)(ch - h - 32);
      break;
    default: {
      int32_t r1 = win16::rand();
      int32_t r2 = win16::rand();
      s->left = (int16_t)(r1 * (int16_t)(uint16_t)(cw - w - 64) / 32768 + 32);
      s->top = (int16_t)(r2 * (int16_t)(uint16_t)(ch - h - 64) / 32768 + 32);
      break;
    }
  }
}

uint16_t GetImage(HWND hwnd, STATUS *s) {
  uint16_t next = (uint32_t)currentimage + 1 < imageindex ? (uint16_t)(currentimage + 1) : 0;

  memset(s, 0, sizeof *s);
  IMAGE image;
  if (!GetCurrentImage(&image)) return next;
  s->hImage = LoadImage(image.fileName);
  if (s->hImage == 0) return next;

  s->effectIndex = image.effectIndex;
  s->seconds = image.duration;
  s->flags = image.flags;
  memcpy(s->soundFile, image.soundFile, sizeof s->soundFile);
  s->soundFile[sizeof s->soundFile - 1] = 0;

  RECT client = {0, 0, 0, 0};
  GetClientRect(hwnd, &client);
  uint16_t cw = (uint16_t)(client.right - client.left);
  uint16_t ch = (uint16_t)(client.bottom - client.top);

  win16::srand((unsigned)win16::time(0));

  LPBITMAPINFOHEADER bi = (LPBITMAPINFOHEADER)GlobalLock(s->hImage);
  if (bi == 0) return next;
  uint16_t w = LOWORD(bi->biWidth);
  uint16_t h = LOWORD(bi->biHeight);
  uint16_t b = bi->biBitCount;

  // Too large for the window: keep the lower-right part that leaves 32 pixels
  // to every edge.
  uint16_t aw = (uint16_t)(cw - 64);
  uint16_t ah = (uint16_t)(ch - 64);
  BOOL cropFailed = FALSE;
  if (w >= aw || h >= ah) {
    uint16_t kw = w < aw ? w : aw;
    uint16_t kh = h < ah ? h : ah;
    GlobalUnlock(s->hImage);
    HGLOBAL cropped = CropDIB(s->hImage, (WORD)(w - kw), (WORD)(h - kh), w, h);
    if (cropped != 0) {
      GlobalFree(s->hImage);
      s->hImage = cropped;
    } else {
      cropFailed = TRUE;
    }
    bi = (LPBITMAPINFOHEADER)GlobalLock(s->hImage);
  }

  int d = GetDisplayBits(hwnd);
  if (b > d) {
    if (bi != 0) GlobalUnlock(s->hImage);
    HGLOBAL reduced = 0;
    if (d == 4) reduced = DitherImage16(s->hImage);
    else if (d == 8) reduced = DitherImage256(s->hImage);
    if (reduced != 0) {
      GlobalFree(s->hImage);
      s->hImage = reduced;
    }
    bi = (LPBITMAPINFOHEADER)GlobalLock(s->hImage);
  }
  if (bi == 0) return next;

  w = LOWORD(bi->biWidth);
  h = LOWORD(bi->biHeight);
  PlaceImage(s, cw, ch, w, h);
  // A picture that could not be cut stays whole; where it is larger than the
  // window the formulas would throw it far off, so it starts at the edge.
  if (cropFailed && w > cw) s->left = 0;
  if (cropFailed && h > ch) s->top = 0;

  b = bi->biBitCount;
  if (b <= 8) {
    s->colours = (uint16_t)(1 << b);
    const RGBQUAD *table = (const RGBQUAD *)((const BYTE *)bi + bi->biSize);
    for (uint16_t i = 0; i < s->colours; i++) {
      s->palette[i][0] = table[i].rgbRed;
      s->palette[i][1] = table[i].rgbGreen;
      s->palette[i][2] = table[i].rgbBlue;
    }
  }
  SetPaletteIndexNumbers(bi);
  GlobalUnlock(s->hImage);
  return next;
}

void DrawImage(STATUS *s) {
  if (s->hImage == 0) return;
  LPBITMAPINFOHEADER bi = (LPBITMAPINFOHEADER)GlobalLock(s->hImage);
  if (bi == 0) return;
  HBITMAP bitmap = PictureBitmap(s->hdc, bi);
  if (bitmap != 0) {
    HDC memory = CreateCompatibleDC(s->hdc);
    if (memory != 0) {
      HGDIOBJ old = SelectObject(memory, bitmap);
      if (old != 0) {
        BitBlt(s->hdc, s->left, s->top, LOWORD(bi->biWidth), LOWORD(bi->biHeight), memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
      }
      DeleteDC(memory);
    }
    DeleteObject(bitmap);
  }
  GlobalUnlock(s->hImage);
}
