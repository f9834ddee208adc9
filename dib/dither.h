// Colour reduction by 8 x 8 ordered dither (to the eight-colour 4-bit picture of a
// 16-colour display, and to the orthogonal 256-colour palette), and the widening
// of 1- and 4-bit pictures to 8 bits.
#pragma once

#include "platform/types.h"

// The 8 x 8 Bayer index matrix: pixel x of stored row y uses entry
// 8 * (x mod 8) + (y mod 8), with the threshold 4 * entry.
extern const BYTE bayerPattern[64];

// A new 4-bit DIB of the 8- or 24-bit DIB `dib`, drawn with eight colours
// (bit 1 red, bit 2 green, bit 4 blue). 0 on failure; the source is unchanged.
HGLOBAL DitherImage16(HGLOBAL dib);

// A new 8-bit DIB of the 24-bit DIB `dib` on the orthogonal palette. 0 on
// failure; the source is unchanged.
HGLOBAL DitherImage256(HGLOBAL dib);

// Builds the orthogonal palette (8 red x 8 green x 4 blue levels) in the module's
// triple table, copies it to `destination` (768 bytes) when one is given, and
// returns the module's table.
BYTE *GetOrthoPalette(BYTE *destination);

// A new 8-bit DIB with the pixels and colours of the 1- or 4-bit DIB `dib`;
// 0 for deeper sources and on failure.
HGLOBAL Promote256(HGLOBAL dib);
