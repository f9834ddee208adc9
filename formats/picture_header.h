// What a picture file says about itself before any pixel is decoded: its format
// from the magic bytes, its size, and how many colours its table announces. The
// format libraries refuse a file here, before the decoder allocates anything.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fmt {

enum class Format { Unknown, Bmp, Gif, Pcx, Png, Jpg, Tif, Tga, Webp };

// Largest side and largest picture that a library will decode.
constexpr uint32_t kMaxSide = 65535;
constexpr uint64_t kMaxPixels = 120000000;

struct PictureHeader {
  Format format = Format::Unknown;
  uint32_t width = 0;
  uint32_t height = 0;
  // Entries of the colour table that the file announces for an indexed picture
  // where the decoder's own palette may be larger (GIF, PCX, low-depth grey PNG);
  // 0 when the decoder's palette is to be taken as it is.
  uint32_t colours = 0;
  // The decoder widens the file's grey levels to 256 (PNG of 1, 2 or 4 bits), so
  // its indices are packed into a table of the levels in use.
  bool grey_levels = false;
  // The file holds an indexed or grey picture of at most 256 levels that the
  // decoder hands over as true colour (TIFF); its colours are collected again.
  bool indexed_source = false;
  // A width to hand the decoder in place of the file's (PCX planar rows, see
  // there); the picture is cut back to `width`. 0: the file's own.
  uint32_t decode_width = 0;
  // The rows are stored right to left (TGA), which the decoder does not take: it
  // is handed them as stored left to right and the picture is mirrored after.
  bool mirrored = false;
  // How the decoded picture is still to be turned or mirrored to show as a viewer
  // shows it, numbered as EXIF orientations (1: as it is). PNG and WebP decoders
  // ignore their files' EXIF orientation; the TIFF decoder flips but does not
  // turn, which leaves 5 (mirrored along the main diagonal) or 7 (along the
  // other one).
  int orientation = 1;
  // A PNG of 8-bit RGB or RGBA rows, not interlaced, without a transparent
  // colour: read by libpng straight into the DIB.
  bool plain_png = false;
};

// True when the size is one the libraries decode: not empty, no side above
// kMaxSide, no more than kMaxPixels.
bool size_acceptable(uint64_t width, uint64_t height);

// The orientation (1 to 8) that an EXIF block names: `data` holds its TIFF
// structure ("II" or "MM" first), `size` bytes, optionally after "Exif\0\0". 1
// when it names none or a value outside 1 to 8.
int exif_orientation(const uint8_t *data, size_t size);

// Where pixel (x, y) of a picture as shown lies in the picture as stored (`w` x
// `h`) under EXIF orientation `orientation`.
void stored_at(int orientation, uint32_t w, uint32_t h, uint32_t x, uint32_t y, uint32_t &sx, uint32_t &sy);

// Reads the header of the picture file held in `data` (`file_size` bytes) and
// checks it. Formats with a magic are recognised by it; a file without one is read as
// `fallback` (TGA has no magic). Returns false for a file that is damaged,
// truncated where that can be told cheaply, of an unknown format or too large.
// Allocates nothing.
bool read_picture_header(const uint8_t *data, uint64_t file_size, Format fallback, PictureHeader &out);

}  // namespace fmt
