// The body of every format library's entry point: reads a picture file into a
// packed DIB in a movable global block, or returns 0.
#pragma once

#include "formats/dib_block.h"
#include "formats/picture_header.h"
#include "platform/types.h"

namespace fmt {

// Reads `path` into a DIB of its `keep` part. A file with a recognised magic is
// read as that format; any other as `own`, the format the library is named for.
// Returns the DIB's handle, or 0 for a missing, unreadable, damaged or too large
// file, silently.
HGLOBAL read_graphic_file(const char *path, Format own, Keep keep = Keep());

}  // namespace fmt
