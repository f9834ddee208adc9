// Password protection: the gate the saver closes through, and the encoding: two
// guarded XOR passes over the upper-cased text, so that the stored form never
// holds a character that would break a profile line.
#include "shell/password.h"

#include <cstring>

#include "config/configfile.h"
#include "platform/kernel/kernel.h"

void XORPROC(uint8_t value, uint8_t *character) {
  uint8_t d = (uint8_t)(value ^ *character);
  if (d <= 0x20 || d == '=' || d == '[' || d == ']' || (d >= 0x7F && d <= 0x90) || (d >= 0x93 && d <= 0x9F))
    return;
  *character = d;
}

void ENCRYPT(char *text) {
  uint8_t buffer[21];
  size_t n = strnlen(text, 20);
  if (n == 0) return;
  memcpy(buffer, text, n);
  buffer[n] = 0;
  AnsiUpper((LPSTR)buffer);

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

int DLGGETPASSWORD(void) {
  if (bPassword == 0) return 1;
  GetPrivateProfileString("ScreenSaver", "Password", "", szPassword, sizeof(szPassword), "CONTROL.INI");
  if (szPassword[0] == 0) return 1;
  // The enter-password dialog is not built yet. It counts as a dialog that
  // failed to open: the show goes on.
  return 0;
}
