// The one export of a format library. Every library is built from the same code;
// MIROVANE_FORMAT names the format it reads files without a magic as (TGA has none).
#include "formats/read_graphic_file.h"

#ifndef MIROVANE_FORMAT
#error "MIROVANE_FORMAT must name the library's format"
#endif

extern "C" __attribute__((visibility("default"))) HGLOBAL LIBRReadGraphicFile(LPSTR path) {
  return fmt::read_graphic_file(path, fmt::Format::MIROVANE_FORMAT);
}
