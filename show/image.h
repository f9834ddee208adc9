// Picture preparation: reading a picture through its format library, cutting it
// to the window, reducing its colours, placing it and capturing its palette; and
// drawing a prepared picture in one step.
#pragma once

#include <cstdint>

#include "platform/gdi/dibtypes.h"
#include "platform/types.h"
#include "show/status.h"

// Placement codes, bits 0 to 3 of an entry's flags.
#define PLACE_RANDOM 0
#define PLACE_CENTRE 1
#define PLACE_UPPERLEFT 2
#define PLACE_LOWERLEFT 3
#define PLACE_UPPERRIGHT 4
#define PLACE_LOWERRIGHT 5
#define PLACE_FOLLOWING 6

// The name of the entry point every format library exports.
#define LIBR_ENTRY "LIBRReadGraphicFile"
typedef HGLOBAL (*LIBRREADGRAPHICFILE)(LPSTR path);

uint16_t GetImage(HWND hwnd, STATUS *s);
HGLOBAL LoadImage(const char *fileName);
void DrawImage(STATUS *s);
void SetPaletteIndexNumbers(LPBITMAPINFOHEADER header);
