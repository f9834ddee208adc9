// Start-up and run modes.
#include "shell/scrnsave.h"

HINSTANCE hMainInstance = 0;
HWND hMainWindow = 0;
char szAppName[40] = "Screen Saver.Mirovane";
