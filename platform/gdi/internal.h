// What the files of the GDI share among themselves: the display, colour mapping,
// the object table and the device-context table.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/backend/font.h"
#include "platform/core/handles.h"
#include "platform/core/rect.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/surface.h"

namespace plat::gdi {

// The layer's rectangle arithmetic, here too for the API functions that use
// this namespace from outside it.
using plat::empty_rect;
using plat::inside_rect;
using plat::intersect_rect;
using plat::offset_rect;
using plat::union_rect;

// ---- The display (surface.cpp) ----

// Takes the depth and screen size from the settings when they have changed since
// the display was last used. Every entry point that depends on them calls it.
void sync_display();
int display_bits();  // 4, 8 or 24
POINT display_size();  // the screen's width and height
std::shared_ptr<Surface> screen_ptr();  // null only when memory ran out
// The surface a window draws on and its client rectangle there; false for a
// window without one.
bool window_target(HWND window, std::shared_ptr<Surface> *surface, RECT *area);
void paint_hook(HWND window, PAINTSTRUCT *paint, bool begin);

// ---- Colours (palette.cpp) ----

const PALETTEENTRY *static_colours();  // the 20 reserved colours, system order
// Index into `colours` of the entry nearest to (r, g, b); the first of equals.
int nearest_index(const PALETTEENTRY *colours, int count, int r, int g, int b);
// The pixel value a plain RGB colour takes in the format: exact at 24 bits, the
// nearest reserved colour at 8 bits, the nearest VGA colour at 4 bits.
uint32_t nearest_pixel(Format format, COLORREF rgb);
uint32_t convert_pixel(Format from, uint32_t pixel, Format to);
void reset_system_palette();

// ---- Objects (objects.cpp) ----

enum class ObjType : uint8_t { Bitmap, Palette, Brush, Pen, Font };

struct GdiObj {
  ObjType type = ObjType::Brush;
  bool stock = false;
  int refs = 0;           // selections in device-context states, saved ones included
  uint32_t owner_dc = 0;  // bitmaps: the one DC they are selected into
  // Bitmap.
  std::shared_ptr<Surface> surface;
  // Palette: its entries and, once realised on a palette display, the system
  // palette index of each entry.
  std::vector<PALETTEENTRY> entries;
  std::vector<uint8_t> map;
  bool realized = false;
  // Brush and pen.
  UINT style = 0;
  int width = 0;
  COLORREF colour = 0;
  // Font: what was asked for and, once found, the face that draws it.
  backend::FontRequest request;
  int weight = 0;
  bool underline = false;
  bool strikeout = false;
  bool face_tried = false;
  std::shared_ptr<backend::FontFace> face;
};

// Internal stock object index of the 1 x 1 bitmap that a new memory DC holds.
constexpr int kStockBitmap = 31;

GdiObj *object(uint32_t handle);
GdiObj *object(uint32_t handle, ObjType type);
uint32_t stock_handle(int index);  // 0 for an index without a stock object
uint32_t add_object(GdiObj obj);   // 0 when the table is full
// The stock bitmap's surface follows the display format.
void refresh_stock_bitmap();

// Device pixel of entry `index` of a palette for surfaces of `format`.
uint32_t palette_pixel(GdiObj &palette, unsigned index, Format format);
// Device pixel of the palette entry nearest to an RGB colour.
uint32_t palette_nearest_pixel(GdiObj &palette, COLORREF rgb, Format format);
// Maps the palette's entries into the system palette; returns how many entries
// took a system palette entry of their own.
UINT realize_palette(GdiObj &palette, bool foreground);

// ---- Device contexts (dc.cpp) ----

struct DcState {
  POINT origin{0, 0};  // logical point at device (0, 0)
  POINT brush_origin{0, 0};
  uint32_t bitmap = 0;  // memory DCs
  uint32_t brush = 0;
  uint32_t pen = 0;
  uint32_t palette = 0;
  uint32_t font = 0;
  POINT position{0, 0};  // the current position of MoveTo and LineTo
  bool palette_background = false;  // selected with forceBackground
  // Which of bitmap, brush, pen, palette and font (bits 0 to 4) name objects that are
  // not stock objects and so hold a reference; stock objects need none.
  uint8_t held = 0;
  COLORREF bk_colour = RGB(255, 255, 255);
  COLORREF text_colour = RGB(0, 0, 0);
  int bk_mode = OPAQUE;
};

struct Dc {
  enum class Type : uint8_t { Window, Memory } type = Type::Window;
  HWND window = nullptr;  // window DCs; null for the screen
  // Where drawing lands. A window DC keeps its surface alive itself, since the
  // window may go first; a memory DC's bitmap cannot be deleted while selected.
  Surface *surface = nullptr;
  std::shared_ptr<Surface> keep;
  RECT area{};                       // the DC's part of the surface, in surface pixels
  DcState state;
  std::vector<DcState> saved;
};

Dc *dc_of(HDC dc);
// The device pixel of a COLORREF on this DC: plain RGB by nearest_pixel,
// PALETTEINDEX and PALETTERGB through the DC's selected palette.
uint32_t colour_pixel(Dc &dc, COLORREF colour);
// The DC's selected palette, or the default palette.
GdiObj *dc_palette(Dc &dc);
// The clip rectangle of the DC in surface pixels (its area inside the surface).
RECT dc_clip(const Dc &dc);
// Device (surface) coordinates of a logical point.
inline long long dev_x(const Dc &dc, long long x) { return x - dc.state.origin.x + dc.area.left; }
inline long long dev_y(const Dc &dc, long long y) { return y - dc.state.origin.y + dc.area.top; }

// ---- Fonts and text (font.cpp, text.cpp) ----

// The face of a font object, found on first use; null when none can be had.
backend::FontFace *font_face(GdiObj &font);
// The DC's selected font and its face; false when the DC has no usable font.
bool dc_font(Dc &dc, GdiObj **font, backend::FontFace **face);
// Text bytes as code points: UTF-8 where it decodes, Windows-1252 byte by byte
// where it does not; `lengths`, when given, gets the bytes of each character.
void decode_text(const char *text, size_t count, std::vector<uint32_t> *codes,
                 std::vector<uint8_t> *lengths = nullptr);
uint32_t from_1252(unsigned char c);
// The advance of a run of code points.
long long run_width(backend::FontFace &face, const uint32_t *codes, size_t count);

// ---- Drawing (draw.cpp, dib.cpp, lines.cpp, text.cpp) ----

// The raster operation for drawing on this DC with its brush as the pattern.
// False for codes the engine does not draw; *skip is set when the operation needs
// the pattern and the DC's brush is hollow, so that nothing is drawn.
bool dc_rop(Dc &dc, DWORD code, Rop *rop, bool *skip);
// Stretches (sx, sy, sw, sh) of src (surface pixels) to the logical rectangle
// (x, y, w, h) of the DC; negative sizes mirror. Pixels whose source lies outside
// src stay as they are.
// A fill of one colour as the DC shows it.
Rop solid_rop(Dc &dc, COLORREF colour);
// Fills the logical rectangle (left, top) - (right, bottom) clipped to `clip`
// (surface pixels, inside the DC's clip).
void fill_logical(Dc &dc, long long left, long long top, long long right, long long bottom, const Rop &rop,
                  const RECT &clip);
// Surface pixels of a logical rectangle, clipped to `clip`.
RECT dev_rect(const Dc &dc, long long left, long long top, long long right, long long bottom, const RECT &clip);
void stretch_to_dc(Dc &dc, int x, int y, int w, int h, const Surface &src, int sx, int sy, int sw, int sh,
                   const Rop &rop);

// The general paths of BitBlt and SetPixel. BitBlt takes a path of its own for a
// 1 x 1 SRCCOPY and SetPixel writes its pixel directly; these draw the same
// through rectangles and raster operations, for the tests to compare.
BOOL bitblt_general(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD code);
COLORREF set_pixel_general(HDC hdc, int x, int y, COLORREF colour);

}  // namespace plat::gdi
