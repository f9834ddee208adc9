// Windows Help: the calls with which a program opens its help file at a keyword,
// places the help window and closes it again.
#pragma once

#include "platform/types.h"

#define HELP_QUIT 0x0002
#define HELP_KEY 0x0101
#define HELP_SETWINPOS 0x0203

typedef struct tagHELPWININFO {
  int wStructSize;
  int x;
  int y;
  int dx;
  int dy;
  int wMax;
  char rgchMember[2];
} HELPWININFO, *LPHELPWININFO;

// `data` is the keyword or the HELPWININFO record by address, so it holds a
// pointer here. The help viewer is not part of the layer yet: no help window
// opens, and the call reports that with FALSE.
BOOL WinHelp(HWND window, LPCSTR helpFile, UINT command, uintptr_t data);
