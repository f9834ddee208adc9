// Surfaces and the display: allocation, the screen, the window surfaces that the
// window manager attaches, and the composition of windows over the screen.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/core/settings.h"
#include "platform/gdi/internal.h"

namespace plat::gdi {
namespace {

// Larger surfaces are refused rather than attempted.
constexpr size_t kMaxSurfaceBytes = size_t(1) << 30;

// The screen as last set from the settings. It stays invalid until the first apply_settings, and
// its surface is made only when screen_ptr is first called after each change.
struct Display {
  bool valid = false;
  int depth = 24;
  int width = 0;
  int height = 0;
  std::shared_ptr<Surface> screen;
};

Display &display() {
  static Display d;
  return d;
}

// One window's surface and its place on the screen. The order of records in windows() is the
// stacking order, so compose_screen draws later records over earlier ones.
struct WindowRec {
  HWND window;
  std::shared_ptr<Surface> surface;
  int x = 0, y = 0;
  bool visible = true;
};

std::vector<WindowRec> &windows() {  // bottom-most first
  static std::vector<WindowRec> w;
  return w;
}

// A linear search. create_window_surface refuses a window that already has a record, so there is
// at most one match.
WindowRec *find(HWND window) {
  for (auto &w : windows())
    if (w.window == window) return &w;
  return nullptr;
}

WindowAreaHook area_hook = nullptr;
PaintHook paint_hook_fn = nullptr;

// Bytes a row of the surface's own store.
size_t own_stride(const Surface &s) {
  // Rows are padded to a multiple of 4 bytes: a row of 3 bytes takes 4, and one of 5 takes 8.
  return (static_cast<size_t>(s.width) * s.bytes_per_pixel() + 3) & ~size_t(3);
}

// Only the pixel bytes of each row are copied, so the two strides may differ and any padding is
// left untouched.
void copy_rows(uint8_t *to, size_t to_stride, const uint8_t *from, size_t from_stride, const Surface &s) {
  const size_t bytes = static_cast<size_t>(s.width) * s.bytes_per_pixel();
  for (int y = 0; y < s.height; ++y)
    std::memcpy(to + static_cast<size_t>(y) * to_stride, from + static_cast<size_t>(y) * from_stride, bytes);
}

// Moves lent content back into the surface's own store.
void take_back(Surface &s) {
  // Nothing happens without an own store, or when the pixels already live in it. Afterwards the
  // surface no longer points into the lent memory.
  if (!s.store || s.bits == s.store.get()) return;
  copy_rows(s.store.get(), own_stride(s), s.bits, s.stride, s);
  s.bits = s.store.get();
  s.stride = own_stride(s);
}

int clamp_side(int v) { return std::clamp(v, 1, 32767); }

// Any depth other than 4 or 8 becomes 24, and sides are clamped to 1..32767. The fields are set
// before refresh_stock_bitmap, whose own display queries then find the display current and return
// at once. Window surfaces keep the format they were made with.
void apply_settings(bool force) {
  const Settings &s = settings();
  int depth = (s.depth == 4 || s.depth == 8) ? s.depth : 24;
  int w = clamp_side(s.screen_width), h = clamp_side(s.screen_height);
  Display &d = display();
  if (!force && d.valid && d.depth == depth && d.width == w && d.height == h) return;
  d.valid = true;
  d.depth = depth;
  d.width = w;
  d.height = h;
  d.screen.reset();
  reset_system_palette();
  refresh_stock_bitmap();
}

}  // namespace

std::shared_ptr<Surface> make_surface(Format format, int width, int height) {
  // Allocation failure and sizes over the byte limit give nullptr rather than an exception. The
  // store starts zeroed.
  if (width < 1 || height < 1 || width > 32767 || height > 32767) return nullptr;
  auto s = std::make_shared<Surface>();
  s->format = format;
  s->width = width;
  s->height = height;
  s->stride = own_stride(*s);
  size_t bytes = s->stride * static_cast<size_t>(height);
  if (bytes > kMaxSurfaceBytes) return nullptr;
  s->store.reset(new (std::nothrow) uint8_t[bytes]());
  if (!s->store) return nullptr;
  s->bits = s->store.get();
  return s;
}

// Every display query goes through here, so a settings change takes effect at the next query.
void sync_display() { apply_settings(false); }

int display_bits() {
  sync_display();
  return display().depth;
}

POINT display_size() {
  sync_display();
  return POINT{display().width, display().height};
}

Format display_format() {
  switch (display_bits()) {
    case 4: return Format::Vga4;
    case 8: return Format::Pal8;
    default: return Format::Xrgb32;
  }
}

std::shared_ptr<Surface> screen_ptr() {
  sync_display();
  Display &d = display();
  // If allocation fails the screen stays null, and it is tried again on the next call.
  if (!d.screen) d.screen = make_surface(display_format(), d.width, d.height);
  return d.screen;
}

Surface &screen_surface() {
  static Surface none;  // stands in only when the screen cannot be allocated
  auto s = screen_ptr();
  return s ? *s : none;
}

void reset_display() { apply_settings(true); }

bool create_window_surface(HWND window, int width, int height) {
  // A null window, or one that already has a surface, is refused.
  if (!window || find(window)) return false;
  auto s = make_surface(display_format(), width, height);
  if (!s) return false;
  // A new window goes at the end, which makes it topmost.
  windows().push_back(WindowRec{window, std::move(s)});
  return true;
}

void destroy_window_surface(HWND window) {
  // A DC may still hold the surface; it must not draw into memory that goes.
  if (WindowRec *r = find(window)) take_back(*r->surface);
  auto &w = windows();
  w.erase(std::remove_if(w.begin(), w.end(), [&](const WindowRec &r) { return r.window == window; }), w.end());
}

bool resize_window_surface(HWND window, int width, int height) {
  WindowRec *r = find(window);
  if (!r) return false;
  // The same size keeps the surface, including any lent pixels.
  if (r->surface->width == width && r->surface->height == height) return true;
  auto s = make_surface(r->surface->format, width, height);
  if (!s) return false;
  // The old content is read from the surface's own store. The new surface is not lent, and only
  // the overlap is copied: 100 x 50 resized to 80 x 60 copies 80 x 50, and the rest stays zero.
  take_back(*r->surface);
  int w = std::min(width, r->surface->width), h = std::min(height, r->surface->height);
  Rop copy;
  make_rop(SRCCOPY, s->format, 0, &copy);
  blit(*s, 0, 0, w, h, *r->surface, 0, 0, copy);
  r->surface = std::move(s);
  return true;
}

Surface *window_surface(HWND window) {
  WindowRec *r = find(window);
  return r ? r->surface.get() : nullptr;
}

bool lend_window_pixels(HWND window, uint8_t *bits, size_t stride) {
  WindowRec *r = find(window);
  // The caller's buffer is drawn into until the pixels are taken back, the window is resized, or
  // its surface is destroyed. It must stay valid until then. A row must fit in the stride.
  if (!r || !bits || !r->surface->store) return false;
  Surface &s = *r->surface;
  if (stride < static_cast<size_t>(s.width) * s.bytes_per_pixel()) return false;
  if (s.bits == bits && s.stride == stride) return true;
  take_back(s);
  copy_rows(bits, stride, s.bits, s.stride, s);
  s.bits = bits;
  s.stride = stride;
  return true;
}

void take_back_window_pixels(HWND window) {
  if (WindowRec *r = find(window)) take_back(*r->surface);
}

void set_window_position(HWND window, int x, int y) {
  if (WindowRec *r = find(window)) r->x = x, r->y = y;
}

void set_window_visible(HWND window, bool visible) {
  if (WindowRec *r = find(window)) r->visible = visible;
}

void raise_window(HWND window) {
  auto &w = windows();
  auto it = std::find_if(w.begin(), w.end(), [&](const WindowRec &r) { return r.window == window; });
  // Moves the window to the top and keeps the order of the others.
  if (it != w.end()) std::rotate(it, it + 1, w.end());
}

std::vector<WindowView> window_stack() {
  std::vector<WindowView> out;
  // The surface pointers hold only while the records are unchanged.
  for (auto &r : windows()) out.push_back(WindowView{r.window, r.surface.get(), r.x, r.y, r.visible});
  return out;
}

void set_window_area_hook(WindowAreaHook hook) { area_hook = hook; }
void set_paint_hook(PaintHook hook) { paint_hook_fn = hook; }

void paint_hook(HWND window, PAINTSTRUCT *paint, bool begin) {
  if (paint_hook_fn) paint_hook_fn(window, paint, begin);
}

// With a hook, the hook names the window whose surface is used and gives the client area, and a
// refusal by the hook fails the call. Without a hook, the window needs its own surface, and the
// area is the whole surface.
bool window_target(HWND window, std::shared_ptr<Surface> *surface, RECT *area) {
  HWND top = window;
  RECT client{};
  if (area_hook) {
    WindowArea a;
    if (!area_hook(window, &a)) return false;
    top = a.top;
    client = a.client;
  }
  WindowRec *r = find(top);
  if (!r) return false;
  if (!area_hook) client = RECT{0, 0, r->surface->width, r->surface->height};
  *surface = r->surface;
  *area = client;
  return true;
}

void compose_screen(const std::function<void(HWND)> &after_window) {
  auto screen = screen_ptr();
  if (!screen) return;
  Rop copy;
  make_rop(SRCCOPY, screen->format, 0, &copy);
  const RECT bounds{0, 0, screen->width, screen->height};
  for (auto &r : windows()) {
    if (!r.visible) continue;
    RECT placed{r.x, r.y, r.x + r.surface->width, r.y + r.surface->height};
    RECT c = intersect_rect(placed, bounds);
    if (empty_rect(c)) continue;
    // The source offset follows the clipping: a window at x = -10 is copied from its column 10
    // onward.
    blit(*screen, c.left, c.top, c.right - c.left, c.bottom - c.top, *r.surface, c.left - r.x, c.top - r.y, copy);
    if (after_window) after_window(r.window);
  }
}

}  // namespace plat::gdi
