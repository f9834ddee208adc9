// The About box: the application line, the copyright notice, free memory and
// resources, the display's colours and the unicorn in the lower-left corner.
#pragma once

#include <cstdint>

#include "platform/types.h"

// Which optional parts of the About box to show.
#define ABOUT_COLOURS 0x0001
#define ABOUT_MEMORY 0x0010
#define ABOUT_CENTRE 0x0020

// The version text, formatted from its pieces: "Mirovane (16 bit) 1.0e".
#define ABOUT_VERSIONFORMAT "%s %u.%u%c"
#define ABOUT_APPLICATION "Mirovane (16 bit)"
#define ABOUT_VERSIONMAJOR 1
#define ABOUT_VERSIONMINOR 0
#define ABOUT_VERSIONLETTER 'e'
// The copyright notice (Windows-1252: 0xA9 is the copyright sign).
#define ABOUT_COPYRIGHT "Copyright \xA9 2026 The Mirovane developers"

extern LPSTR lpapplication;
extern LPSTR lpcopyright;
extern uint16_t wflags;
extern HBRUSH aboutbrush;

int DoAboutBox(HWND hOwner, LPSTR application, LPSTR copyright, uint16_t flags);
LRESULT ABOUTDLGPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
LPSTR formatlong(uint32_t value);
int GetDeviceBits(HWND hwnd);
int GetBitmapDimensions(LPCSTR name, uint16_t *width, uint16_t *height, uint16_t *bits);
void DrawImage(HDC hdc, int x, int y, HGLOBAL hResource, DWORD rop);
HBRUSH HandleAbutCtlColour(HWND hDlg, HDC hdc, LPARAM lParam, HBRUSH hBrush, COLORREF text, COLORREF back);
