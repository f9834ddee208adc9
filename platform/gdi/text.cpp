// Text output: TextOut, ExtTextOut and DrawText's layout of lines, alignment,
// word breaks and "&" prefixes. Glyph ink is set to the DC's text colour, as the
// DC shows that colour; the background, when drawn, in its background colour.
#include <algorithm>
#include <cstring>

#include "platform/gdi/internal.h"

namespace plat::gdi {
namespace {

using backend::FontFace;
using backend::Glyph;

// The row of the underline and of the strike-out line, from the cell's top.
int underline_row(const FontFace &face) { return std::min(face.ascent + 1, face.height - 1); }
int strikeout_row(const FontFace &face) { return face.ascent - std::max(1, face.em * 3 / 10); }

// One run of text on one line, with the cell's top-left corner at (x, y).
struct Run {
  const uint32_t *codes = nullptr;
  size_t count = 0;
  const int *advances = nullptr;  // each character's advance; null: the glyphs' own
  long long underlined = -1;     // a character drawn underlined ("&" prefix), or -1
};

void draw_glyph(Surface &s, const Glyph &g, long long left, long long top, const RECT &clip, uint32_t pixel) {
  const long long x0 = std::max<long long>(left, clip.left), x1 = std::min<long long>(left + g.width, clip.right);
  const long long y0 = std::max<long long>(top, clip.top), y1 = std::min<long long>(top + g.height, clip.bottom);
  for (long long y = y0; y < y1; ++y) {
    const uint8_t *ink = &g.ink[static_cast<size_t>((y - top) * g.width)];
    for (long long x = x0; x < x1; ++x)
      if (ink[x - left]) s.set_pixel(static_cast<int>(x), static_cast<int>(y), pixel);
  }
}

// Draws the run's glyphs (and its lines, for an underlined or struck-out font)
// inside `clip` (surface pixels); returns the run's width.
long long draw_run(Dc &dc, const GdiObj &font, FontFace &face, long long x, long long y, const Run &run,
                   const RECT &clip) {
  Surface &s = *dc.surface;
  const uint32_t pixel = colour_pixel(dc, dc.state.text_colour);
  const Rop line = solid_rop(dc, dc.state.text_colour);
  long long pen = x, ink_left = x, ink_right = x;
  for (size_t i = 0; i < run.count; ++i) {
    const Glyph &g = face.glyph(run.codes[i]);
    const long long advance = run.advances ? run.advances[i] : g.advance;
    if (g.width > 0) {
      draw_glyph(s, g, dev_x(dc, pen + g.left), dev_y(dc, y + g.top), clip, pixel);
      ink_left = std::min(ink_left, pen + g.left);
      ink_right = std::max(ink_right, pen + g.left + g.width);
    }
    if (static_cast<long long>(i) == run.underlined) {
      const long long row = y + underline_row(face);
      fill_logical(dc, pen, row, pen + g.advance, row + 1, line, clip);
    }
    pen += advance;
  }
  if (font.underline) fill_logical(dc, x, y + underline_row(face), pen, y + underline_row(face) + 1, line, clip);
  if (font.strikeout) fill_logical(dc, x, y + strikeout_row(face), pen, y + strikeout_row(face) + 1, line, clip);
  const RECT touched = dev_rect(dc, std::min(ink_left, pen), y, std::max(ink_right, pen), y + face.height, clip);
  s.touch(touched.left, touched.top, touched.right, touched.bottom);
  return pen - x;
}

// The cell behind a run, in the background colour, when the background mode is OPAQUE.
void draw_background(Dc &dc, long long x, long long y, long long width, int height, const RECT &clip) {
  if (dc.state.bk_mode != OPAQUE || width <= 0) return;
  fill_logical(dc, x, y, x + width, y + height, solid_rop(dc, dc.state.bk_colour), clip);
}

// Characters with their "&" prefixes taken out: "&&" stands for "&", and "&"
// before any other character marks that character for an underline.
void strip_prefixes(std::vector<uint32_t> *codes, std::vector<uint8_t> *marked) {
  std::vector<uint32_t> out;
  out.reserve(codes->size());
  marked->assign(codes->size(), 0);
  for (size_t i = 0; i < codes->size(); ++i) {
    if ((*codes)[i] == '&') {
      if (++i == codes->size()) break;
      if ((*codes)[i] != '&') (*marked)[out.size()] = 1;
    }
    out.push_back((*codes)[i]);
  }
  marked->resize(out.size());
  *codes = std::move(out);
}

struct Line {
  size_t begin, end;  // characters [begin, end) of the text
  long long width;
};

bool is_break(uint32_t c) { return c == '\n' || c == '\r'; }

// Breaks one paragraph [begin, end) into lines no wider than `limit`, between
// words where it can and between characters where a word alone is too wide.
// Spaces at a break belong to neither line.
void wrap(FontFace &face, const std::vector<uint32_t> &codes, size_t begin, size_t end, long long limit,
          std::vector<Line> *lines) {
  size_t start = begin;
  do {
    long long width = 0;
    size_t fit_end = start;          // the characters that fit
    size_t word_end = start;         // the end of the last whole word that fits
    long long word_width = 0;
    size_t next = end;
    for (size_t i = start; i < end; ++i) {
      if (codes[i] == ' ' && i > start && codes[i - 1] != ' ') {
        word_end = i;
        word_width = width;
      }
      const long long w = width + face.advance(codes[i]);
      if (w > limit && i > start) break;
      width = w;
      fit_end = i + 1;
    }
    Line line{start, fit_end, width};
    if (fit_end < end) {
      if (word_end > start) line = Line{start, word_end, word_width};
      next = line.end;
      while (next < end && codes[next] == ' ') ++next;
    }
    // Trailing spaces of a broken line take no room.
    while (next != end && line.end > line.begin && codes[line.end - 1] == ' ')
      line.width -= face.advance(codes[--line.end]);
    lines->push_back(line);
    start = next;
  } while (start < end);
}

}  // namespace
}  // namespace plat::gdi

using namespace plat::gdi;

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
  return ExtTextOut(hdc, x, y, 0, nullptr, text, count < 0 ? static_cast<UINT>(-1) : static_cast<UINT>(count),
                    nullptr);
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT *rect, LPCSTR text, UINT count, const int *widths) {
  Dc *dc = dc_of(hdc);
  if (!dc || count > 0x7FFF || (count > 0 && !text)) return FALSE;
  GdiObj *font = nullptr;
  plat::backend::FontFace *face = nullptr;
  if (!dc_font(*dc, &font, &face)) return FALSE;
  RECT clip = dc_clip(*dc);
  if (rect && (options & ETO_OPAQUE))
    fill_logical(*dc, rect->left, rect->top, rect->right, rect->bottom, solid_rop(*dc, dc->state.bk_colour), clip);
  if (rect && (options & ETO_CLIPPED)) clip = dev_rect(*dc, rect->left, rect->top, rect->right, rect->bottom, clip);
  if (count == 0) return TRUE;
  std::vector<uint32_t> codes;
  std::vector<uint8_t> lengths;
  decode_text(text, count, &codes, &lengths);
  // The widths are given per byte; a character of several bytes advances by the
  // sum of its bytes' widths.
  std::vector<int> advances;
  Run run{codes.data(), codes.size(), nullptr, -1};
  if (widths) {
    advances.reserve(codes.size());
    size_t byte = 0;
    for (uint8_t len : lengths) {
      int sum = 0;
      for (uint8_t k = 0; k < len; ++k) sum += widths[byte++];
      advances.push_back(sum);
    }
    run.advances = advances.data();
  }
  long long width = 0;
  for (size_t i = 0; i < codes.size(); ++i) width += widths ? advances[i] : face->advance(codes[i]);
  draw_background(*dc, x, y, width, face->height, clip);
  draw_run(*dc, *font, *face, x, y, run, clip);
  return TRUE;
}

int DrawText(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format) {
  Dc *dc = dc_of(hdc);
  if (!dc || !rect || count < -1 || (!text && count != 0)) return 0;
  GdiObj *font = nullptr;
  plat::backend::FontFace *face = nullptr;
  if (!dc_font(*dc, &font, &face)) return 0;
  if (count == -1) count = static_cast<int>(strnlen(text, 0x7FFF));
  std::vector<uint32_t> codes;
  std::vector<uint8_t> marked;
  if (count > 0) decode_text(text, static_cast<size_t>(count), &codes);
  if (!(format & DT_NOPREFIX))
    strip_prefixes(&codes, &marked);
  else
    marked.assign(codes.size(), 0);

  // Paragraphs end at CR, LF or CR LF, unless the text is one line; a last empty
  // paragraph after a final line end makes no line.
  std::vector<Line> lines;
  const long long limit = static_cast<long long>(rect->right) - rect->left;
  const bool single = format & DT_SINGLELINE;
  for (size_t begin = 0; begin < codes.size();) {
    size_t end = begin;
    while (end < codes.size() && (single || !is_break(codes[end]))) ++end;
    if ((format & DT_WORDBREAK) && !single && end > begin)
      wrap(*face, codes, begin, end, limit, &lines);
    else
      lines.push_back(Line{begin, end, run_width(*face, codes.data() + begin, end - begin)});
    if (end == codes.size()) break;
    begin = end + (codes[end] == '\r' && end + 1 < codes.size() && codes[end + 1] == '\n' ? 2 : 1);
    if (begin == codes.size()) break;
  }

  const int line_height = face->height;
  const long long height = static_cast<long long>(lines.size()) * line_height;
  if (format & DT_CALCRECT) {
    long long widest = 0;
    for (const Line &l : lines) widest = std::max(widest, l.width);
    rect->right = static_cast<int>(std::min<long long>(rect->left + widest, 0x7FFFFFFF));
    rect->bottom = static_cast<int>(std::min<long long>(rect->top + height, 0x7FFFFFFF));
    return static_cast<int>(std::min<long long>(height, 0x7FFF));
  }

  long long y = rect->top;
  if (single && (format & DT_VCENTER))
    y = rect->top + (static_cast<long long>(rect->bottom) - rect->top - line_height) / 2;
  else if (single && (format & DT_BOTTOM))
    y = static_cast<long long>(rect->bottom) - line_height;
  RECT clip = dc_clip(*dc);
  if (!(format & DT_NOCLIP)) clip = dev_rect(*dc, rect->left, rect->top, rect->right, rect->bottom, clip);
  for (const Line &l : lines) {
    long long x = rect->left;
    if (format & DT_CENTER)
      x = rect->left + (limit - l.width) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - l.width;
    Run run{codes.data() + l.begin, l.end - l.begin, nullptr, -1};
    for (size_t i = l.begin; i < l.end; ++i)
      if (marked[i]) run.underlined = static_cast<long long>(i - l.begin);
    draw_background(*dc, x, y, l.width, line_height, clip);
    draw_run(*dc, *font, *face, x, y, run, clip);
    y += line_height;
  }
  return static_cast<int>(std::min<long long>(height, 0x7FFF));
}
