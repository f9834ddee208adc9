// GDI objects: the one table of bitmaps, palettes, brushes and pens, the stock
// objects, and the calls that make, delete and describe them. Stock objects live
// in the same table for the life of the process and are not counted as live.
#include <iterator>

#include "platform/core/registry.h"
#include "platform/gdi/internal.h"

namespace plat::gdi {
namespace {

HandleTable<GdiObj> &table() {
  static HandleTable<GdiObj> t;
  return t;
}

constexpr int kStockCount = 32;
std::array<uint32_t, kStockCount> stock{};
size_t stock_made = 0;

size_t live_objects() { return table().live() - stock_made; }
const bool counted = (register_counter(Kind::GdiObject, live_objects), true);

uint32_t make_stock(GdiObj obj) {
  obj.stock = true;
  uint32_t h = table().add(std::move(obj));
  if (h) ++stock_made;
  return h;
}

GdiObj brush(UINT style, COLORREF colour) {
  GdiObj o;
  o.type = ObjType::Brush;
  o.style = style;
  o.colour = colour;
  return o;
}

GdiObj pen(UINT style, COLORREF colour) {
  GdiObj o;
  o.type = ObjType::Pen;
  o.style = style;
  o.width = 1;
  o.colour = colour;
  return o;
}

// The stock bitmap's 1 x 1 surface of each format. They are never freed, so the
// memory DCs that still draw on one after the display changed depth stay safe.
std::shared_ptr<Surface> stock_surface(Format f) {
  static std::shared_ptr<Surface> surfaces[3];
  auto &s = surfaces[static_cast<int>(f)];
  if (!s) s = make_surface(f, 1, 1);
  return s;
}

void make_stock_objects() {
  stock[WHITE_BRUSH] = make_stock(brush(BS_SOLID, RGB(255, 255, 255)));
  stock[LTGRAY_BRUSH] = make_stock(brush(BS_SOLID, RGB(192, 192, 192)));
  stock[GRAY_BRUSH] = make_stock(brush(BS_SOLID, RGB(128, 128, 128)));
  stock[DKGRAY_BRUSH] = make_stock(brush(BS_SOLID, RGB(64, 64, 64)));
  stock[BLACK_BRUSH] = make_stock(brush(BS_SOLID, RGB(0, 0, 0)));
  stock[NULL_BRUSH] = make_stock(brush(BS_NULL, 0));
  stock[WHITE_PEN] = make_stock(pen(PS_SOLID, RGB(255, 255, 255)));
  stock[BLACK_PEN] = make_stock(pen(PS_SOLID, RGB(0, 0, 0)));
  stock[NULL_PEN] = make_stock(pen(PS_NULL, 0));

  // The default palette holds the reserved colours, which sit in the system
  // palette from the start, so it is always realised.
  GdiObj pal;
  pal.type = ObjType::Palette;
  pal.entries.assign(static_colours(), static_colours() + 20);
  for (int i = 0; i < 20; ++i) pal.map.push_back(static_cast<uint8_t>(i < 10 ? i : i + 236));
  pal.realized = true;
  stock[DEFAULT_PALETTE] = make_stock(std::move(pal));

  // The system font: a bold face with a cell 16 pixels high, found when first drawn with.
  GdiObj sys;
  sys.type = ObjType::Font;
  sys.request.face = "System";
  sys.request.height = 16;
  sys.request.bold = true;
  sys.weight = FW_BOLD;
  stock[SYSTEM_FONT] = make_stock(std::move(sys));

  GdiObj bmp;
  bmp.type = ObjType::Bitmap;
  bmp.surface = stock_surface(display_format());
  stock[kStockBitmap] = make_stock(std::move(bmp));
}

// The classic colour scheme.
constexpr COLORREF kSysColours[] = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(0, 128, 128),    // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
};

}  // namespace

GdiObj *object(uint32_t handle) { return table().get(handle); }

GdiObj *object(uint32_t handle, ObjType type) {
  GdiObj *o = table().get(handle);
  return o && o->type == type ? o : nullptr;
}

uint32_t stock_handle(int index) {
  if (index < 0 || index >= kStockCount) return 0;
  if (stock_made == 0) make_stock_objects();
  return stock[index];
}

uint32_t add_object(GdiObj obj) {
  try {
    return table().add(std::move(obj));
  } catch (...) {  // no memory for the table to grow
    return 0;
  }
}

void refresh_stock_bitmap() {
  GdiObj *bmp = object(stock_handle(kStockBitmap), ObjType::Bitmap);
  if (bmp) {
    auto s = stock_surface(display_format());
    if (s) bmp->surface = std::move(s);
  }
}

}  // namespace plat::gdi

using namespace plat::gdi;

HGDIOBJ GetStockObject(int index) { return plat::to_handle<HGDIOBJ>(index == kStockBitmap ? 0 : stock_handle(index)); }

BOOL DeleteObject(HGDIOBJ handle) {
  uint32_t h = plat::from_handle(handle);
  GdiObj *o = object(h);
  if (!o) return FALSE;
  if (o->stock) return TRUE;  // stock objects outlive every caller; deleting one does nothing
  // An object still selected into a device context stays alive.
  if (o->refs > 0) return FALSE;
  return table().remove(h) ? TRUE : FALSE;
}

BOOL UnrealizeObject(HGDIOBJ handle) {
  GdiObj *o = object(plat::from_handle(handle));
  if (!o) return FALSE;
  switch (o->type) {
    case ObjType::Palette:
      // The next realisation maps the palette afresh.
      if (!o->stock) {
        o->realized = false;
        o->map.clear();
      }
      return TRUE;
    case ObjType::Brush:
      // Solid brushes have no pattern to realign; the next use takes the DC's brush origin.
      return TRUE;
    default: return FALSE;
  }
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  if (plat::fault_hit(plat::Call::CreateSolidBrush)) return nullptr;
  return plat::to_handle<HBRUSH>(add_object(brush(BS_SOLID, colour)));
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  if (plat::fault_hit(plat::Call::CreateCompatibleBitmap)) return nullptr;
  Dc *dc = dc_of(hdc);
  if (!dc) return nullptr;
  GdiObj o;
  o.type = ObjType::Bitmap;
  o.surface = make_surface(dc->surface->format, width, height);
  if (!o.surface) return nullptr;
  return plat::to_handle<HBITMAP>(add_object(std::move(o)));
}

DWORD GetSysColor(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kSysColours))) return 0;
  return kSysColours[index];
}
