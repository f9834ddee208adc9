// Password protection: the gate the saver closes through, and the shared
// encoding of CONTROL.INI passwords.
#pragma once

#include <cstdint>

#include "platform/types.h"

// The start value of both encoding passes, shared with every program that stores
// its password in CONTROL.INI the same way.
#define ENCRYPT_START 0x2A

void XORPROC(uint8_t value, uint8_t *character);
void ENCRYPT(char *text);

// The encoded password as last read from CONTROL.INI; empty when none is stored.
extern char szPassword[21];

// The seconds left before the enter-password dialog cancels itself.
extern uint16_t passwordCountdown;

// 1 when the saver may close: protection is off, no password is stored, or the
// right password was typed. Anything else keeps the show going.
int DLGGETPASSWORD(void);
// The change-password dialog: 1 when a new password was stored, 0 when cancelled.
int DLGSETPASSWORD(void);
LRESULT DLGGETPASSWORDPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DLGSETPASSWORDPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
