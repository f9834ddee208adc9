// Plain BMP files, whose rows already lie as a DIB's (uncompressed, bottom-up, 1,
// 4, 8 or 24 bits, a full colour table): read from the file straight into the
// DIB block, only the rows and columns kept.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/dib_block.h"

namespace fmt {

struct PlainBmp {
  uint32_t width = 0, height = 0, bits = 0;
  uint64_t offbits = 0;  // where the rows start in the file
  Rgb table[256] = {};   // 2, 16 or 256 entries for 1, 4 and 8 bits
};

// True when the file that starts with `head` (`n` bytes of it; the whole file is
// `file_size` bytes) is a plain BMP whose rows all lie inside the file. Any other
// file, damaged or not, is left to the general reader.
bool plain_bmp(const uint8_t *head, size_t n, uint64_t file_size, PlainBmp &out);

// Reads the `keep` part of such a file from the open descriptor `fd` into a DIB.
// Returns 0 when the rows cannot be read whole or the block cannot be had.
HGLOBAL read_plain_bmp(int fd, const PlainBmp &bmp, Keep keep);

}  // namespace fmt
