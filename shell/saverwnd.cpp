// The saver window's procedure: it starts the show at creation, runs one step of
// the phase driver per fast tick, counts the display time down once a second
// while a picture waits, freezes while the password is asked for, and closes the
// running effect when the window goes. Every message then goes on to the input
// watch.
#include <cstring>

#include "config/configfile.h"
#include "config/dlgsupport.h"
#include "effects/effect.h"
#include "platform/user/user.h"
#include "shell/scrnsave.h"
#include "show/imagelist.h"
#include "show/status.h"

static void StartShowTimers(HWND hwnd) {
  SetTimer(hwnd, 1, 1, 0);
  SetTimer(hwnd, 2, 1000, 0);
}

static void StopShowTimers(HWND hwnd) {
  KillTimer(hwnd, 2);
  KillTimer(hwnd, 1);
}

LRESULT SCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      LoadConfig();
      // The show of an empty list is a black screen; the user is told why.
      ReportEmptyList();
      previous_left = (int16_t)(GetSystemMetrics(SM_CXSCREEN) / 2);
      previous_top = (int16_t)(GetSystemMetrics(SM_CYSCREEN) / 2);
      StartShowTimers(hwnd);
      memset(&status, 0, sizeof(status));
      currentimage = 0;
      currenteffect = -1;
      MakeDialogObjects();
      break;

    case WM_DESTROY:
      DeleteDialogObjects();
      StopShowTimers(hwnd);
      // A row outside the table has no Close to call (the driver never ran
      // anything for it either).
      if (status.phase != 0 && currenteffect != -1 && status.effectIndex < GetMaxEffect())
        effect[status.effectIndex].Close(&status);
      DestroyStatus(&status);
      break;

    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      break;
    }

    case WM_TIMER:
      if (wParam == 1) {
        HDC hdc = GetDC(hwnd);
        // Without a DC there is nothing to draw on; the tick is skipped.
        if (hdc) {
          HandleOnceCell(hwnd, hdc);
          ReleaseDC(hwnd, hdc);
        }
      }
      if (wParam == 2 && status.seconds > 0 && status.phase == PHASE_WAIT) status.seconds--;
      break;

    case WM_SAVERCLOSEREQ:
      StopShowTimers(hwnd);
      break;

    case WM_SAVERRESUME:
    case WM_CLOSE:
      StartShowTimers(hwnd);
      break;
  }
  return DEFSCREENSAVERPROC(hwnd, message, wParam, lParam);
}
