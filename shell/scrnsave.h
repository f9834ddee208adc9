// The saver shell: start-up and the run modes, the saver window's procedure and
// its default procedure that watches the user's input.
#pragma once

#include "platform/types.h"

// The saver's private messages: input was seen (pause and ask for the
// password), and the password was refused (go on showing).
#define WM_SAVERCLOSEREQ (0x0400 + 200)
#define WM_SAVERRESUME (0x0400 + 201)

extern HINSTANCE hMainInstance;
extern HWND hMainWindow;
extern char szAppName[40];

// The input watch's state: the cursor position moves are compared with
// ((-1, -1) until one is recorded), and 1 while a close request is handled.
extern POINT ptLastCursor;
extern int16_t bCheckingPassword;

int WINMAIN(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
BOOL REGISTERDIALOGCLASSES(HINSTANCE hInstance);
LRESULT SCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DEFSCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
