// Windows Help. The viewer is not built yet; every call reports that nothing
// was opened.
#include "platform/winhelp/winhelp.h"

BOOL WinHelp(HWND, LPCSTR, UINT, uintptr_t) { return FALSE; }
