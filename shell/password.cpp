// Password protection: the gate the saver closes through, and the encoding: two
// guarded XOR passes over the upper-cased text, so that the stored form never
// holds a character that would break a profile line.
#include "shell/password.h"

#include <cstring>

#include "config/configfile.h"
#include "config/dlgsupport.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "shell/scrnsave.h"

// Applies one XOR step unless the result lands in the excluded set, in which case the character is
// left as it was. For example, value 0x2A on 'A' (0x41) gives 0x6B, which is kept, while value
// 0x41 on 'A' gives 0, which is at most 0x20, so 'A' stays.
void XORPROC(uint8_t value, uint8_t *character) {
  uint8_t d = (uint8_t)(value ^ *character);
  if (d <= 0x20 || d == '=' || d == '[' || d == ']' || (d >= 0x7F && d <= 0x90) || (d >= 0x93 && d <= 0x9F))
    return;
  *character = d;
}

// Encodes in place. Only the first 20 characters count, and a longer text is cut to 20 by the
// final copy. An empty text is left untouched.
void ENCRYPT(char *text) {
  uint8_t buffer[21];
  size_t n = strnlen(text, 20);
  if (n == 0) return;
  memcpy(buffer, text, n);
  buffer[n] = 0;
  AnsiUpper((LPSTR)buffer);

  // Forward pass: each character is XORed with the length, then with ENCRYPT_START for the first
  // character, or otherwise with its index and the already-encoded character before it. For "AB"
  // (n=2), 'A' becomes 0x41^2=0x43, then 0x43^0x2A=0x69.
  for (size_t i = 0; i < n; i++) {
    uint8_t ch = buffer[i];
    XORPROC((uint8_t)n, &ch);
    if (i == 0) {
      XORPROC(ENCRYPT_START, &ch);
    } else {
      XORPROC((uint8_t)i, &ch);
      XORPROC(buffer[i - 1], &ch);
    }
    buffer[i] = ch;
  }
  // A one-character text stays exactly as it was typed.
  if (n == 1) return;

  // Backward pass: the same steps from the last character down, chained to the already-encoded
  // character after it, so every character depends on both of its neighbours.
  for (size_t i = n; i-- > 0;) {
    uint8_t ch = buffer[i];
    XORPROC((uint8_t)n, &ch);
    if (i == n - 1) {
      XORPROC(ENCRYPT_START, &ch);
    } else {
      XORPROC((uint8_t)i, &ch);
      XORPROC(buffer[i + 1], &ch);
    }
    buffer[i] = ch;
  }
  memcpy(text, buffer, n + 1);
}

char szPassword[21] = "";

uint16_t passwordCountdown = 0;

#define IDD_OLDLABEL 200
#define IDD_PASSWORD 201
#define IDD_NEWPASSWORD 202
#define IDD_RETYPEPASSWORD 203
#define IDD_PASSWORDHELP 204
#define PASSWORD_TIMER 3

static void ReadStoredPassword(void) {
  // Re-read on each use, so a password written by the change dialog takes effect at the next check
  // without updating szPassword here.
  GetPrivateProfileString("ScreenSaver", "Password", "", szPassword, sizeof(szPassword), "CONTROL.INI");
}

// Runs a password dialog of the module with its procedure; the instance made
// for it is freed after. -1 when none could be made.
static int RunPasswordDialog(LPCSTR name, DLGPROC proc) {
  FARPROC lpProc = MakeProcInstance((FARPROC)proc, hMainInstance);
  if (!lpProc) return -1;
  int r = DialogBox(hMainInstance, name, hMainWindow, (DLGPROC)lpProc);
  FreeProcInstance(lpProc);
  return r;
}

LRESULT DLGGETPASSWORDPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SendDlgItemMessage(hDlg, IDD_PASSWORD, EM_LIMITTEXT, 20, 0);
      // One tick a second. Starting from 30, the countdown reaches 0 after 30 ticks and the 31st
      // tick cancels, so the dialog gives up after about 31 seconds.
      SetTimer(hDlg, PASSWORD_TIMER, 1000, 0);
      passwordCountdown = 30;
      return TRUE;
    case WM_CTLCOLOR:
      return (LRESULT)HandleCtlColour(hDlg, (HDC)wParam, lParam);
    case WM_TIMER:
      if (wParam == PASSWORD_TIMER) {
        if (passwordCountdown == 0)
          SendMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
        else
          passwordCountdown--;
      }
      return FALSE;
    case WM_COMMAND:
      if (wParam == IDOK) {
        char typed[21];
        GetDlgItemText(hDlg, IDD_PASSWORD, typed, sizeof(typed));
        // The stored text is encoded, so the typed one is encoded the same way before comparing.
        // lstrcmpi makes the match case-insensitive.
        ENCRYPT(typed);
        KillTimer(hDlg, PASSWORD_TIMER);
        if (lstrcmpi(typed, szPassword) == 0) {
          EndDialog(hDlg, 1);
        } else {
          DoMessage(hDlg, (LPSTR) "You have entered an incorrect password.");
          SetDlgItemText(hDlg, IDD_PASSWORD, "");
        }
        // The typed text is not kept once compared.
        memset(typed, 0, sizeof(typed));
        return TRUE;
      }
      if (wParam == IDCANCEL) {
        EndDialog(hDlg, 0);
        KillTimer(hDlg, PASSWORD_TIMER);
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

int DLGGETPASSWORD(void) {
  // The dialog's result passes straight through: 1 for a match, 0 for cancel or timeout, -1 when
  // the dialog could not be made.
  if (bPassword == 0) return 1;
  ReadStoredPassword();
  if (szPassword[0] == 0) return 1;
  return RunPasswordDialog("DLG_ENTERPASSWORD", DLGGETPASSWORDPROC);
}

LRESULT DLGSETPASSWORDPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  char first[21];
  char second[21];
  switch (message) {
    case WM_INITDIALOG:
      SendDlgItemMessage(hDlg, IDD_PASSWORD, EM_LIMITTEXT, 20, 0);
      SendDlgItemMessage(hDlg, IDD_NEWPASSWORD, EM_LIMITTEXT, 20, 0);
      SendDlgItemMessage(hDlg, IDD_RETYPEPASSWORD, EM_LIMITTEXT, 20, 0);
      // The old-password field and its label are only enabled when a password is stored, since
      // that is when the old password is checked.
      if (szPassword[0] != 0) {
        EnableWindow(GetDlgItem(hDlg, IDD_PASSWORD), TRUE);
        EnableWindow(GetDlgItem(hDlg, IDD_OLDLABEL), TRUE);
      }
      return TRUE;
    case WM_CTLCOLOR:
      return (LRESULT)HandleCtlColour(hDlg, (HDC)wParam, lParam);
    case WM_COMMAND:
      switch (wParam) {
        case IDOK: {
          BOOL done = FALSE;
          first[0] = second[0] = 0;
          if (szPassword[0] != 0) {
            GetDlgItemText(hDlg, IDD_PASSWORD, first, sizeof(first));
            ENCRYPT(first);
            if (lstrcmpi(first, szPassword) != 0) {
              DoMessage(hDlg, (LPSTR) "You have entered an incorrect old password.");
              SetDlgItemText(hDlg, IDD_PASSWORD, "");
              memset(first, 0, sizeof(first));
              // Returning without EndDialog keeps the dialog open for another try.
              return FALSE;
            }
          }
          GetDlgItemText(hDlg, IDD_NEWPASSWORD, first, sizeof(first));
          GetDlgItemText(hDlg, IDD_RETYPEPASSWORD, second, sizeof(second));
          // The two new entries are compared before encoding. A mismatch clears both fields and
          // leaves the dialog open.
          if (lstrcmpi(first, second) != 0) {
            DoMessage(hDlg, (LPSTR) "You have entered an incorrect new password.");
            SetDlgItemText(hDlg, IDD_NEWPASSWORD, "");
            SetDlgItemText(hDlg, IDD_RETYPEPASSWORD, "");
          } else {
            ENCRYPT(first);
            // An empty new password stays empty after ENCRYPT, so writing it removes protection:
            // DLGGETPASSWORD then finds nothing stored and returns 1.
            WritePrivateProfileString("ScreenSaver", "Password", first, "CONTROL.INI");
            EndDialog(hDlg, 1);
            done = TRUE;
          }
          // The typed texts are not kept once used.
          memset(first, 0, sizeof(first));
          memset(second, 0, sizeof(second));
          return done;
        }
        case IDCANCEL:
          DoHelp(hDlg, "Password");
          EndDialog(hDlg, 0);
          return TRUE;
        case IDD_PASSWORDHELP:
          DoHelp(hDlg, "Password");
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

int DLGSETPASSWORD(void) {
  ReadStoredPassword();
  return RunPasswordDialog("DLG_CHANGEPASSWORD", DLGSETPASSWORDPROC);
}
