// The saver window's default procedure: any key, button, wheel turn, mouse
// movement away from where the cursor was first seen, loss of activation, or a
// close asked for through the window manager (SC_CLOSE, which Alt+F4 also
// makes) becomes one close request, answered by the password gate with WM_CLOSE
// or WM_SAVERRESUME. Only the program's own end posts WM_CLOSE unasked.
#include "platform/user/user.h"
#include "shell/password.h"
#include "shell/scrnsave.h"

POINT ptLastCursor = {-1, -1};
int16_t bCheckingPassword = 0;

static void PostCloseRequest(HWND hwnd) { PostMessage(hwnd, WM_SAVERCLOSEREQ, 0, 0); }

LRESULT DEFSCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;

    case WM_ACTIVATE:
      if (wParam == 0 && bCheckingPassword == 0)
        PostCloseRequest(hwnd);
      else
        GetCursorPos(&ptLastCursor);
      break;

    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MOUSEWHEEL:
      if (bCheckingPassword == 0) PostCloseRequest(hwnd);
      break;

    case WM_SYSCOMMAND:
      // Closing is the password gate's to allow, never the default
      // procedure's. Alt+F4 has posted a request for its key already; one
      // request waiting is enough.
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        MSG pending;
        if (bCheckingPassword == 0 && !PeekMessage(&pending, hwnd, WM_SAVERCLOSEREQ, WM_SAVERCLOSEREQ, PM_NOREMOVE))
          PostCloseRequest(hwnd);
        return 0;
      }
      break;

    case WM_MOUSEMOVE: {
      if (bCheckingPassword == 1) break;
      SetCursor(0);
      POINT p;
      GetCursorPos(&p);
      if (ptLastCursor.x == -1 || ptLastCursor.y == -1) {
        ptLastCursor = p;
        break;
      }
      if (p.x != ptLastCursor.x || p.y != ptLastCursor.y) PostCloseRequest(hwnd);
      break;
    }

    case WM_SAVERCLOSEREQ: {
      if (bCheckingPassword == 1) break;
      bCheckingPassword = 1;
      int r = DLGGETPASSWORD();
      if (r == 1)
        PostMessage(hwnd, WM_CLOSE, 0, 0);
      else
        PostMessage(hwnd, WM_SAVERRESUME, 0, 0);
      bCheckingPassword = 0;
      // Input typed or clicked around the dialog must not raise a new request.
      MSG msg;
      while (PeekMessage(&msg, hwnd, WM_MOUSEMOVE, WM_MOUSEWHEEL, PM_REMOVE)) {
      }
      while (PeekMessage(&msg, hwnd, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
      }
      break;
    }
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}
