// Plain PNG pictures (8-bit RGB or RGBA rows, not interlaced, no transparent
// colour) decoded by libpng straight into the DIB block, only the rows and
// columns kept; transparency is composed over black.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/dib_block.h"
#include "formats/picture_header.h"

namespace fmt {

// Decodes the PNG in `data` (`size` bytes, walked by read_picture_header into
// `hdr`, which found it plain) into a 24-bit DIB of its `keep` part. Returns 0 for
// a file the decoder refuses, silently.
HGLOBAL read_png(const uint8_t *data, size_t size, const PictureHeader &hdr, Keep keep);

}  // namespace fmt
