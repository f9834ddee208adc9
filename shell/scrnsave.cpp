// Start-up and run modes: the mode letter, the saver window's class and window,
// and the message loop that lives as long as the window.
#include "shell/scrnsave.h"

#include <cstdio>

#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "show/imagelist.h"

HINSTANCE hMainInstance = 0;
HWND hMainWindow = 0;
char szAppName[40] = "Screen Saver.Mirovane";

static const char szClassName[] = "WindowsScreenSaverClass";

BOOL REGISTERDIALOGCLASSES(HINSTANCE hInstance) {
  (void)hInstance;
  return TRUE;
}

// Saver mode: the class, one full-screen pop-up, and the loop until it goes.
static int RunSaver(HINSTANCE hInstance) {
  WNDCLASS wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = SCREENSAVERPROC;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 0;
  wc.hInstance = hInstance;
  wc.hIcon = LoadIcon(hInstance, MAKEINTRESOURCE(100));
  wc.hCursor = 0;
  wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
  wc.lpszMenuName = 0;
  wc.lpszClassName = szClassName;
  if (!RegisterClass(&wc)) return 1;

  HWND hwnd = CreateWindow(szClassName, szAppName, WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                           GetSystemMetrics(SM_CYSCREEN), 0, 0, hInstance, 0);
  if (!hwnd) {
    UnregisterClass(szClassName, hInstance);
    return 1;
  }
  hMainWindow = hwnd;

  MSG msg;
  // GetMessage answers -1 only for a bad filter window, which this loop never
  // passes; the loop ends on the quit message alone.
  while (GetMessage(&msg, 0, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  hMainWindow = 0;
  UnregisterClass(szClassName, hInstance);
  // The program ends with the show: its picture list goes too, so that nothing
  // it made outlives it.
  if (BlockHandle) GlobalFree(BlockHandle);
  BlockHandle = 0;
  imageindex = 0;
  return (int)msg.wParam;
}

int WINMAIN(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
  (void)nCmdShow;
  hMainInstance = hInstance;
  if (hPrevInstance) return 1;

  char mode = lpCmdLine ? lpCmdLine[0] : 0;
  if (mode == '/' || mode == '-') mode = lpCmdLine[1];
  if (GetKeyState(VK_SHIFT) & 0x8000) mode = 'C';

  switch (mode) {
    case 's':
    case 'S':
      return RunSaver(hInstance);
    case 'c':
    case 'C':
      // The configuration dialog is not built yet: the mode ends at once with
      // 0, as it would after the dialog, and shows nothing.
      REGISTERDIALOGCLASSES(hInstance);
      return 0;
    default:
      // Nothing runs; the user learns how to run something.
      fprintf(stderr, "mirovane: %s; \"mirovane /s\" runs the show, \"mirovane /c\" the configuration, "
                      "\"mirovane --help\" tells more\n",
              mode ? "unknown mode" : "no mode given");
      return 1;
  }
}
