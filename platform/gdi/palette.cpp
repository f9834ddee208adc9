// Colours and palettes: the 20 reserved colours, the VGA colours, the system
// palette of an 8-bit display with the realisation of logical palettes into it,
// and the mapping of colours to pixel values for each surface format.
#include <cstring>
#include <unordered_map>

#include "platform/core/registry.h"
#include "platform/gdi/internal.h"

namespace plat::gdi {
namespace {

// The reserved colours in system palette order: entries 0-9 and 246-255.
constexpr PALETTEENTRY kStatic[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

constexpr PALETTEENTRY kVga[16] = {
    {0, 0, 0, 0},     {128, 0, 0, 0},   {0, 128, 0, 0},   {128, 128, 0, 0}, {0, 0, 128, 0},   {128, 0, 128, 0},
    {0, 128, 128, 0}, {192, 192, 192, 0}, {128, 128, 128, 0}, {255, 0, 0, 0}, {0, 255, 0, 0},   {255, 255, 0, 0},
    {0, 0, 255, 0},   {255, 0, 255, 0}, {0, 255, 255, 0}, {255, 255, 255, 0},
};

constexpr int kFirstFree = 10;
constexpr int kLastFree = 245;

inline int static_slot(int i) { return i < 10 ? i : i + 236; }

struct SystemPalette {
  PALETTEENTRY colours[256];
  bool used[256];  // reserved, or taken by a realised palette
  uint64_t version = 1;
};

SystemPalette &sys() {
  static SystemPalette p = [] {
    SystemPalette s{};
    for (int i = 0; i < 256; ++i) s.colours[i] = PALETTEENTRY{0, 0, 0, 0}, s.used[i] = false;
    for (int i = 0; i < 20; ++i) s.colours[static_slot(i)] = kStatic[i], s.used[static_slot(i)] = true;
    return s;
  }();
  return p;
}

COLORREF entry_rgb(const PALETTEENTRY &e) { return RGB(e.peRed, e.peGreen, e.peBlue); }

// The system palette entry in use nearest to a colour.
int nearest_in_use(int r, int g, int b) {
  SystemPalette &s = sys();
  int best = 0;
  long best_d = -1;
  for (int i = 0; i < 256; ++i) {
    if (!s.used[i]) continue;
    long dr = s.colours[i].peRed - r, dg = s.colours[i].peGreen - g, db = s.colours[i].peBlue - b;
    long d = dr * dr + dg * dg + db * db;
    if (best_d < 0 || d < best_d) best = i, best_d = d;
  }
  return best;
}

}  // namespace

const PALETTEENTRY *static_colours() { return kStatic; }

int nearest_index(const PALETTEENTRY *colours, int count, int r, int g, int b) {
  int best = 0;
  long best_d = -1;
  for (int i = 0; i < count; ++i) {
    long dr = colours[i].peRed - r, dg = colours[i].peGreen - g, db = colours[i].peBlue - b;
    long d = dr * dr + dg * dg + db * db;
    if (best_d < 0 || d < best_d) best = i, best_d = d;
    if (d == 0) break;
  }
  return best;
}

uint32_t nearest_pixel(Format format, COLORREF rgb) {
  int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
  switch (format) {
    case Format::Xrgb32: return (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
    case Format::Pal8: return static_cast<uint32_t>(static_slot(nearest_index(kStatic, 20, r, g, b)));
    case Format::Vga4: return static_cast<uint32_t>(nearest_index(kVga, 16, r, g, b));
  }
  return 0;
}

COLORREF pixel_colour(Format format, uint32_t pixel) {
  switch (format) {
    case Format::Xrgb32: return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    case Format::Pal8: return entry_rgb(sys().colours[pixel & 0xFF]);
    case Format::Vga4: return entry_rgb(kVga[pixel & 0x0F]);
  }
  return 0;
}

uint32_t convert_pixel(Format from, uint32_t pixel, Format to) {
  if (from == to) return pixel;
  return nearest_pixel(to, pixel_colour(from, pixel));
}

void reset_system_palette() {
  SystemPalette &s = sys();
  for (int i = kFirstFree; i <= kLastFree; ++i) s.colours[i] = PALETTEENTRY{0, 0, 0, 0}, s.used[i] = false;
  ++s.version;
}

uint64_t system_palette_version() { return sys().version; }

void system_palette(PALETTEENTRY out[256]) { std::memcpy(out, sys().colours, sizeof(sys().colours)); }

uint32_t palette_pixel(GdiObj &palette, unsigned index, Format format) {
  if (palette.entries.empty()) return 0;
  if (index >= palette.entries.size()) index = 0;
  const PALETTEENTRY &e = palette.entries[index];
  if (e.peFlags & PC_EXPLICIT) return convert_pixel(Format::Pal8, e.peRed, format);
  if (format != Format::Pal8) return nearest_pixel(format, entry_rgb(e));
  if (palette.realized && index < palette.map.size()) return palette.map[index];
  return static_cast<uint32_t>(nearest_in_use(e.peRed, e.peGreen, e.peBlue));
}

uint32_t palette_nearest_pixel(GdiObj &palette, COLORREF rgb, Format format) {
  if (format != Format::Pal8 || palette.entries.empty()) return nearest_pixel(format, rgb);
  int i = nearest_index(palette.entries.data(), static_cast<int>(palette.entries.size()), GetRValue(rgb),
                        GetGValue(rgb), GetBValue(rgb));
  return palette_pixel(palette, static_cast<unsigned>(i), format);
}

UINT realize_palette(GdiObj &palette, bool foreground) {
  if (palette.stock) return 0;  // the default palette holds the reserved colours only
  SystemPalette &s = sys();
  PALETTEENTRY before[256];
  std::memcpy(before, s.colours, sizeof(before));
  if (foreground) {
    // The foreground palette has the first claim on every free entry.
    for (int i = kFirstFree; i <= kLastFree; ++i) s.used[i] = false;
  }
  // The lowest slot in use for each colour, so that a colour already there is
  // found without a search through all 256 slots for every entry.
  auto key = [](const PALETTEENTRY &e) { return (uint32_t(e.peRed) << 16) | (uint32_t(e.peGreen) << 8) | e.peBlue; };
  std::unordered_map<uint32_t, int> lowest;
  lowest.reserve(512);
  for (int k = 0; k < 256; ++k)
    if (s.used[k]) lowest.emplace(key(s.colours[k]), k);
  UINT taken = 0;
  int next_free = kFirstFree;
  palette.map.assign(palette.entries.size(), 0);
  for (size_t i = 0; i < palette.entries.size(); ++i) {
    const PALETTEENTRY &e = palette.entries[i];
    if (e.peFlags & PC_EXPLICIT) {
      palette.map[i] = e.peRed;
      continue;
    }
    int slot = -1;
    if (!(e.peFlags & PC_NOCOLLAPSE)) {
      auto found = lowest.find(key(e));
      if (found != lowest.end()) slot = found->second;
    }
    if (slot < 0) {
      while (next_free <= kLastFree && s.used[next_free]) ++next_free;
      if (next_free <= kLastFree) {
        slot = next_free;
        s.colours[slot] = PALETTEENTRY{e.peRed, e.peGreen, e.peBlue, 0};
        s.used[slot] = true;
        auto [at, added] = lowest.emplace(key(e), slot);
        if (!added && at->second > slot) at->second = slot;
        ++taken;
      } else {
        slot = nearest_in_use(e.peRed, e.peGreen, e.peBlue);
      }
    }
    palette.map[i] = static_cast<uint8_t>(slot);
  }
  palette.realized = true;
  // Realising the same colours again, as the show does on every tick, changes
  // nothing the screen shows, so the presenter need not convert anew.
  if (std::memcmp(before, s.colours, sizeof(before)) != 0) ++s.version;
  return taken;
}

}  // namespace plat::gdi

using namespace plat::gdi;

HPALETTE CreatePalette(const LOGPALETTE *logical) {
  if (plat::fault_hit(plat::Call::CreatePalette)) return nullptr;
  if (!logical || logical->palVersion != 0x300) return nullptr;
  GdiObj obj;
  obj.type = ObjType::Palette;
  try {
    obj.entries.assign(logical->palPalEntry, logical->palPalEntry + logical->palNumEntries);
  } catch (...) {
    return nullptr;
  }
  return plat::to_handle<HPALETTE>(add_object(std::move(obj)));
}

UINT RealizePalette(HDC hdc) {
  Dc *dc = dc_of(hdc);
  if (!dc) return 0;
  sync_display();
  GdiObj *pal = object(dc->state.palette, ObjType::Palette);
  // Only a palette display has a system palette to map into.
  if (!pal || display_bits() != 8) return 0;
  return realize_palette(*pal, !dc->state.palette_background);
}
