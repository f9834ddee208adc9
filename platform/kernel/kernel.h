// KERNEL: global memory, module resources, libraries, profile files, the Windows
// directory, Windows-1252 text helpers, version. The 15-bit generator and the
// clock behind time() are in platform/kernel/crt.h.
#pragma once

#include "platform/types.h"

// Global memory.
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_SHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags);
LPVOID GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);
HGLOBAL GlobalFree(HGLOBAL mem);
DWORD GlobalSize(HGLOBAL mem);

// Resources of the program.
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_RCDATA MAKEINTRESOURCE(10)

HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HINSTANCE instance, HRSRC res);
LPVOID LockResource(HGLOBAL res);
#define UnlockResource(res) GlobalUnlock(res)
BOOL FreeResource(HGLOBAL res);
DWORD SizeofResource(HINSTANCE instance, HRSRC res);

// Libraries.
typedef void (*FARPROC)();
HINSTANCE LoadLibrary(LPCSTR fileName);
FARPROC GetProcAddress(HINSTANCE module, LPCSTR procName);
void FreeLibrary(HINSTANCE module);
int GetModuleFileName(HINSTANCE module, LPSTR fileName, int size);
DWORD GetVersion();

// Free memory in bytes (flags ignored); at most 0xFFFFFFFF.
DWORD GetFreeSpace(UINT flags);
// Free share, in percent, of the GDI or USER object tables, or the lower of both.
#define GFSR_SYSTEMRESOURCES 0x0000
#define GFSR_GDIRESOURCES 0x0001
#define GFSR_USERRESOURCES 0x0002
UINT GetFreeSystemResources(UINT which);

// Milliseconds since the layer started, on the layer's clock; wraps after 49 days.
DWORD GetTickCount();

// Profile files.
int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR returned, int size,
                            LPCSTR fileName);
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
UINT GetWindowsDirectory(LPSTR buffer, UINT size);

// Text.
LPSTR AnsiUpper(LPSTR text);
LPSTR AnsiLower(LPSTR text);
int lstrcmpi(LPCSTR a, LPCSTR b);
