// Device contexts: window and screen DCs, memory DCs, selection of objects,
// SaveDC/RestoreDC, the window origin and the other DC attributes, and the
// device capabilities. Every DC state, saved ones included, holds a reference on
// the objects it names, so that a selected object cannot be deleted under it.
#include <algorithm>

#include "platform/core/registry.h"
#include "platform/gdi/internal.h"

namespace plat::gdi {
namespace {

// Built on first use as a function-local static, so the counter registration below and any early
// caller always find it constructed.
HandleTable<Dc> &table() {
  static HandleTable<Dc> t;
  return t;
}

size_t live_dcs() { return table().live(); }
// The comma expression runs register_counter while this file's statics are initialised, so
// live_count(Kind::Dc) reports the table's live entries; the bool only exists to make that call
// happen.
const bool counted = (register_counter(Kind::Dc, live_dcs), true);

// Bits of DcState::held, one per slot, set when that slot holds a reference on its object; a slot
// naming a stock object keeps its bit clear.
enum : uint8_t { kBitmap = 1, kBrush = 2, kPen = 4, kPalette = 8, kFont = 16 };

// One more DC state names the object; a bitmap belongs to that DC.
void hold(GdiObj &o, uint32_t dc) {
  ++o.refs;
  // Each new hold overwrites owner_dc, so the DC that took the latest reference is the owner.
  if (o.type == ObjType::Bitmap) o.owner_dc = dc;
}

void ref(uint32_t h, uint32_t dc) {
  GdiObj *o = object(h);
  // Stale handles and stock objects take no reference.
  if (o && !o->stock) hold(*o, dc);
}

void unref(uint32_t h) {
  GdiObj *o = object(h);
  // The refs == 0 guard keeps the count from wrapping; when the last reference goes the bitmap has
  // no owner, and any memory DC may select it again.
  if (!o || o->stock || o->refs == 0) return;
  if (--o->refs == 0) o->owner_dc = 0;
}

// Used after a state is copied into the saved stack: both copies name the same handles, so each
// held object needs one more reference.
void ref_state(const DcState &s, uint32_t dc) {
  if (s.held & kBitmap) ref(s.bitmap, dc);
  if (s.held & kBrush) ref(s.brush, dc);
  if (s.held & kPen) ref(s.pen, dc);
  if (s.held & kPalette) ref(s.palette, dc);
  if (s.held & kFont) ref(s.font, dc);
}

void unref_state(const DcState &s) {
  if (s.held & kBitmap) unref(s.bitmap);
  if (s.held & kBrush) unref(s.brush);
  if (s.held & kPen) unref(s.pen);
  if (s.held & kPalette) unref(s.palette);
  if (s.held & kFont) unref(s.font);
}

// Puts object h into one slot of the DC's state and returns what was there.
uint32_t swap_in(Dc &dc, uint32_t dch, uint32_t *slot, uint8_t bit, GdiObj &o, uint32_t h) {
  const uint32_t old = *slot;
  // Read before the held bit is rewritten for the new object, because the bit must describe the
  // old object when it is dropped.
  const bool old_held = dc.state.held & bit;
  // The new reference is taken before the old one is dropped, so that selecting
  // the object already there keeps its owner.
  if (!o.stock) {
    hold(o, dch);
    dc.state.held |= bit;
  } else {
    dc.state.held &= static_cast<uint8_t>(~bit);
  }
  if (old_held) unref(old);
  *slot = h;
  return old;
}

// The state of a new DC: stock objects only, which never change once made.
const DcState &default_state() {
  // The lambda runs once, so every new DC copies the same stock handles.
  static const DcState s = [] {
    DcState d;
    d.brush = stock_handle(WHITE_BRUSH);
    d.pen = stock_handle(BLACK_PEN);
    d.palette = stock_handle(DEFAULT_PALETTE);
    d.font = stock_handle(SYSTEM_FONT);
    // CreateCompatibleDC reaches this stock bitmap through follow_bitmap, which gives a new memory
    // DC its first surface.
    d.bitmap = stock_handle(kStockBitmap);
    return d;
  }();
  return s;
}

// A memory DC draws on the bitmap its state names.
void follow_bitmap(Dc &dc) {
  if (dc.type != Dc::Type::Memory) return;
  GdiObj *bmp = object(dc.state.bitmap, ObjType::Bitmap);
  // A missing or pixel-less bitmap leaves the DC's previous surface and area in place.
  if (!bmp || !bmp->surface) return;
  dc.surface = bmp->surface.get();
  dc.area = RECT{0, 0, bmp->surface->width, bmp->surface->height};
}

HDC add_dc(Dc dc) {
  uint32_t h = 0;
  try {
    // add may throw, for instance on allocation failure; the caller then gets a null handle
    // instead of an exception.
    h = table().add(std::move(dc));
  } catch (...) {
    return nullptr;
  }
  return plat::to_handle<HDC>(h);
}

void free_dc(uint32_t h, Dc &dc) {
  // The current state and every saved state each hold their own references, so all of them are
  // released before the entry leaves the table.
  unref_state(dc.state);
  for (const DcState &s : dc.saved) unref_state(s);
  table().remove(h);
}

// MAKELONG keeps the low 16 bits of each: x in the low word, y in the high word, so (3, -1) packs
// to 0xFFFF0003.
inline DWORD pack(int x, int y) { return static_cast<DWORD>(MAKELONG(x, y)); }

}  // namespace

Dc *dc_of(HDC dc) { return table().get(plat::from_handle(dc)); }

// Falls back to the stock default palette when the state's palette handle no longer names a
// palette.
GdiObj *dc_palette(Dc &dc) {
  GdiObj *p = object(dc.state.palette, ObjType::Palette);
  return p ? p : object(stock_handle(DEFAULT_PALETTE), ObjType::Palette);
}

uint32_t colour_pixel(Dc &dc, COLORREF colour) {
  const Format f = dc.surface->format;
  // The top byte picks the COLORREF kind: 0x01 is a palette index in the low 16 bits (0x01000005
  // is entry 5), 0x02 a colour matched within the DC's palette, anything else a plain colour
  // matched in the surface format.
  switch (colour >> 24) {
    case 0x01: return palette_pixel(*dc_palette(dc), colour & 0xFFFF, f);
    case 0x02: return palette_nearest_pixel(*dc_palette(dc), colour & 0xFFFFFF, f);
    default: return nearest_pixel(f, colour & 0xFFFFFF);
  }
}

RECT dc_clip(const Dc &dc) {
  // A window area partly off the surface is cut to it; no overlap gives (0, 0, 0, 0).
  return intersect_rect(dc.area, RECT{0, 0, dc.surface->width, dc.surface->height});
}

}  // namespace plat::gdi

using namespace plat::gdi;

HDC GetDC(HWND window) {
  Dc dc;
  dc.type = Dc::Type::Window;
  dc.window = window;
  // A null window gives a DC on the whole screen; keep holds a share of the surface so dc.surface
  // stays valid while the DC lives.
  if (!window) {
    dc.keep = screen_ptr();
    if (!dc.keep) return nullptr;
    dc.surface = dc.keep.get();
    dc.area = RECT{0, 0, dc.surface->width, dc.surface->height};
  } else {
    sync_display();
    if (!window_target(window, &dc.keep, &dc.area)) return nullptr;
    dc.surface = dc.keep.get();
  }
  dc.state = default_state();
  dc.state.bitmap = 0;  // a window DC draws on its window
  return add_dc(std::move(dc));
}

int ReleaseDC(HWND window, HDC hdc) {
  uint32_t h = plat::from_handle(hdc);
  Dc *dc = table().get(h);
  // Only window DCs go back here, and only with the window they were got for; a mismatch leaves
  // the DC alive.
  if (!dc || dc->type != Dc::Type::Window || dc->window != window) return 0;
  free_dc(h, *dc);
  return 1;
}

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) {
  if (!window || !paint) return nullptr;
  HDC hdc = GetDC(window);
  if (!hdc) return nullptr;
  Dc *dc = dc_of(hdc);
  *paint = PAINTSTRUCT{};
  paint->hdc = hdc;
  // The paint rectangle is the whole area of the DC, in coordinates relative to its top-left
  // corner.
  paint->rcPaint = RECT{0, 0, dc->area.right - dc->area.left, dc->area.bottom - dc->area.top};
  paint_hook(window, paint, true);
  return hdc;
}

void EndPaint(HWND window, const PAINTSTRUCT *paint) {
  if (!paint) return;
  // The hook gets a copy because the caller's structure is const.
  PAINTSTRUCT copy = *paint;
  paint_hook(window, &copy, false);
  ReleaseDC(window, paint->hdc);
}

HDC CreateCompatibleDC(HDC hdc) {
  if (plat::fault_hit(plat::Call::CreateCompatibleDC)) return nullptr;
  // hdc is only checked for validity: the new DC's surface and format come from the stock bitmap,
  // whatever DC is passed.
  if (hdc && !dc_of(hdc)) return nullptr;
  sync_display();
  Dc dc;
  dc.type = Dc::Type::Memory;
  dc.state = default_state();
  follow_bitmap(dc);
  if (!dc.surface) return nullptr;
  return add_dc(std::move(dc));
}

BOOL DeleteDC(HDC hdc) {
  uint32_t h = plat::from_handle(hdc);
  Dc *dc = table().get(h);
  // Window DCs go back with ReleaseDC.
  if (!dc || dc->type != Dc::Type::Memory) return FALSE;
  free_dc(h, *dc);
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
  if (!dc_of(hdc)) return 0;
  const int bits = display_bits();
  const POINT screen = display_size();
  switch (index) {
    case DRIVERVERSION: return 0x030A;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return screen.x;
    case VERTRES: return screen.y;
    // 254 / 960 is 25.4 mm per inch over 96 pixels; a 640-pixel screen gives 640 * 254 / 960 =
    // 169.
    case HORZSIZE: return screen.x * 254 / 960;  // millimetres at 96 pixels per inch
    case VERTSIZE: return screen.y * 254 / 960;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case ASPECTX:
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case BITSPIXEL: return bits;
    case PLANES: return 1;
    case NUMCOLORS: return bits == 8 ? 20 : bits == 4 ? 16 : -1;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB |
             (bits == 8 ? RC_PALETTE : 0);
    case SIZEPALETTE: return bits == 8 ? 256 : 0;
    case NUMRESERVED: return bits == 8 ? 20 : 0;
    case COLORRES: return bits == 8 ? 24 : 0;
    default: return 0;
  }
}

int SaveDC(HDC hdc) {
  uint32_t h = plat::from_handle(hdc);
  Dc *dc = table().get(h);
  if (!dc) return 0;
  try {
    // Pushed before references are taken, so a failing push changes no counts; the result is the
    // new depth, 1 for the first save.
    dc->saved.push_back(dc->state);
  } catch (...) {
    return 0;
  }
  ref_state(dc->state, h);
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
  Dc *dc = dc_of(hdc);
  if (!dc || saved == 0) return FALSE;
  const int depth = static_cast<int>(dc->saved.size());
  // A negative value counts back from the newest save: with depth 3, -1 gives level 3 and -3 gives
  // level 1; with depth 3 and saved 2, state 3 is dropped, state 2 restored, and depth 1 remains.
  const int level = saved < 0 ? depth + 1 + saved : saved;
  if (level < 1 || level > depth) return FALSE;
  while (static_cast<int>(dc->saved.size()) > level) {
    unref_state(dc->saved.back());
    dc->saved.pop_back();
  }
  // The saved state's references pass to the current state.
  unref_state(dc->state);
  dc->state = dc->saved.back();
  dc->saved.pop_back();
  // The restored state may name another bitmap, so a memory DC's surface and area are pointed at
  // it again.
  follow_bitmap(*dc);
  return TRUE;
}

DWORD SetWindowOrg(HDC hdc, int x, int y) {
  Dc *dc = dc_of(hdc);
  if (!dc) return 0;
  POINT old = dc->state.origin;
  dc->state.origin = POINT{x, y};
  // Returns the old origin packed as with MAKELONG; a bad DC also returns 0, the same as an old
  // origin of (0, 0).
  return pack(old.x, old.y);
}

DWORD GetWindowOrg(HDC hdc) {
  Dc *dc = dc_of(hdc);
  return dc ? pack(dc->state.origin.x, dc->state.origin.y) : 0;
}

DWORD SetBrushOrg(HDC hdc, int x, int y) {
  Dc *dc = dc_of(hdc);
  if (!dc) return 0;
  POINT old = dc->state.brush_origin;
  dc->state.brush_origin = POINT{x, y};
  return pack(old.x, old.y);
}

COLORREF SetBkColor(HDC hdc, COLORREF colour) {
  Dc *dc = dc_of(hdc);
  // 0xFFFFFFFF marks a bad DC, since it is no valid COLORREF.
  if (!dc) return static_cast<COLORREF>(-1);
  COLORREF old = dc->state.bk_colour;
  dc->state.bk_colour = colour;
  return old;
}

COLORREF SetTextColor(HDC hdc, COLORREF colour) {
  Dc *dc = dc_of(hdc);
  if (!dc) return static_cast<COLORREF>(-1);
  COLORREF old = dc->state.text_colour;
  dc->state.text_colour = colour;
  return old;
}

int SetBkMode(HDC hdc, int mode) {
  Dc *dc = dc_of(hdc);
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int old = dc->state.bk_mode;
  dc->state.bk_mode = mode;
  return old;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle) {
  // The fault is checked before the handles, so every call, valid or not, counts towards fail_nth.
  if (plat::fault_hit(plat::Call::SelectObject)) return nullptr;
  uint32_t dch = plat::from_handle(hdc);
  Dc *dc = table().get(dch);
  uint32_t h = plat::from_handle(handle);
  GdiObj *o = object(h);
  if (!dc || !o) return nullptr;
  uint32_t old = 0;
  switch (o->type) {
    case ObjType::Bitmap:
      // A bitmap is drawn on through one memory DC at a time.
      if (dc->type != Dc::Type::Memory || !o->surface) return nullptr;
      // A bitmap held by another DC, in its current or a saved state, is refused; one held only by
      // this DC may be selected again.
      if (o->refs > 0 && o->owner_dc != dch) return nullptr;
      old = swap_in(*dc, dch, &dc->state.bitmap, kBitmap, *o, h);
      dc->surface = o->surface.get();
      dc->area = RECT{0, 0, o->surface->width, o->surface->height};
      break;
    case ObjType::Brush: old = swap_in(*dc, dch, &dc->state.brush, kBrush, *o, h); break;
    case ObjType::Pen: old = swap_in(*dc, dch, &dc->state.pen, kPen, *o, h); break;
    case ObjType::Font: old = swap_in(*dc, dch, &dc->state.font, kFont, *o, h); break;
    case ObjType::Palette: return nullptr;  // palettes go in with SelectPalette
  }
  // The previous handle, possibly a stock object, so that callers can select it back.
  return plat::to_handle<HGDIOBJ>(old);
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground) {
  uint32_t dch = plat::from_handle(hdc);
  Dc *dc = table().get(dch);
  uint32_t h = plat::from_handle(palette);
  GdiObj *o = object(h, ObjType::Palette);
  if (!dc || !o) return nullptr;
  uint32_t old = swap_in(*dc, dch, &dc->state.palette, kPalette, *o, h);
  // Only recorded in the state here.
  dc->state.palette_background = forceBackground != FALSE;
  return plat::to_handle<HPALETTE>(old);
}
