// Surfaces: the pixel memory behind windows, the screen and bitmaps, and the
// interface by which the window manager attaches surfaces to windows and the
// backend composes and shows them. Internal to the platform layer and its tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace plat::gdi {

// Pixel formats. The screen-compatible format follows the display depth: 24 bits
// are stored as 32-bit XRGB words (0x00RRGGBB), 8 bits as one byte per pixel
// holding a system palette index, 4 bits as one byte per pixel holding an index
// 0..15 into the fixed VGA palette.
enum class Format : uint8_t { Xrgb32, Pal8, Vga4 };

struct Surface {
  Format format = Format::Xrgb32;
  int width = 0;
  int height = 0;
  size_t stride = 0;    // bytes from one row to the next
  uint8_t *bits = nullptr;
  uint64_t version = 0;  // bumped by every drawing call that may change a pixel
  // The bounding box of what was drawn since the presenter last took it (empty:
  // nothing, or not known when only `version` moved).
  RECT changed{0, 0, 0, 0};
  std::unique_ptr<uint8_t[]> store;

  int bytes_per_pixel() const { return format == Format::Xrgb32 ? 4 : 1; }
  uint8_t *row(int y) { return bits + static_cast<size_t>(y) * stride; }
  const uint8_t *row(int y) const { return bits + static_cast<size_t>(y) * stride; }
  // Records a drawing call on the rectangle (clipped to the surface).
  void touch(int left, int top, int right, int bottom) {
    ++version;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > width) right = width;
    if (bottom > height) bottom = height;
    if (left >= right || top >= bottom) return;
    if (changed.left >= changed.right) {
      changed = RECT{left, top, right, bottom};
      return;
    }
    if (left < changed.left) changed.left = left;
    if (top < changed.top) changed.top = top;
    if (right > changed.right) changed.right = right;
    if (bottom > changed.bottom) changed.bottom = bottom;
  }
  // The pixel value at (x, y) and its setter; no bounds check.
  uint32_t pixel(int x, int y) const {
    return format == Format::Xrgb32 ? reinterpret_cast<const uint32_t *>(row(y))[x] : row(y)[x];
  }
  void set_pixel(int x, int y, uint32_t v) {
    if (format == Format::Xrgb32)
      reinterpret_cast<uint32_t *>(row(y))[x] = v;
    else
      row(y)[x] = static_cast<uint8_t>(v);
  }
};

// A new zero-filled (black) surface, or nullptr for a size out of range
// (either side below 1 or above 32767) or when memory runs out.
std::shared_ptr<Surface> make_surface(Format format, int width, int height);

// The format of surfaces compatible with the display.
Format display_format();

// The colour a pixel value of the format shows, through the current system
// palette for Pal8.
COLORREF pixel_colour(Format format, uint32_t pixel);

// Writes the surface as a 24-bit RGB PNG file. False when the file cannot be written.
bool write_png(const Surface &surface, const std::string &path);

// Windows. The window manager gives every top-level window a surface as large as
// its client area and tells where the window stands on the screen; child windows
// draw into their top-level window's surface through the area hook below.
bool create_window_surface(HWND window, int width, int height);
void destroy_window_surface(HWND window);
// Keeps the old content in the top-left corner; the rest is black.
bool resize_window_surface(HWND window, int width, int height);
Surface *window_surface(HWND window);
// Memory the backend shows a window from, lent to the window's surface so that
// drawing lands there and needs no copy to be shown: it must hold the surface's
// format and size, `stride` bytes a row. The content moves there, and the
// surface's own store waits until the memory is taken back, when the content
// moves back. The GDI takes it back itself before it resizes or destroys the
// surface; the backend before the memory goes. False, with nothing lent, when
// the window has no surface or the rows are too short.
bool lend_window_pixels(HWND window, uint8_t *bits, size_t stride);
void take_back_window_pixels(HWND window);
void set_window_position(HWND window, int x, int y);
void set_window_visible(HWND window, bool visible);
void raise_window(HWND window);  // to the top of the z-order
struct WindowView {
  HWND window;
  Surface *surface;
  int x, y;
  bool visible;
};
// Every window surface, bottom-most first.
std::vector<WindowView> window_stack();

// Where a window draws: the top-level window whose surface holds it and its
// client rectangle in that surface's pixels. Without a hook, only windows with a
// surface of their own can be drawn on, over the whole surface.
struct WindowArea {
  HWND top = nullptr;
  RECT client{};
};
using WindowAreaHook = bool (*)(HWND window, WindowArea *area);
void set_window_area_hook(WindowAreaHook hook);

// Called by BeginPaint after it has filled the PAINTSTRUCT (rcPaint = the whole
// client area), so that the window manager can validate the window, erase the
// background and narrow rcPaint; and by EndPaint before it releases the DC.
using PaintHook = void (*)(HWND window, PAINTSTRUCT *paint, bool begin);
void set_paint_hook(PaintHook hook);

// The screen: screen_width x screen_height of the settings, in the display format.
Surface &screen_surface();
// Draws every visible window surface over the screen surface, bottom-most first;
// `after_window`, when given, is called after each window is drawn (the
// headless backend draws dialog frames there).
void compose_screen(const std::function<void(HWND)> &after_window = nullptr);

// Forgets the system palette's realised colours and the screen's content and
// takes the depth and screen size from the settings again. The display also
// follows changed settings on its own the next time it is used.
void reset_display();

// The current system palette (depth 8): 256 colours, index = system palette index.
void system_palette(PALETTEENTRY out[256]);
// Changes whenever a realisation or a reset may have changed the system palette,
// which changes what every 8-bit surface shows.
uint64_t system_palette_version();

}  // namespace plat::gdi
