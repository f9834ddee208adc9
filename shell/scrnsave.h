// The program's start-up globals: its instance, the saver window and its name.
#pragma once

#include "platform/types.h"

extern HINSTANCE hMainInstance;
extern HWND hMainWindow;
extern char szAppName[40];
