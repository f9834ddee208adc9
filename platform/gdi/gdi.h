// GDI: the display, device contexts, bitmaps, palettes, pens and brushes, drawing.
#pragma once

#include "platform/gdi/dibtypes.h"
#include "platform/types.h"

// GetDeviceCaps indices.
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define RC_PALETTE 0x0100

HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
int GetDeviceCaps(HDC dc, int index);
