// A format library of the older kind: it exports only the plain entry and always
// reads the whole picture, so the program must cut it itself.
#include "formats/read_graphic_file.h"

extern "C" __attribute__((visibility("default"))) HGLOBAL LIBRReadGraphicFile(LPSTR path) {
  return fmt::read_graphic_file(path, fmt::Format::Bmp);
}
