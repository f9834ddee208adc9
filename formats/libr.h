// What a format library exports: the plain entry that reads a whole picture file
// into a packed DIB, and beside it an entry told which part of the picture the
// caller keeps, so that the library decodes no more than that.
#pragma once

#include "platform/types.h"

// The plain entry: the whole picture, or 0.
#define LIBR_ENTRY "LIBRReadGraphicFile"
typedef HGLOBAL (*LIBRREADGRAPHICFILE)(LPSTR path);

// The part of a picture a caller keeps. The library returns at least that part
// and may return more (a library that does not know `wHow` returns the whole
// picture), so the caller still cuts what it is given by its own rule. Other
// ways of keeping a picture (the whole of it scaled to fit wWidth x wHeight) are
// further values of `wHow`.
typedef struct tagLIBRPART {
  WORD wSize;    // sizeof(LIBRPART)
  WORD wHow;     // LIBR_KEEP_...
  WORD wWidth;   // the largest width kept
  WORD wHeight;  // the largest height kept
} LIBRPART;

// The lower-right part of at most wWidth x wHeight: columns are cut from the
// left side and rows from the top, as far as the picture is larger.
#define LIBR_KEEP_LOWERRIGHT 1

// The whole picture, to be scaled down to fit within wWidth x wHeight: a library
// that can decode it smaller does so, as far as one side stays at least as long
// as its bound, so that the fit made from it loses nothing. Any other returns it
// whole.
#define LIBR_KEEP_SCALED 2

#define LIBR_PART_ENTRY "LIBRReadGraphicPart"
typedef HGLOBAL (*LIBRREADGRAPHICPART)(LPSTR path, const LIBRPART *part);
