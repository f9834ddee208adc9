// What every dialog of the program shares: the background brush and the dialog
// fonts (made by whoever opens dialogs first, deleted with it), the colour
// answer to WM_CTLCOLOR, the font set into every control, centring, the message
// dialog and help.
#pragma once

#include <cstdint>

#include "platform/types.h"

extern HBRUSH backbrush;
extern HFONT controlfont;
extern HFONT smallcontrolfont;
extern char ControlFontName[5];
// The text the message dialog shows (or, for the edit dialog, its picture); 0
// when none is shown.
extern LPSTR messagehook;

// Makes the brush and the two fonts where their handles are 0 (the fonts only
// when ControlFontName is not empty), and deletes them again.
void MakeDialogObjects(void);
void DeleteDialogObjects(void);

HBRUSH HandleCtlColour(HWND hDlg, HDC hdc, LPARAM lParam);
void SetAllFontControls(HWND hParent, HFONT hFont, uint16_t extra);
// The font travels above the low word of lParam, the extra value in it.
BOOL FONTENUMPROC(HWND hChild, LPARAM lParam);
void CentreWindow(HWND hwnd);
void DoMessage(HWND hOwner, LPSTR text);
LRESULT MESSAGEDLGPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// The buffer holds at least 144 characters.
void MakeHelpPathName(LPSTR buffer);
void DoHelp(HWND hwnd, LPCSTR key);
void SetHelpSize(HWND hwnd);
