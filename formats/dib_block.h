// The packed DIB block a format library returns: made, locked, with its header
// and colour table written; the pixel rows are the reader's to fill.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace fmt {

// A colour as the DIB's table and pixels hold it: 0x00RRGGBB.
using Rgb = uint32_t;

inline uint32_t stride_of(uint32_t width, uint32_t bits) { return (width * bits + 31) / 32 * 4; }

// A new packed DIB of `bits` 1, 4, 8 or 24, locked: the header and the full table
// (2, 16 or 256 entries, from `table`) are written, the rows are not. *bits_out
// points at the first stored row (the picture's bottom row). Returns 0 when the
// block cannot be had.
HGLOBAL new_dib(uint32_t width, uint32_t height, uint32_t bits, const Rgb *table, BYTE **bits_out);

// Unlocks a block that new_dib made and hands it on.
HGLOBAL finish_dib(HGLOBAL mem);

// The part of a picture a reader keeps: its lower-right `width` x `height`; 0 for
// either keeps the whole side.
struct Keep {
  uint32_t width = 0;
  uint32_t height = 0;
  // The whole picture, decoded as small as the decoder can while it still covers
  // a fit within fit_width x fit_height (0: as large as it is).
  uint32_t fit_width = 0;
  uint32_t fit_height = 0;

  // The kept side of a picture side `side` long.
  static uint32_t side(uint32_t side, uint32_t most) { return most != 0 && most < side ? most : side; }
};

}  // namespace fmt
