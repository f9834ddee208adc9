// The About box: DoAboutBox opens the template "ABOUTBOX" with ABOUTDLGPROC,
// which fills in the texts once and paints the unicorn through its mask in the
// lower-left corner on the dialog's own grey.
#include "about/about.h"

#include <cstdio>
#include <cstring>

#include "config/dlgsupport.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "shell/scrnsave.h"

LPSTR lpapplication = 0;
LPSTR lpcopyright = 0;
// The ABOUT_ flags of the box being shown. They are tested when the texts are filled in and when
// the dialog is centred.
uint16_t wflags = 0;
// The background brush for static, dialog and button colouring. It is made in WM_INITDIALOG and
// deleted on Ok, or by DoAboutBox after DialogBox returns if Ok never came.
HBRUSH aboutbrush = 0;

// "4,294,967,295" and its NUL.
static char longbuffer[16];

// Writes the digits backwards with a comma after every third one, then reverses them, so 1234567
// becomes 1,234,567. The result lives in the one static buffer, so each call overwrites the
// previous result.
LPSTR formatlong(uint32_t value) {
  char digits[11];
  char reversed[16];
  int n = snprintf(digits, sizeof(digits), "%lu", (unsigned long)value);
  int out = 0;
  int count = 0;
  for (int i = n - 1; i >= 0; i--) {
    reversed[out++] = digits[i];
    // With 1234567 the loop writes 7,6,5 then a comma, 4,3,2 then a comma, then 1. For 123456 the
    // i > 0 test stops a comma in front of the 1.
    if (++count % 3 == 0 && i > 0) reversed[out++] = ',';
  }
  for (int i = 0; i < out; i++) longbuffer[i] = reversed[out - 1 - i];
  longbuffer[out] = 0;
  return longbuffer;
}

// The depth is planes times bits per plane, so a 4-plane 1-bit device gives 4. Anything above 23
// reports as 24, so a 32-bit screen counts 16,777,216 colours in the box. It returns 0 when no DC
// can be had.
int GetDeviceBits(HWND hwnd) {
  HWND from = hwnd;
  HDC hdc = GetDC(from);
  // A window without a DC of its own asks the screen, which has the same depth.
  if (!hdc) {
    from = 0;
    hdc = GetDC(from);
  }
  if (!hdc) return 0;
  int bits = GetDeviceCaps(hdc, PLANES) * GetDeviceCaps(hdc, BITSPIXEL);
  ReleaseDC(from, hdc);
  if (bits > 23) bits = 24;
  return bits;
}

// The bytes a bitmap resource must hold for its header, colour table and bits,
// or 0 when its header cannot be drawn from. Table entries are those of 1-, 4-
// and 8-bit pictures; pictures of more bits per pixel have none.
static DWORD ResourceBytes(const BITMAPINFOHEADER *bi, DWORD *colours) {
  if (bi->biSize < sizeof(BITMAPINFOHEADER) || bi->biWidth <= 0 || bi->biHeight <= 0 || bi->biWidth > 32767 ||
      bi->biHeight > 32767 || bi->biPlanes != 1)
    return 0;
  *colours = bi->biBitCount <= 8 ? 1UL << bi->biBitCount : 0;
  // Rows are padded to whole 32-bit words. A 100-pixel 4-bit row is (400 + 31) / 32 * 4 = 52
  // bytes, so 10 rows with a 16-entry table need 40 + 64 + 520 = 624 bytes.
  DWORD stride = ((DWORD)bi->biWidth * bi->biBitCount + 31) / 32 * 4;
  return sizeof(BITMAPINFOHEADER) + 4 * *colours + stride * (DWORD)bi->biHeight;
}

// Reads the width, height and bit count from the header without making a bitmap. It returns 1 on
// success, or 0 with the outputs untouched when the resource is missing or shorter than a header.
int GetBitmapDimensions(LPCSTR name, uint16_t *width, uint16_t *height, uint16_t *bits) {
  HRSRC found = FindResource(hMainInstance, name, RT_BITMAP);
  if (!found) return 0;
  HGLOBAL hRes = LoadResource(hMainInstance, found);
  if (!hRes) return 0;
  BITMAPINFOHEADER *bi = (BITMAPINFOHEADER *)LockResource(hRes);
  if (!bi || GlobalSize(hRes) < sizeof(BITMAPINFOHEADER)) {
    if (bi) UnlockResource(hRes);
    FreeResource(hRes);
    return 0;
  }
  *width = LOWORD(bi->biWidth);
  *height = LOWORD(bi->biHeight);
  *bits = bi->biBitCount;
  UnlockResource(hRes);
  FreeResource(hRes);
  return 1;
}

// Blits a DIB resource at its own size to (x, y) with rop. Pictures of up to 8 bits get a palette
// built from their colour table and realized in hdc, so their colours survive on a palette
// display. The bitmap, memory DC and palette exist only for this call.
void DrawImage(HDC hdc, int x, int y, HGLOBAL hResource, DWORD rop) {
  if (!hResource) return;
  BITMAPINFOHEADER *bi = (BITMAPINFOHEADER *)LockResource(hResource);
  if (!bi) return;
  DWORD colours = 0;
  DWORD needed = GlobalSize(hResource) >= sizeof(BITMAPINFOHEADER) ? ResourceBytes(bi, &colours) : 0;
  // A resource shorter than its header says is not drawn: its bits would be read
  // from beyond its end.
  if (needed == 0 || GlobalSize(hResource) < needed) {
    UnlockResource(hResource);
    return;
  }

  HPALETTE hPal = 0;
  HPALETTE hOldPal = 0;
  HGLOBAL hLogPal = GlobalAlloc(GHND, 1032);
  if (hLogPal && colours > 0) {
    LOGPALETTE *lp = (LOGPALETTE *)GlobalLock(hLogPal);
    if (lp) {
      const RGBQUAD *table = (const RGBQUAD *)((const BYTE *)bi + sizeof(BITMAPINFOHEADER));
      lp->palVersion = 0x300;
      lp->palNumEntries = (WORD)colours;
      for (DWORD i = 0; i < colours; i++) {
        lp->palPalEntry[i].peRed = table[i].rgbRed;
        lp->palPalEntry[i].peGreen = table[i].rgbGreen;
        lp->palPalEntry[i].peBlue = table[i].rgbBlue;
        lp->palPalEntry[i].peFlags = 0;
      }
      hPal = CreatePalette(lp);
      GlobalUnlock(hLogPal);
    }
  }
  if (hLogPal) GlobalFree(hLogPal);
  if (hPal) {
    hOldPal = SelectPalette(hdc, hPal, FALSE);
    RealizePalette(hdc);
  }

  // The pixel bits follow the header and its table, so for a 4-bit picture they start 40 + 16 * 4
  // = 104 bytes in.
  const BYTE *bits = (const BYTE *)bi + sizeof(BITMAPINFOHEADER) + 4 * colours;
  HBITMAP hBitmap = CreateDIBitmap(hdc, bi, CBM_INIT, bits, (const BITMAPINFO *)bi, DIB_RGB_COLORS);
  if (hBitmap) {
    HDC hdcMem = CreateCompatibleDC(hdc);
    if (hdcMem) {
      HGDIOBJ hOld = SelectObject(hdcMem, hBitmap);
      if (hOld) {
        BitBlt(hdc, x, y, (int)bi->biWidth, (int)bi->biHeight, hdcMem, 0, 0, rop);
        SelectObject(hdcMem, hOld);
      }
      DeleteDC(hdcMem);
    }
    DeleteObject(hBitmap);
  }

  // The old palette is selected back before the new one is deleted, so hdc never holds a deleted
  // palette.
  if (hPal) {
    SelectPalette(hdc, hOldPal, FALSE);
    DeleteObject(hPal);
  }
  UnlockResource(hResource);
}

// Static controls and the dialog get text on back, and buttons get black on light grey. Each of
// these returns hBrush; any other kind returns 0 and gets the default colouring. The brush is
// unrealized and its origin set to the dialog's screen origin, so its pattern lines up across all
// controls.
HBRUSH HandleAbutCtlColour(HWND hDlg, HDC hdc, LPARAM lParam, HBRUSH hBrush, COLORREF text, COLORREF back) {
  WORD kind = HIWORD(lParam);
  if (kind == CTLCOLOR_STATIC || kind == CTLCOLOR_DLG) {
    SetBkColor(hdc, back);
    SetTextColor(hdc, text);
  } else if (kind == CTLCOLOR_BTN) {
    SetBkColor(hdc, RGB(192, 192, 192));
    SetTextColor(hdc, 0);
  } else {
    return 0;
  }
  POINT pt = {0, 0};
  ClientToScreen(hDlg, &pt);
  UnrealizeObject(hBrush);
  SetBrushOrg(hdc, pt.x, pt.y);
  return hBrush;
}

// Places the picture flush with the lower-left corner: with a 300-pixel client area and a 64-pixel
// picture it starts at y = 236. The mask goes down with SRCAND and the picture over it with
// SRCINVERT, so only the picture's shape replaces the grey. Nothing is drawn unless both resources
// load.
static void PaintUnicorn(HWND hDlg) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hDlg, &ps);
  if (!hdc) return;
  RECT rc;
  GetClientRect(hDlg, &rc);
  uint16_t width = 0, height = 0, bits = 0;
  GetBitmapDimensions("UNICORN", &width, &height, &bits);
  HRSRC found = FindResource(hMainInstance, "UNICORNMASK", RT_BITMAP);
  HGLOBAL hMask = found ? LoadResource(hMainInstance, found) : 0;
  if (hMask) {
    found = FindResource(hMainInstance, "UNICORN", RT_BITMAP);
    HGLOBAL hPicture = found ? LoadResource(hMainInstance, found) : 0;
    if (hPicture) {
      DrawImage(hdc, 0, rc.bottom - height, hMask, SRCAND);
      DrawImage(hdc, 0, rc.bottom - height, hPicture, SRCINVERT);
      FreeResource(hPicture);
    }
    FreeResource(hMask);
  }
  EndPaint(hDlg, &ps);
}

static void FillAboutTexts(HWND hDlg) {
  char line[256];
  SetDlgItemText(hDlg, 101, lpapplication);
  if (wflags & ABOUT_MEMORY) {
    UINT resources = GetFreeSystemResources(GFSR_SYSTEMRESOURCES);
    snprintf(line, sizeof(line), "%s bytes free \xAD %u%% free resources", formatlong(GetFreeSpace(0)), resources);
    SetDlgItemText(hDlg, 104, line);
  }
  SetDlgItemText(hDlg, 102, lpcopyright);
  if (wflags & ABOUT_COLOURS) {
    uint32_t colours = 1UL << GetDeviceBits(hDlg);
    snprintf(line, sizeof(line),
             "Your present Windows screen driver can display images having up to %s colours without dithering.",
             formatlong(colours));
    SetDlgItemText(hDlg, 105, line);
  }
}

// Every message is answered with 0 except WM_CTLCOLOR, which returns the brush or 0.
LRESULT ABOUTDLGPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetAllFontControls(hDlg, controlfont, 0);
      aboutbrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
      FillAboutTexts(hDlg);
      if (wflags & ABOUT_CENTRE) CentreWindow(hDlg);
      return 0;
    case WM_CTLCOLOR:
      return (LRESULT)HandleAbutCtlColour(hDlg, (HDC)wParam, lParam, aboutbrush, 0, GetSysColor(COLOR_BTNFACE));
    case WM_PAINT:
      PaintUnicorn(hDlg);
      return 0;
    case WM_COMMAND:
      // Only Ok ends the dialog, and it frees the brush first.
      if (wParam == IDOK) {
        if (aboutbrush) DeleteObject(aboutbrush);
        aboutbrush = 0;
        EndDialog(hDlg, 1);
      }
      return 0;
  }
  return 0;
}

// Runs the box modally over hOwner and returns 1 once it has closed. The texts and flags are
// stored in the globals before DialogBox because the dialog procedure reads them there.
int DoAboutBox(HWND hOwner, LPSTR application, LPSTR copyright, uint16_t flags) {
  lpapplication = application;
  lpcopyright = copyright;
  wflags = flags;
  FARPROC lpProc = MakeProcInstance((FARPROC)ABOUTDLGPROC, hMainInstance);
  if (lpProc) {
    DialogBox(hMainInstance, "ABOUTBOX", hOwner, (DLGPROC)lpProc);
    FreeProcInstance(lpProc);
  }
  // A dialog that ended without its Ok (its owner went first) still gives its
  // brush back.
  if (aboutbrush) {
    DeleteObject(aboutbrush);
    aboutbrush = 0;
  }
  lpapplication = 0;
  lpcopyright = 0;
  // Repaints at once whatever the box uncovered in its owner.
  UpdateWindow(hOwner);
  return 1;
}
