// Basic types of the Windows-style API that the platform layer offers the system.
// Handles are opaque pointer types, one per kind, whose value is a small number
// (a table index with a generation) owned by the layer; they are never dereferenced.
#pragma once

#include <cstddef>
#include <cstdint>

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef unsigned int UINT;
typedef int BOOL;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef void *LPVOID;
typedef BYTE *LPBYTE;
typedef WORD *LPWORD;
typedef DWORD *LPDWORD;
typedef LONG *LPLONG;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef DWORD COLORREF;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

#define MIRO_DECLARE_HANDLE(name) \
  struct name##_tag;              \
  typedef struct name##_tag *name

typedef void *HANDLE;
MIRO_DECLARE_HANDLE(HGLOBAL);
MIRO_DECLARE_HANDLE(HINSTANCE);
MIRO_DECLARE_HANDLE(HRSRC);
MIRO_DECLARE_HANDLE(HWND);
MIRO_DECLARE_HANDLE(HDC);
MIRO_DECLARE_HANDLE(HBITMAP);
MIRO_DECLARE_HANDLE(HPALETTE);
MIRO_DECLARE_HANDLE(HBRUSH);
MIRO_DECLARE_HANDLE(HPEN);
MIRO_DECLARE_HANDLE(HFONT);
MIRO_DECLARE_HANDLE(HICON);
MIRO_DECLARE_HANDLE(HCURSOR);
MIRO_DECLARE_HANDLE(HMENU);
typedef void *HGDIOBJ;
typedef HINSTANCE HMODULE;
typedef HGLOBAL HLOCAL;

#define LOBYTE(w) ((BYTE)((w) & 0xFF))
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xFF))
#define LOWORD(l) ((WORD)((DWORD)(l) & 0xFFFF))
#define HIWORD(l) ((WORD)(((DWORD)(l) >> 16) & 0xFFFF))
#define MAKELONG(lo, hi) ((LONG)(((WORD)(lo)) | (((DWORD)((WORD)(hi))) << 16)))
#define MAKELPARAM(lo, hi) ((LPARAM)MAKELONG(lo, hi))
#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)((WORD)(i)))
#define IS_INTRESOURCE(p) ((((uintptr_t)(p)) >> 16) == 0)

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))

typedef struct tagPOINT {
  int x;
  int y;
} POINT, *LPPOINT;

typedef struct tagRECT {
  int left;
  int top;
  int right;
  int bottom;
} RECT, *LPRECT;

#define MAX_PATH 260
