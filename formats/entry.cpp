// The exports of a format library. Every library is built from the same code;
// MIROVANE_FORMAT names the format it reads files without a magic as (TGA has none).
#include "formats/libr.h"
#include "formats/read_graphic_file.h"

#ifndef MIROVANE_FORMAT
#error "MIROVANE_FORMAT must name the library's format"
#endif

extern "C" __attribute__((visibility("default"))) HGLOBAL LIBRReadGraphicFile(LPSTR path) {
  return fmt::read_graphic_file(path, fmt::Format::MIROVANE_FORMAT);
}

// A request this library does not know keeps the whole picture.
extern "C" __attribute__((visibility("default"))) HGLOBAL LIBRReadGraphicPart(LPSTR path, const LIBRPART *part) {
  fmt::Keep keep;
  if (part && part->wSize >= sizeof(LIBRPART) && part->wHow == LIBR_KEEP_LOWERRIGHT) {
    keep.width = part->wWidth;
    keep.height = part->wHeight;
  }
  if (part && part->wSize >= sizeof(LIBRPART) && part->wHow == LIBR_KEEP_SCALED) {
    keep.fit_width = part->wWidth;
    keep.fit_height = part->wHeight;
  }
  return fmt::read_graphic_file(path, fmt::Format::MIROVANE_FORMAT, keep);
}
