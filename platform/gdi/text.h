// GDI fonts, text and lines: CreateFont and the stock system font, text output,
// DrawText's layout, text measures, pens and MoveTo/LineTo. Strings are bytes
// counted by the caller (-1: up to the NUL where Windows allows it); bytes are
// read as UTF-8 where they decode and as Windows-1252 where they do not.
// Glyphs are drawn solid, without anti-aliasing, in the DC's text colour.
#pragma once

#include "platform/types.h"

// Stock fonts (GetStockObject).
#define SYSTEM_FONT 13

// Font weights and the other CreateFont values the system passes (0 = default).
#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DEFAULT_PITCH 0
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_SWISS 0x20
#define LF_FACESIZE 32

// Pen styles beyond the stock ones of gdi.h (PS_SOLID, PS_NULL).
#define PS_INSIDEFRAME 6

// ExtTextOut options.
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

// DrawText formats.
#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_NOCLIP 0x0100
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800

typedef struct tagTEXTMETRIC {
  int tmHeight;            // ascent + descent
  int tmAscent;
  int tmDescent;
  int tmInternalLeading;   // tmHeight less the em height
  int tmExternalLeading;
  int tmAveCharWidth;      // the average width of the 52 letters, rounded
  int tmMaxCharWidth;
  int tmWeight;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
  int tmOverhang;
  int tmDigitizedAspectX;
  int tmDigitizedAspectY;
} TEXTMETRIC, *LPTEXTMETRIC;

// Fonts. A positive height is the cell height (ascent + descent) in pixels, a
// negative one the character height, 0 the default (that of the system font).
// "Helv", "MS Sans Serif", "System" and an empty face map to the installed
// sans-serif face; GetTextFace tells the face really used.
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                 BYTE strikeOut, BYTE charSet, BYTE outputPrecision, BYTE clipPrecision, BYTE quality,
                 BYTE pitchAndFamily, LPCSTR face);
int GetTextFace(HDC dc, int size, LPSTR face);  // bytes copied, NUL excluded
BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC metrics);
// Width of the text in the low word, height in the high word.
DWORD GetTextExtent(HDC dc, LPCSTR text, int count);

// Text output at (x, y), the top-left corner of the text's cell, in the text
// colour; OPAQUE background mode fills the cell with the background colour first.
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count);
// ETO_OPAQUE fills `rect` with the background colour first; ETO_CLIPPED keeps the
// text inside it. `widths`, the advance of each character, may be null.
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT *rect, LPCSTR text, UINT count, const int *widths);
// Lays the text out in the rectangle and draws it; returns the text's height.
// "&" underlines the next character and "&&" shows one "&" unless DT_NOPREFIX.
// DT_WORDBREAK breaks lines between words (a word wider than the rectangle is
// broken between characters); what passes the rectangle is cut off at its edges
// unless DT_NOCLIP. DT_CALCRECT draws nothing and sets the rectangle's right and
// bottom to what the text takes.
int DrawText(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);

// Lines. MoveTo returns the old current position (x in the low word). LineTo
// draws from the current position up to, not including, (x, y) with the pen.
HPEN CreatePen(int style, int width, COLORREF colour);
DWORD MoveTo(HDC dc, int x, int y);
BOOL LineTo(HDC dc, int x, int y);
