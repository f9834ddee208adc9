// Fonts: CreateFont, the faces behind font objects, the decoding of text bytes,
// and the measures of text (GetTextExtent, GetTextMetrics, GetTextFace).
#include <algorithm>
#include <cstring>

#include "platform/core/registry.h"
#include "platform/gdi/internal.h"
#include "platform/kernel/internal.h"

namespace plat::gdi {
namespace {

// Windows-1252 from 0x80 to 0x9F; the five bytes it leaves undefined stand for
// themselves, as Windows maps them.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

uint32_t from_1252(unsigned char c) { return c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : c; }

namespace {

// The length of the well-formed UTF-8 sequence at p (of at most n bytes) and its
// code point, or 0 when the bytes there are not one.
size_t utf8_sequence(const unsigned char *p, size_t n, uint32_t *code) {
  const unsigned char c = p[0];
  size_t len;
  uint32_t v;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2, v = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3, v = c & 0x0F;
    if (c == 0xE0) lo = 0xA0;  // no overlong forms
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4, v = c & 0x07;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (n < len || p[1] < lo || p[1] > hi) return 0;
  for (size_t i = 1; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    v = (v << 6) | (p[i] & 0x3F);
  }
  *code = v;
  return len;
}

}  // namespace

void decode_text(const char *text, size_t count, std::vector<uint32_t> *codes, std::vector<uint8_t> *lengths) {
  codes->clear();
  codes->reserve(count);
  if (lengths) lengths->clear();
  const auto *p = reinterpret_cast<const unsigned char *>(text);
  for (size_t i = 0; i < count;) {
    uint32_t code = 0;
    size_t len = p[i] >= 0x80 ? utf8_sequence(p + i, count - i, &code) : 0;
    if (len == 0) {
      code = from_1252(p[i]);
      len = 1;
    }
    codes->push_back(code);
    if (lengths) lengths->push_back(static_cast<uint8_t>(len));
    i += len;
  }
}

backend::FontFace *font_face(GdiObj &font) {
  if (!font.face && !font.face_tried) {
    font.face_tried = true;
    font.face = backend::open_font(font.request);
  }
  return font.face.get();
}

bool dc_font(Dc &dc, GdiObj **font, backend::FontFace **face) {
  GdiObj *f = object(dc.state.font, ObjType::Font);
  if (!f) f = object(stock_handle(SYSTEM_FONT), ObjType::Font);
  backend::FontFace *ff = f ? font_face(*f) : nullptr;
  if (!ff) return false;
  *font = f;
  *face = ff;
  return true;
}

long long run_width(backend::FontFace &face, const uint32_t *codes, size_t count) {
  long long w = 0;
  for (size_t i = 0; i < count; ++i) w += face.advance(codes[i]);
  return w;
}

}  // namespace plat::gdi

using namespace plat::gdi;

// The width, escapement, orientation, character set, precisions, quality and
// pitch are taken as their defaults: faces are found by name, weight and slant.
HFONT CreateFont(int height, int /*width*/, int /*escapement*/, int /*orientation*/, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE /*charSet*/, BYTE /*outputPrecision*/, BYTE /*clipPrecision*/,
                 BYTE /*quality*/, BYTE /*pitchAndFamily*/, LPCSTR face) {
  if (plat::fault_hit(plat::Call::CreateFont)) return nullptr;
  GdiObj o;
  o.type = ObjType::Font;
  o.request.face = face ? std::string(face, strnlen(face, LF_FACESIZE - 1)) : std::string();
  o.request.height = height == 0 ? 16 : height;
  o.request.bold = weight >= 600;
  o.request.italic = italic != 0;
  o.weight = weight == FW_DONTCARE ? FW_NORMAL : weight;
  o.underline = underline != 0;
  o.strikeout = strikeOut != 0;
  // The face is found now, so that a font that cannot be had fails here.
  if (!font_face(o)) return nullptr;
  return plat::to_handle<HFONT>(add_object(std::move(o)));
}

int GetTextFace(HDC hdc, int size, LPSTR out) {
  Dc *dc = dc_of(hdc);
  GdiObj *font = nullptr;
  plat::backend::FontFace *face = nullptr;
  if (!dc || !dc_font(*dc, &font, &face)) return 0;
  return plat::copy_truncated(face->family, out, size);
}

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC tm) {
  Dc *dc = dc_of(hdc);
  GdiObj *font = nullptr;
  plat::backend::FontFace *face = nullptr;
  if (!dc || !tm || !dc_font(*dc, &font, &face)) return FALSE;
  *tm = TEXTMETRIC{};
  tm->tmHeight = face->height;
  tm->tmAscent = face->ascent;
  tm->tmDescent = face->descent;
  tm->tmInternalLeading = std::max(0, face->height - face->em);
  tm->tmExternalLeading = face->line_gap;
  // The average of the 52 letters, rounded: what dialog units are measured in.
  int letters = 0, widest = 0;
  for (uint32_t c = 0x20; c <= 0xFF; ++c) {
    const int adv = face->advance(from_1252(static_cast<unsigned char>(c)));
    widest = std::max(widest, adv);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) letters += adv;
  }
  tm->tmAveCharWidth = (letters + 26) / 52;
  tm->tmMaxCharWidth = widest;
  tm->tmWeight = font->weight;
  tm->tmItalic = font->request.italic ? 1 : 0;
  tm->tmUnderlined = font->underline ? 1 : 0;
  tm->tmStruckOut = font->strikeout ? 1 : 0;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = 0x80;
  tm->tmBreakChar = 0x20;
  tm->tmPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  tm->tmCharSet = ANSI_CHARSET;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  return TRUE;
}

DWORD GetTextExtent(HDC hdc, LPCSTR text, int count) {
  Dc *dc = dc_of(hdc);
  GdiObj *font = nullptr;
  plat::backend::FontFace *face = nullptr;
  if (!dc || !dc_font(*dc, &font, &face)) return 0;
  std::vector<uint32_t> codes;
  if (text && count > 0) decode_text(text, static_cast<size_t>(count), &codes);
  const long long w = std::min<long long>(run_width(*face, codes.data(), codes.size()), 0xFFFF);
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(w), static_cast<WORD>(face->height)));
}
