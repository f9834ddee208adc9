// The shared dialog objects and routines: one grey brush and one font for every
// dialog, centring, the message dialog, and help from the file beside the
// executable.
#include "config/dlgsupport.h"

#include <cstring>

#include "platform/gdi/text.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "platform/winhelp/winhelp.h"
#include "shell/scrnsave.h"

// The brush and both fonts live until DeleteDialogObjects; a handle of 0 means the object is not
// made yet.
HBRUSH backbrush = 0;
HFONT controlfont = 0;
HFONT smallcontrolfont = 0;
// Exactly fills its five bytes with the NUL; an empty name makes MakeDialogObjects skip both
// fonts.
char ControlFontName[5] = "Helv";
LPSTR messagehook = 0;

#define HELPPATHLEN 144

static HFONT MakeControlFont(int height) {
  return CreateFont(height, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ControlFontName);
}

void MakeDialogObjects(void) {
  // Each object is made only while its handle is 0, so repeated calls keep the existing ones.
  if (!backbrush) backbrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  if (ControlFontName[0] != 0) {
    if (!controlfont) controlfont = MakeControlFont(16);
    if (!smallcontrolfont) smallcontrolfont = MakeControlFont(14);
  }
}

void DeleteDialogObjects(void) {
  if (backbrush) {
    DeleteObject(backbrush);
    // Zeroing each handle lets a later MakeDialogObjects make the object again.
    backbrush = 0;
  }
  if (controlfont) {
    DeleteObject(controlfont);
    controlfont = 0;
  }
  if (smallcontrolfont) {
    DeleteObject(smallcontrolfont);
    smallcontrolfont = 0;
  }
}

HBRUSH HandleCtlColour(HWND hDlg, HDC hdc, LPARAM lParam) {
  WORD kind = HIWORD(lParam);
  // Returning 0 for other control kinds leaves their colouring to the default handling.
  if (kind != CTLCOLOR_BTN && kind != CTLCOLOR_DLG && kind != CTLCOLOR_STATIC) return 0;
  SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
  SetTextColor(hdc, 0);
  POINT pt = {0, 0};
  ClientToScreen(hDlg, &pt);
  // The brush is unrealized before its origin moves to the dialog's screen origin, so the new
  // origin takes effect.
  UnrealizeObject(backbrush);
  SetBrushOrg(hdc, pt.x, pt.y);
  return backbrush;
}

BOOL FONTENUMPROC(HWND hChild, LPARAM lParam) {
  // Only the bits above the low word carry the font; the extra value in the low word is not used
  // here.
  HFONT hFont = (HFONT)(uintptr_t)((uintptr_t)lParam >> 16);
  if (hFont) SendMessage(hChild, WM_SETFONT, (WPARAM)hFont, 0);
  // Returning 1 keeps the enumeration going to every child.
  return 1;
}

void SetAllFontControls(HWND hParent, HFONT hFont, uint16_t extra) {
  FARPROC lpProc = MakeProcInstance((FARPROC)FONTENUMPROC, hMainInstance);
  if (!lpProc) return;
  EnumChildWindows(hParent, (WNDENUMPROC)lpProc, (LPARAM)(((uintptr_t)hFont << 16) | extra));
  FreeProcInstance(lpProc);
}

void CentreWindow(HWND hwnd) {
  RECT rc;
  GetWindowRect(hwnd, &rc);
  int16_t w = (int16_t)(rc.right - rc.left);
  int16_t h = (int16_t)(rc.bottom - rc.top);
  // For example, a 640-pixel screen and a 200-pixel window give x = 220; a window wider than the
  // screen gives a negative x.
  int16_t x = (int16_t)((int16_t)(GetSystemMetrics(SM_CXSCREEN) - w) / 2);
  int16_t y = (int16_t)((int16_t)(GetSystemMetrics(SM_CYSCREEN) - h) / 2);
  SetWindowPos(hwnd, 0, x, y, w, h, SWP_NOSIZE);
}

LRESULT MESSAGEDLGPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CTLCOLOR:
      return (LRESULT)HandleCtlColour(hDlg, (HDC)wParam, lParam);
    case WM_INITDIALOG:
      // Control 101 shows the text DoMessage placed in messagehook.
      SetDlgItemText(hDlg, 101, messagehook);
      SetAllFontControls(hDlg, controlfont, 0);
      CentreWindow(hDlg);
      return 0;
    case WM_COMMAND:
      if (wParam == IDOK) {
        EndDialog(hDlg, 1);
        return 1;
      }
      return 0;
  }
  return 0;
}

void DoMessage(HWND hOwner, LPSTR text) {
  // The previous text is put back after the modal dialog, so a caller already using messagehook
  // gets it back.
  LPSTR kept = messagehook;
  messagehook = text;
  FARPROC lpProc = MakeProcInstance((FARPROC)MESSAGEDLGPROC, hMainInstance);
  if (lpProc) {
    DialogBox(hMainInstance, "MESSAGEBOX", hOwner, (DLGPROC)lpProc);
    FreeProcInstance(lpProc);
  }
  messagehook = kept;
  UpdateWindow(hOwner);
}

void MakeHelpPathName(LPSTR buffer) {
  int n = GetModuleFileName(hMainInstance, buffer, HELPPATHLEN);
  // Back from the terminating NUL to the last separator ("/" on this system as
  // well as "\\" and ":"), never looking at the first character.
  while (--n > 0) {
    char c = buffer[n];
    if (c == '\\' || c == '/' || c == ':') break;
  }
  buffer[n + 1] = 0;
  // 13 is the 12 characters of the name plus the NUL; for example, "C:\APP\M.EXE" stops at n = 6,
  // keeps "C:\APP\", and 19 < 144 lets the name be appended.
  if (n + 13 < HELPPATHLEN)
    strcat(buffer, "MIROVANE.HLP");
  else
    strcat(buffer, "?");
}

void DoHelp(HWND hwnd, LPCSTR key) {
  char path[260];
  MakeHelpPathName(path);
  WinHelp(hwnd, path, HELP_KEY, (uintptr_t)key);
}

void SetHelpSize(HWND hwnd) {
  HELPWININFO info;
  memset(&info, 0, sizeof(info));
  info.wStructSize = 14;
  // WinHelp measures these on a 1024-unit screen: a window half the screen wide, nearly the full
  // height.
  info.x = 10;
  info.y = 10;
  info.dx = 512;
  info.dy = 1004;
  info.wMax = 0;
  char path[260];
  MakeHelpPathName(path);
  WinHelp(hwnd, path, HELP_SETWINPOS, (uintptr_t)&info);
}
