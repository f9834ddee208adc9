// Font faces: fontconfig finds the file, SDL2_ttf renders each glyph once, solid
// (one bit of ink per pixel) with monochrome hinting, and the glyph is kept for
// every later use of the same face and size.
#include "platform/backend/font.h"

#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>

namespace plat::backend {
namespace {

// Sizes beyond this are refused rather than rendered into huge glyphs.
constexpr int kMaxPixels = 400;

// The libraries, alive while any face is: faces hold them, so that TTF_Quit never
// runs before the last TTF_CloseFont, whatever order the program ends in.
struct Libraries {
  FcConfig *config = nullptr;
  bool ttf = false;
  Libraries() {
    ttf = TTF_Init() == 0;
    config = FcInitLoadConfigAndFonts();
  }
  ~Libraries() {
    if (config) FcConfigDestroy(config);
    if (ttf) TTF_Quit();
  }
};

std::shared_ptr<Libraries> libraries() {
  static std::shared_ptr<Libraries> libs = std::make_shared<Libraries>();
  return libs;
}

// What fontconfig found for a face name, weight and slant.
struct Match {
  std::string file;
  int index = 0;
  std::string family;
  bool embolden = false;  // the file is not bold: SDL2_ttf makes it so
  bool slant = false;     // the file is upright: SDL2_ttf slants it
};

std::string lower(std::string s) {
  for (char &c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The names of the classic proportional faces, and no name at all, mean the one
// sans-serif face the program ships with; any other name is asked for as it
// stands, falling back to the same face.
bool is_default_face(const std::string &name) {
  const std::string n = lower(name);
  return n.empty() || n == "helv" || n == "ms sans serif" || n == "system" || n == "helvetica" || n == "arial";
}

bool find_face(Libraries &libs, const FontRequest &request, Match *out) {
  if (!libs.config) return false;
  FcPattern *pattern = FcPatternCreate();
  if (!pattern) return false;
  if (!is_default_face(request.face))
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(request.face.c_str()));
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>("DejaVu Sans"));
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>("sans-serif"));
  FcPatternAddInteger(pattern, FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(libs.config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern *match = FcFontMatch(libs.config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8 *file = nullptr;
  FcChar8 *family = nullptr;
  int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
  if (found) {
    out->file = reinterpret_cast<const char *>(file);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &out->index) != FcResultMatch) out->index = 0;
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family)
      out->family = reinterpret_cast<const char *>(family);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    out->embolden = request.bold && weight < FC_WEIGHT_DEMIBOLD;
    out->slant = request.italic && slant == FC_SLANT_ROMAN;
  }
  FcPatternDestroy(match);
  return found;
}

class TtfFace final : public FontFace {
 public:
  TtfFace(std::shared_ptr<Libraries> libs, TTF_Font *font) : libs_(std::move(libs)), font_(font) {}
  ~TtfFace() override { TTF_CloseFont(font_); }

  const Glyph &glyph(uint32_t code) override {
    auto it = glyphs_.find(code);
    if (it != glyphs_.end()) return it->second;
    return glyphs_.emplace(code, render(code)).first->second;
  }

  int advance(uint32_t code) override {
    auto it = advances_.find(code);
    if (it != advances_.end()) return it->second;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    if (TTF_GlyphMetrics32(font_, shown(code), &minx, &maxx, &miny, &maxy, &adv) != 0) adv = 0;
    advances_.emplace(code, adv);
    return adv;
  }

  // Sets the size and takes the cell from what the face's glyphs cover: with
  // hinting a descender can reach below the face's own descent. The metrics
  // tell without rendering anything.
  bool set_size(int points) {
    if (TTF_SetFontSize(font_, points) != 0) return false;
    glyphs_.clear();
    advances_.clear();
    pad_ = 0;
    const int ascent_rows = TTF_FontAscent(font_);
    int bottom = TTF_FontHeight(font_);
    for (uint32_t c = 0x20; c <= 0xFF; ++c) {
      if (c == 0x7F) c = 0xA0;
      int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
      if (TTF_GlyphMetrics32(font_, c, &minx, &maxx, &miny, &maxy, &adv) == 0)
        bottom = std::max(bottom, ascent_rows - miny);
    }
    ascent = ascent_rows;
    descent = bottom - ascent_rows;
    height = bottom;
    em = points;
    line_gap = std::max(0, TTF_FontLineSkip(font_) - TTF_FontHeight(font_));
    return true;
  }

  // Adds empty rows above the cell, so that the cell is `rows` high.
  void pad_to(int rows) {
    const int extra = rows - height;
    if (extra <= 0) return;
    pad_ = extra;
    for (auto &[code, g] : glyphs_) g.top += extra;
    ascent += extra;
    height += extra;
  }

 private:
  // A soft hyphen is shown, as a short dash, the way Windows' own fonts show it.
  static uint32_t shown(uint32_t code) { return code == 0xAD ? '-' : code; }

  Glyph render(uint32_t code) {
    code = shown(code);
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font_, code, &minx, &maxx, &miny, &maxy, &advance) != 0) return g;
    g.advance = advance;
    SDL_Surface *s = TTF_RenderGlyph32_Solid(font_, code, SDL_Color{255, 255, 255, 255});
    if (!s) return g;
    // The surface starts at the pen position, or at the glyph's left edge when that
    // lies left of the pen; its top row is the top of the cell.
    int origin = std::min(0, minx);
    if (s->w != std::max(advance, maxx) - origin) origin = 0;
    // Ink below the cell is cut off, so that nothing is drawn outside the cell.
    const int rows = std::min(s->h, height - pad_);
    int x0 = s->w, x1 = -1, y0 = rows, y1 = -1;
    const auto *px = static_cast<const uint8_t *>(s->pixels);
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < s->w; ++x)
        if (px[y * s->pitch + x]) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
    if (x1 >= 0) {
      g.left = x0 + origin;
      g.top = y0 + pad_;
      g.width = x1 - x0 + 1;
      g.height = y1 - y0 + 1;
      g.ink.resize(static_cast<size_t>(g.width) * g.height);
      for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) g.ink[y * g.width + x] = px[(y0 + y) * s->pitch + x0 + x] ? 1 : 0;
    }
    SDL_FreeSurface(s);
    return g;
  }

  std::shared_ptr<Libraries> libs_;
  TTF_Font *font_;
  int pad_ = 0;
  std::unordered_map<uint32_t, Glyph> glyphs_;
  std::unordered_map<uint32_t, int> advances_;
};

// Faces by file, face index, requested height and synthesised style.
using FaceKey = std::tuple<std::string, int, int, bool, bool>;

std::map<FaceKey, std::shared_ptr<FontFace>> &faces() {
  static std::map<FaceKey, std::shared_ptr<FontFace>> f;
  return f;
}

std::shared_ptr<TtfFace> make_face(const std::shared_ptr<Libraries> &libs, const Match &m, int request) {
  const int points_start = request < 0 ? -request : std::max(1, request * 7 / 8);
  TTF_Font *font = TTF_OpenFontIndex(m.file.c_str(), points_start, m.index);
  if (!font) return nullptr;
  TTF_SetFontHinting(font, TTF_HINTING_MONO);
  TTF_SetFontKerning(font, 0);
  TTF_SetFontStyle(font, (m.embolden ? TTF_STYLE_BOLD : 0) | (m.slant ? TTF_STYLE_ITALIC : 0));
  auto face = std::make_shared<TtfFace>(libs, font);
  face->family = m.family;
  if (request < 0) return face->set_size(points_start) ? face : nullptr;
  // The largest size whose cell fits the requested height; the rows left over go
  // above the cell, as internal leading.
  int points = points_start;
  while (points < kMaxPixels) {
    if (TTF_SetFontSize(font, points + 1) != 0 || TTF_FontHeight(font) > request) break;
    ++points;
  }
  for (; points > 1; --points) {
    if (!face->set_size(points)) return nullptr;
    if (face->height <= request) break;
  }
  if (points == 1 && !face->set_size(1)) return nullptr;
  face->pad_to(request);
  return face;
}

}  // namespace

std::shared_ptr<FontFace> open_font(const FontRequest &request) {
  const int pixels = request.height;
  if (pixels == 0 || pixels > kMaxPixels || pixels < -kMaxPixels) return nullptr;
  auto libs = libraries();
  if (!libs->ttf) return nullptr;
  Match m;
  if (!find_face(*libs, request, &m)) return nullptr;
  FaceKey key{m.file, m.index, pixels, m.embolden, m.slant};
  auto &cache = faces();
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  auto face = make_face(libs, m, pixels);
  if (!face) return nullptr;
  // Faces no font uses any more go when the cache grows, so that a program that
  // asks for many sizes does not keep them all.
  if (cache.size() >= 32)
    for (auto i = cache.begin(); i != cache.end();) i = i->second.use_count() == 1 ? cache.erase(i) : std::next(i);
  cache.emplace(key, face);
  return face;
}

}  // namespace plat::backend
