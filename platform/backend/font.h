// Font faces for the GDI: a face found by name through fontconfig, rasterised by
// SDL2_ttf at one pixel size without anti-aliasing, with its glyphs kept once
// rendered. The headless and the SDL backends share it; it needs no display.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat::backend {

// A glyph as a mask of ink pixels, placed relative to the pen position and the
// top of the text cell.
struct Glyph {
  int left = 0;     // column of the mask's first pixel, from the pen position
  int top = 0;      // row of the mask's first pixel, from the cell's top
  int width = 0;
  int height = 0;
  int advance = 0;  // where the pen goes next
  std::vector<uint8_t> ink;  // width * height bytes, 1 where the glyph has ink
};

struct FontRequest {
  std::string face;  // as the program names it; "" for the default face
  int height = 0;    // > 0: the cell height in pixels; < 0: the character (em) height
  bool bold = false;
  bool italic = false;
};

class FontFace {
 public:
  virtual ~FontFace() = default;
  // The cell: ascent rows above the baseline (the top row of the cell first),
  // descent rows below it; height = ascent + descent.
  int ascent = 0;
  int descent = 0;
  int height = 0;
  int em = 0;        // the character height without internal leading
  int line_gap = 0;  // what the face puts between lines beyond the cell
  std::string family;  // the face really used, as fontconfig names it
  // The glyph of a Unicode code point, rendered on first use. A code point the
  // face lacks shows the face's mark for a missing glyph.
  virtual const Glyph &glyph(uint32_t code) = 0;
  // Its advance alone, which needs no rendering.
  virtual int advance(uint32_t code) = 0;
};

// The face for a request, shared by every request that comes to the same face and
// size; nullptr when no face can be found or opened.
std::shared_ptr<FontFace> open_font(const FontRequest &request);

}  // namespace plat::backend
