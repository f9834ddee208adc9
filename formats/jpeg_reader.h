// JPEG pictures decoded by libjpeg straight into the DIB block: BGR rows written
// bottom-up, only the kept part of the picture decoded, the EXIF orientation
// applied and CMYK or YCCK pictures turned into RGB.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/dib_block.h"
#include "formats/picture_header.h"

namespace fmt {

// Decodes the JPEG in `data` (`size` bytes, already walked by read_picture_header
// into `hdr`) into a 24-bit DIB of its `keep` part, as a viewer shows it. Returns
// `keep` may instead ask for the whole picture scaled down towards a fit. Returns
// 0 for a file the decoder refuses or that ends early, silently.
HGLOBAL read_jpeg(const uint8_t *data, size_t size, const PictureHeader &hdr, Keep keep);

}  // namespace fmt
