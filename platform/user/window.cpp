// Window classes and windows: creation and destruction, geometry, visibility,
// window words and the default procedure. Every top-level window has a surface
// of its own from the GDI; child windows draw into their top-level window's
// surface, at their place in it. Painting is in paint.cpp, activation and
// focus in activation.cpp.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "platform/backend/backend.h"
#include "platform/core/handles.h"
#include "platform/core/registry.h"
#include "platform/core/settings.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/internal.h"
#include "platform/user/internal.h"
#include "platform/user/window_table.h"

namespace plat::user {

// The one table of window records. Handles are turned into table values with from_handle.
WindowTable &table() {
  static WindowTable t;
  return t;
}

// The registered classes, system ones included. Each WndClass sits behind a unique_ptr, so
// Window::cls pointers and the class's name string stay at fixed addresses while the vector grows.
std::vector<std::unique_ptr<WndClass>> &classes() {
  static std::vector<std::unique_ptr<WndClass>> c;
  return c;
}

// The last entry is the top-most window. window_at walks from the back, and raise moves windows to
// the back.
std::vector<HWND> &top_order() {  // bottom-most first
  static std::vector<HWND> order;
  return order;
}

// Global activation, focus and capture. free_window clears each one when its window goes.
HWND active = nullptr;
HWND focus = nullptr;
HWND capture = nullptr;

Window *window_record(HWND h) { return table().get(from_handle(h)); }

// A sent message may destroy h. Callers use the answer to stop touching a window that no longer
// has a record.
bool send_and_survive(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  SendMessage(h, message, wParam, lParam);
  return window_record(h) != nullptr;
}

WPARAM hwnd_param(HWND h) { return static_cast<WPARAM>(from_handle(h)); }

int width_of(const Window &w) { return w.rect.right - w.rect.left; }
int height_of(const Window &w) { return w.rect.bottom - w.rect.top; }
// With no non-client area, the client rectangle is the whole window, starting at 0,0.
RECT client_of(const Window &w) { return RECT{0, 0, width_of(w), height_of(w)}; }

// Screen position of a window's client origin. Windows have no non-client area
// here: a caption or frame is the backend's business.
POINT client_origin(HWND h) {
  // The rectangles are summed up the parent chain, stopping after the first top-level window,
  // whose rectangle is in screen coordinates. For example, a top-level window at (100,50) with a
  // child at (10,20) gives an origin of (110,70).
  POINT p{0, 0};
  for (Window *w = window_record(h); w; w = window_record(w->parent)) {
    p.x += w->rect.left;
    p.y += w->rect.top;
    if (!(w->style & WS_CHILD)) break;
  }
  return p;
}

// Whether a window and all its parents are visible.
bool shown(HWND h) {
  for (Window *w = window_record(h); w; w = window_record(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return false;
    if (!(w->style & WS_CHILD)) return true;
  }
  // The chain broke at a missing parent before reaching a top-level window.
  return false;
}

void notify_backend(HWND h) {
  if (is_top_level(h)) backend::current().window_changed(h);
}

// Raises a top-level window and, above it, the windows it owns.
void raise(HWND h) {
  auto &order = top_order();
  auto it = std::find(order.begin(), order.end(), h);
  if (it == order.end()) return;
  order.erase(it);
  order.push_back(h);
  gdi::raise_window(h);
  notify_backend(h);
  // The owned windows are collected first, because raising each one edits the order being scanned.
  // Raising them after the owner leaves them above it.
  std::vector<HWND> owned;
  for (HWND o : order)
    if (Window *w = window_record(o); w && w->owner == h) owned.push_back(o);
  for (HWND o : owned) raise(o);
}

namespace {

size_t live_windows() { return table().live(); }
size_t live_classes() {
  size_t n = 0;
  // System classes are not counted among live classes.
  for (auto &c : classes()) n += c->system ? 0 : 1;
  return n;
}

// Class names compare case-insensitively, by length and then byte by byte.
bool same_name(const std::string &a, const char *b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

WndClass *find_class(const char *name) {
  // Integer-atom names never match, so a class cannot be found by its atom.
  if (!name || IS_INTRESOURCE(name)) return nullptr;
  for (auto &c : classes())
    if (same_name(c->name, name)) return c.get();
  return nullptr;
}

void set_visible(HWND h, bool visible) {
  Window *w = window_record(h);
  if (!w) return;
  if (visible)
    w->style |= WS_VISIBLE;
  else
    w->style &= ~WS_VISIBLE;
  // Only a top-level window has a surface. A child's visibility is nothing but its style bit.
  if (!(w->style & WS_CHILD)) {
    gdi::set_window_visible(h, visible);
    notify_backend(h);
  }
}

// Windows synthesise a mouse move when a window appears under the cursor, so
// that it learns where the cursor is.
void nudge_cursor(HWND h) {
  POINT p = cursor_position();
  HWND under = window_at(p.x, p.y);
  if (under && is_descendant(under, h)) input_mouse_move(p.x, p.y);
}

void show(HWND h, bool activate) {
  set_visible(h, true);
  Window *w = window_record(h);
  if (!w) return;
  // The whole window is marked for painting with erase. A top-level window is erased at once and
  // then activated unless disabled. Each step may destroy the window, so the record is looked up
  // again.
  invalidate(h, nullptr, true);
  if (!(w->style & WS_CHILD)) {
    erase_now(h);
    if (activate && !(window_record(h) && (window_record(h)->style & WS_DISABLED))) set_active(h, WA_ACTIVE);
  }
  if (window_record(h)) nudge_cursor(h);
}

void hide(HWND h) {
  Window *w = window_record(h);
  if (!w) return;
  bool child = w->style & WS_CHILD;
  set_visible(h, false);
  // A hidden child leaves a hole in its parent, so the area beneath it is repainted.
  if (child) invalidate_under(h);
  leave(h);
}

void send_destroy(HWND h) {
  if (!window_record(h)) return;
  // WM_DESTROY goes top-down: the parent is told first, then each child, marked destroying
  // beforehand. The children list is copied because handlers may change it.
  SendMessage(h, WM_DESTROY, 0, 0);
  Window *w = window_record(h);
  if (!w) return;
  std::vector<HWND> kids = w->children;
  for (HWND k : kids) {
    if (Window *c = window_record(k)) c->destroying = true;
    send_destroy(k);
  }
}

void free_window(HWND h) {
  Window *w = window_record(h);
  if (!w) return;
  std::vector<HWND> kids = w->children;
  // Freeing goes bottom-up: children are freed before the parent gets WM_NCDESTROY. The record is
  // then looked up again in case the handler removed it.
  for (HWND k : kids) free_window(k);
  SendMessage(h, WM_NCDESTROY, 0, 0);
  if (!(w = window_record(h))) return;
  kill_window_timers(h);
  purge_window_messages(h);
  if (capture == h) capture = nullptr;
  if (focus == h) focus = nullptr;
  if (active == h) active = nullptr;
  if (w->style & WS_CHILD) {
    if (Window *p = window_record(w->parent))
      p->children.erase(std::remove(p->children.begin(), p->children.end(), h), p->children.end());
  } else {
    auto &order = top_order();
    order.erase(std::remove(order.begin(), order.end(), h), order.end());
    gdi::destroy_window_surface(h);
    backend::current().window_destroyed(h);
    // Owned windows that outlived their owner (destroyed first, normally) lose it.
    for (HWND o : order)
      if (Window *ow = window_record(o); ow && ow->owner == h) ow->owner = nullptr;
  }
  // The per-class count is what lets UnregisterClass refuse a class that is in use.
  --w->cls->windows;
  table().remove(from_handle(h));
}

// The area hook of the GDI: where a window's DC draws. Windows that the window
// manager does not know (surfaces made directly, as GDI tests do) draw over
// their whole surface.
bool window_area(HWND h, gdi::WindowArea *area) {
  Window *w = window_record(h);
  if (!w) {
    gdi::Surface *s = gdi::window_surface(h);
    if (!s) return false;
    area->top = h;
    area->client = RECT{0, 0, s->width, s->height};
    return true;
  }
  HWND top = top_level_of(h);
  Window *t = window_record(top);
  if (!t) return false;
  // The client rectangle is placed relative to the top-level surface. For example, a top-level
  // window at (100,50) and a 40x30 child whose origin is (110,70) give {10,20,50,50}.
  POINT o = client_origin(h), to = client_origin(top);
  area->top = top;
  area->client = RECT{o.x - to.x, o.y - to.y, o.x - to.x + width_of(*w), o.y - to.y + height_of(*w)};
  return true;
}

// Runs during static initialisation, registering the counters and installing the GDI hooks.
const bool installed = [] {
  register_counter(Kind::Window, live_windows);
  register_counter(Kind::WindowClass, live_classes);
  gdi::set_window_area_hook(window_area);
  gdi::set_paint_hook(paint_bracket);
  return true;
}();

// Icons loaded from the program's resources; a handle is its index + 1.
struct Icon {
  int id;
  const unsigned char *data;
  size_t size;
};
std::vector<Icon> &icons() {
  static std::vector<Icon> i;
  return i;
}

void fill_with_class_brush(HWND h, HDC dc, const RECT &rc) {
  Window *w = window_record(h);
  if (!w || !dc) return;
  HBRUSH brush = w->cls->wc.hbrBackground;
  uintptr_t v = reinterpret_cast<uintptr_t>(brush);
  // A system colour index + 1 in place of a brush, as Windows allows.
  if (v != 0 && v <= COLOR_BTNHIGHLIGHT + 1) {
    HBRUSH made = CreateSolidBrush(GetSysColor(static_cast<int>(v - 1)));
    if (made) {
      FillRect(dc, &rc, made);
      DeleteObject(made);
    }
    return;
  }
  FillRect(dc, &rc, brush);
}

}  // namespace

// ---- Internal interface ----

void register_system_class(const char *name, WNDPROC proc, UINT style) {
  // A second registration under an existing name is silently ignored, so the first one wins.
  if (find_class(name)) return;
  auto c = std::make_unique<WndClass>();
  c->name = name;
  c->wc.style = style;
  c->wc.lpfnWndProc = proc;
  // The class name pointer refers to the record's own copy of the name.
  c->wc.lpszClassName = c->name.c_str();
  c->system = true;
  classes().push_back(std::move(c));
}

bool window_info(HWND h, WindowInfo *info) {
  Window *w = window_record(h);
  if (!w || !info) return false;
  info->window = h;
  GetWindowRect(h, &info->rect);
  info->style = w->style;
  info->ex_style = w->ex_style;
  info->owner = w->owner;
  info->visible = w->style & WS_VISIBLE;
  info->enabled = !(w->style & WS_DISABLED);
  info->title = w->title;
  info->icon = w->cls->wc.hIcon;
  return true;
}

std::vector<HWND> top_level_windows() { return top_order(); }

HWND main_window() {
  HWND best = nullptr;
  uint32_t best_slot = 0;
  // Slots are handed out in creation order until one is reused; the oldest live
  // top-level window is the one created first among those alive.
  table().for_each([&](uint32_t v, Window &w) {
    if (w.style & WS_CHILD || w.destroying) return;
    // Masking the handle value with kMaxSlots gives its slot. Destroying windows and children are
    // skipped.
    uint32_t slot = v & WindowTable::kMaxSlots;
    if (!best || slot < best_slot) best = to_handle<HWND>(v), best_slot = slot;
  });
  return best;
}

bool is_top_level(HWND h) {
  Window *w = window_record(h);
  return w && !(w->style & WS_CHILD);
}

HWND top_level_of(HWND h) {
  Window *w = window_record(h);
  while (w && (w->style & WS_CHILD)) {
    h = w->parent;
    w = window_record(h);
  }
  return w ? h : nullptr;
}

bool is_descendant(HWND h, HWND ancestor) {
  // The window itself counts as its own descendant. Only parents are followed, never owners, and
  // the walk ends at the first top-level window.
  for (Window *w = window_record(h); w; w = window_record(w->parent)) {
    if (h == ancestor) return true;
    if (!(w->style & WS_CHILD)) return false;
    h = w->parent;
  }
  return false;
}

std::vector<HWND> child_windows(HWND parent) {
  Window *w = window_record(parent);
  return w ? w->children : std::vector<HWND>{};
}

HWND window_at(int x, int y) {
  const auto &order = top_order();
  // Top-level windows are tried top-most first, and the first visible one holding the point is
  // taken even if it is disabled.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Window *w = window_record(*it);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    if (!inside_rect(w->rect, x, y)) continue;
    HWND h = *it;
    // Descend into the top-most visible child holding the point; a disabled
    // child leaves the input to its parent.
    for (;;) {
      POINT o = client_origin(h);
      HWND next = nullptr;
      const std::vector<HWND> &kids = window_record(h)->children;
      for (auto k = kids.rbegin(); k != kids.rend(); ++k) {
        Window *c = window_record(*k);
        if (!c || !(c->style & WS_VISIBLE)) continue;
        // Child rectangles are relative to their parent's client area, so the point is converted
        // at each level. A disabled child under the point stops the descent, and its parent is
        // returned.
        int cx = x - o.x, cy = y - o.y;
        if (!inside_rect(c->rect, cx, cy)) continue;
        if (!(c->style & WS_DISABLED)) next = *k;
        break;
      }
      if (!next) return h;
      h = next;
    }
  }
  return nullptr;
}

WNDPROC window_proc(HWND h) {
  Window *w = window_record(h);
  return w ? w->proc : nullptr;
}

UINT class_style(HWND h) {
  Window *w = window_record(h);
  return w ? w->cls->wc.style : 0;
}

bool icon_data(HICON icon, const uint8_t **data, size_t *size) {
  uintptr_t v = reinterpret_cast<uintptr_t>(icon);
  // A handle of 0 or beyond the list gets no data.
  if (v == 0 || v > icons().size()) return false;
  *data = icons()[v - 1].data;
  *size = icons()[v - 1].size;
  return true;
}

}  // namespace plat::user

using namespace plat::user;

// ---- Classes ----

ATOM RegisterClass(const WNDCLASS *wc) {
  // Null procedures and null, atom or empty names are rejected.
  if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName)
    return 0;
  if (find_class(wc->lpszClassName)) return 0;
  // Window extra bytes are capped at 1024. The class count stays below 0xBFFF so the returned atom
  // fits in 0xC000..0xFFFF. For example, a class pushed when five exist answers 0xC005.
  if (wc->cbClsExtra < 0 || wc->cbWndExtra < 0 || wc->cbWndExtra > 1024 || classes().size() >= 0xBFFF) return 0;
  auto c = std::make_unique<WndClass>();
  c->name = wc->lpszClassName;
  c->wc = *wc;
  // A string menu name is copied into the record. An integer menu id is kept as it is.
  if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) c->menu = wc->lpszMenuName;
  c->wc.lpszClassName = c->name.c_str();
  c->wc.lpszMenuName = IS_INTRESOURCE(wc->lpszMenuName) ? wc->lpszMenuName : c->menu.c_str();
  classes().push_back(std::move(c));
  // Atoms of registered strings live in 0xC000..0xFFFF.
  return static_cast<ATOM>(0xC000 + classes().size() - 1);
}

BOOL UnregisterClass(LPCSTR name, HINSTANCE) {
  WndClass *c = find_class(name);
  // A class with live windows, or a system class, cannot be unregistered.
  if (!c || c->windows > 0 || c->system) return FALSE;
  auto &all = classes();
  all.erase(std::find_if(all.begin(), all.end(), [&](const auto &p) { return p.get() == c; }));
  return TRUE;
}

// ---- Windows ----

HWND CreateWindow(LPCSTR cls, LPCSTR name, DWORD style, int x, int y, int width, int height, HWND parent,
                  HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowEx(0, cls, name, style, x, y, width, height, parent, menu, instance, param);
}

HWND CreateWindowEx(DWORD ex_style, LPCSTR cls_name, LPCSTR name, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  // plat::fault_hit can make creation answer null before anything is made.
  if (plat::fault_hit(plat::Call::CreateWindow)) return nullptr;
  WndClass *cls = find_class(cls_name);
  if (!cls) return nullptr;
  const bool child = style & WS_CHILD;
  // A child needs a live parent. A pop-up's parent is optional, but it must be live if given.
  if (child && !window_record(parent)) return nullptr;
  if (!child && parent && !window_record(parent)) return nullptr;
  // A default x puts the window at 0,0 and ignores y. A default width takes three quarters of the
  // screen: 640x480 gives 480x360, and the given height is ignored.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) {
    width = plat::settings().screen_width * 3 / 4;
    height = plat::settings().screen_height * 3 / 4;
  }
  width = std::clamp(width, 0, 32767);
  height = std::clamp(height, 0, 32767);

  Window w;
  w.cls = cls;
  w.proc = cls->wc.lpfnWndProc;
  w.title = name ? name : "";
  // The window starts hidden. WS_VISIBLE is applied through show only after the creation messages.
  w.style = style & ~WS_VISIBLE;
  w.ex_style = ex_style;
  if (child)
    w.parent = parent;
  else
    w.owner = parent ? top_level_of(parent) : nullptr;
  w.rect = RECT{x, y, x + width, y + height};
  w.menu = menu;
  w.instance = instance;
  w.extra.assign(static_cast<size_t>(cls->wc.cbWndExtra), 0);
  uint32_t v = table().add(std::move(w));
  if (!v) return nullptr;
  HWND h = plat::to_handle<HWND>(v);
  ++cls->windows;
  if (child) {
    window_record(parent)->children.push_back(h);
  } else {
    // The surface is at least 1x1, even for a zero-sized window. On failure, the record and the
    // class count are undone.
    if (!plat::gdi::create_window_surface(h, std::max(width, 1), std::max(height, 1))) {
      --cls->windows;
      table().remove(v);
      return nullptr;
    }
    plat::gdi::set_window_position(h, x, y);
    plat::gdi::set_window_visible(h, false);
    top_order().push_back(h);
    plat::backend::current().window_created(h);
  }

  CREATESTRUCT cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), name, cls_name,
                  ex_style};
  if (!SendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    // A FALSE answer to WM_NCCREATE frees the window without WM_DESTROY.
    if (Window *cw = window_record(h)) cw->destroying = true;
    free_window(h);
    return nullptr;
  }
  // An answer of -1 to WM_CREATE destroys the window fully, and creation answers null.
  if (SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  // Each message from here on may destroy the window (see send_and_survive):
  // creation then answers 0.
  if (!window_record(h)) return nullptr;
  if (!send_and_survive(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height))) return nullptr;
  if (!send_and_survive(h, WM_MOVE, 0, MAKELPARAM(x, y))) return nullptr;
  if (style & WS_VISIBLE) {
    if (!send_and_survive(h, WM_SHOWWINDOW, TRUE, 0)) return nullptr;
    show(h, !child);
  }
  return window_record(h) ? h : nullptr;
}

BOOL DestroyWindow(HWND h) {
  Window *w = window_record(h);
  if (!w) return FALSE;
  // The destroying flag turns a re-entrant call into a no-op that answers TRUE.
  if (w->destroying) return TRUE;
  w->destroying = true;
  // Windows it owns go first.
  auto order = top_order();
  for (HWND o : order)
    if (Window *ow = window_record(o); ow && ow->owner == h && o != h) DestroyWindow(o);
  if (!(w = window_record(h))) return TRUE;
  // The window is hidden without WM_SHOWWINDOW. A child's former area is repainted.
  if (w->style & WS_VISIBLE) {
    set_visible(h, false);
    if (w->style & WS_CHILD) invalidate_under(h);
  }
  leave(h);
  // WM_DESTROY goes down the tree first. Then free_window sends WM_NCDESTROY bottom-up and removes
  // the records.
  send_destroy(h);
  free_window(h);
  return TRUE;
}

BOOL IsWindow(HWND h) { return window_record(h) != nullptr; }

BOOL IsWindowVisible(HWND h) { return shown(h); }

BOOL IsWindowEnabled(HWND h) {
  Window *w = window_record(h);
  return w && !(w->style & WS_DISABLED);
}

BOOL EnableWindow(HWND h, BOOL enable) {
  Window *w = window_record(h);
  if (!w) return FALSE;
  BOOL was_disabled = (w->style & WS_DISABLED) != 0;
  // An unchanged state returns early, with no WM_ENABLE sent.
  if (was_disabled == !enable) return was_disabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    // Disabling takes focus and capture from the window and from any of its descendants. Capture
    // is cleared directly, while focus goes through set_focus.
    if (focus && is_descendant(focus, h)) set_focus(nullptr);
    if (capture && is_descendant(capture, h)) capture = nullptr;
  }
  SendMessage(h, WM_ENABLE, enable ? TRUE : FALSE, 0);
  notify_backend(h);
  return was_disabled;
}

HWND GetParent(HWND h) {
  Window *w = window_record(h);
  if (!w) return nullptr;
  return (w->style & WS_CHILD) ? w->parent : w->owner;
}

LRESULT DefWindowProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  Window *w = window_record(h);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE:
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(h);
      return 0;
    case WM_ERASEBKGND: {
      if (!w->cls->wc.hbrBackground) return 0;
      // The area that painting is erasing, if one is set, or else the whole client area.
      RECT rc = w->erasing ? *w->erasing : client_of(*w);
      fill_with_class_brush(h, reinterpret_cast<HDC>(wParam), rc);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      if (BeginPaint(h, &ps)) EndPaint(h, &ps);
      return 0;
    }
    case WM_ACTIVATE:
      // Any activation, by click or otherwise, gives focus to the window itself.
      if (LOWORD(wParam) != WA_INACTIVE) SetFocus(h);
      return 0;
    case WM_SETTEXT:
      w->title = lParam ? reinterpret_cast<const char *>(lParam) : "";
      notify_backend(h);
      return TRUE;
    case WM_GETTEXT: {
      char *out = reinterpret_cast<char *>(lParam);
      if (!out || wParam == 0) return 0;
      // At most wParam-1 bytes are copied, plus the terminator. The title "Hello" with wParam 4
      // gives "Hel" and answers 3.
      size_t n = std::min<size_t>(w->title.size(), wParam - 1);
      std::memcpy(out, w->title.data(), n);
      out[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->title.size());
    case WM_SETCURSOR: {
      // A child lets its parent decide first; then the class cursor, if any.
      if ((w->style & WS_CHILD) && SendMessage(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      if ((w = window_record(h)) && w->cls->wc.hCursor) {
        SetCursor(w->cls->wc.hCursor);
        return TRUE;
      }
      return FALSE;
    }
    case WM_SYSKEYDOWN:
      // Alt+F4 closes the top-level window.
      if (wParam == VK_F4 && (lParam & (1L << 29))) SendMessage(top_level_of(h), WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are masked off before comparing, as Windows does.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(h, WM_CLOSE, 0, 0);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_CTLCOLOR:
      // The high word of lParam carries the CTLCOLOR kind.
      return reinterpret_cast<LRESULT>(default_control_colours(reinterpret_cast<HDC>(wParam), HIWORD(lParam)));
    default:
      return 0;
  }
}

BOOL ShowWindow(HWND h, int command) {
  Window *w = window_record(h);
  if (!w) return FALSE;
  const BOOL was = (w->style & WS_VISIBLE) != 0;
  const bool visible = command != SW_HIDE;
  // Only top-level windows activate. SW_SHOWMINIMIZED and SW_SHOWMAXIMIZED activate too, because
  // minimising and maximising are not modelled.
  const bool activate = visible && !(w->style & WS_CHILD) && command != SW_SHOWNOACTIVATE && command != SW_SHOWNA &&
                        command != SW_SHOWMINNOACTIVE && command != SW_MINIMIZE;
  // With no change in visibility, no WM_SHOWWINDOW is sent, though an already visible window may
  // still be activated.
  if (visible == static_cast<bool>(was)) {
    if (activate && !(w->style & WS_DISABLED)) set_active(h, WA_ACTIVE);
    return was;
  }
  // WM_SHOWWINDOW comes before the change. If the handler destroys the window, the old state is
  // answered.
  if (!send_and_survive(h, WM_SHOWWINDOW, visible ? TRUE : FALSE, 0)) return was;
  if (visible)
    show(h, activate);
  else
    hide(h);
  return was;
}

BOOL SetWindowPos(HWND h, HWND after, int x, int y, int width, int height, UINT flags) {
  Window *w = window_record(h);
  if (!w) return FALSE;
  const RECT old = w->rect;
  RECT r = old;
  if (!(flags & SWP_NOMOVE)) r = offset_rect(r, x - old.left, y - old.top);
  if (!(flags & SWP_NOSIZE)) {
    // The new size is clamped to 0..32767 and keeps the new top-left corner.
    r.right = r.left + std::clamp(width, 0, 32767);
    r.bottom = r.top + std::clamp(height, 0, 32767);
  }
  const int ow = old.right - old.left, oh = old.bottom - old.top;
  const int nw = r.right - r.left, nh = r.bottom - r.top;
  const bool moved = r.left != old.left || r.top != old.top;
  const bool sized = nw != ow || nh != oh;
  const bool child = w->style & WS_CHILD;
  // The surface is resized first. If that fails, the window is left as it was and FALSE is
  // answered.
  if (!child && sized && !plat::gdi::resize_window_surface(h, std::max(nw, 1), std::max(nh, 1))) return FALSE;
  // The area a visible child covered is invalidated before its rectangle changes.
  if (child && (moved || sized) && (w->style & WS_VISIBLE)) invalidate_under(h);
  w->rect = r;
  if (!child) plat::gdi::set_window_position(h, r.left, r.top);

  if (!(flags & SWP_NOZORDER)) {
    if (child) {
      Window *p = window_record(w->parent);
      auto &sib = p->children;
      // For a child, HWND_BOTTOM goes to the front of the siblings, and any other value, a
      // specific window included, goes to the top. For a top-level window, only HWND_TOP and
      // HWND_BOTTOM change the order.
      sib.erase(std::remove(sib.begin(), sib.end(), h), sib.end());
      // Siblings are kept bottom-most first.
      if (after == HWND_BOTTOM)
        sib.insert(sib.begin(), h);
      else
        sib.push_back(h);
    } else if (after == HWND_TOP) {
      raise(h);
    } else if (after == HWND_BOTTOM) {
      auto &order = top_order();
      order.erase(std::remove(order.begin(), order.end(), h), order.end());
      order.insert(order.begin(), h);
    }
  }
  // Showing, hiding and activation may each destroy the window, so the record is looked up again
  // after each step.
  if (flags & SWP_SHOWWINDOW && !(w->style & WS_VISIBLE)) show(h, !child && !(flags & SWP_NOACTIVATE));
  if ((w = window_record(h)) && (flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) hide(h);
  if (!(w = window_record(h))) return TRUE;
  if (!child && !(flags & SWP_NOACTIVATE) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED))
    set_active(h, WA_ACTIVE);
  if (!(w = window_record(h))) return TRUE;

  if (sized && !(flags & SWP_NOREDRAW)) {
    UINT cs = w->cls->wc.style;
    // CS_HREDRAW, CS_VREDRAW or any child repaints everything. Otherwise only the exposed strips
    // are repainted: going from 100x80 to 120x90 invalidates {100,0,120,90} and {0,80,120,90}.
    if ((cs & CS_HREDRAW && nw != ow) || (cs & CS_VREDRAW && nh != oh) || child) {
      invalidate(h, nullptr, true);
    } else {
      RECT right{ow, 0, nw, nh}, bottom{0, oh, nw, nh};
      invalidate(h, &right, true);
      invalidate(h, &bottom, true);
    }
  } else if (child && moved && !(flags & SWP_NOREDRAW)) {
    invalidate(h, nullptr, true);
  }
  notify_backend(h);
  // WM_MOVE and WM_SIZE are sent last, once every change has been made.
  if (moved) SendMessage(h, WM_MOVE, 0, MAKELPARAM(r.left, r.top));
  if (sized && window_record(h)) SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(nw, nh));
  return TRUE;
}

void GetClientRect(HWND h, LPRECT rect) {
  if (!rect) return;
  // A missing window yields an empty rectangle.
  Window *w = window_record(h);
  *rect = w ? client_of(*w) : RECT{0, 0, 0, 0};
}

void GetWindowRect(HWND h, LPRECT rect) {
  if (!rect) return;
  Window *w = window_record(h);
  if (!w) {
    *rect = RECT{0, 0, 0, 0};
    return;
  }
  // The rectangle is in screen coordinates, built from the client origin and the window's size.
  POINT o = client_origin(h);
  *rect = RECT{o.x, o.y, o.x + width_of(*w), o.y + height_of(*w)};
}

void ClientToScreen(HWND h, LPPOINT p) {
  if (!p || !window_record(h)) return;
  POINT o = client_origin(h);
  p->x += o.x;
  p->y += o.y;
}

void ScreenToClient(HWND h, LPPOINT p) {
  if (!p || !window_record(h)) return;
  POINT o = client_origin(h);
  p->x -= o.x;
  p->y -= o.y;
}

BOOL SetWindowText(HWND h, LPCSTR text) {
  if (!window_record(h)) return FALSE;
  // The text goes through WM_SETTEXT, so the window procedure can intercept it.
  return SendMessage(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

int GetWindowText(HWND h, LPSTR text, int size) {
  if (!window_record(h) || !text || size <= 0) return 0;
  return static_cast<int>(SendMessage(h, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

LONG GetWindowLong(HWND h, int index) {
  Window *w = window_record(h);
  if (!w) return 0;
  if (index == GWL_STYLE) return static_cast<LONG>(w->style);
  if (index == GWL_EXSTYLE) return static_cast<LONG>(w->ex_style);
  // The index must leave four bytes inside the extra bytes. With cbWndExtra 8, index 4 reads bytes
  // 4..7, while index 5 answers 0.
  if (index < 0 || static_cast<size_t>(index) + 4 > w->extra.size()) return 0;
  LONG v;
  std::memcpy(&v, &w->extra[index], 4);
  return v;
}

LONG SetWindowLong(HWND h, int index, LONG value) {
  Window *w = window_record(h);
  if (!w) return 0;
  // The old value is read before the write. An index out of range answers 0 and changes nothing.
  LONG old = GetWindowLong(h, index);
  if (index == GWL_STYLE) {
    // Visibility and the child bit change only through their own calls.
    const DWORD keep = WS_VISIBLE | WS_CHILD;
    w->style = (static_cast<DWORD>(value) & ~keep) | (w->style & keep);
    notify_backend(h);
  } else if (index == GWL_EXSTYLE) {
    w->ex_style = static_cast<DWORD>(value);
  } else if (index >= 0 && static_cast<size_t>(index) + 4 <= w->extra.size()) {
    std::memcpy(&w->extra[index], &value, 4);
  } else {
    return 0;
  }
  return old;
}

LONG_PTR GetWindowLongPtr(HWND h, int index) {
  Window *w = window_record(h);
  if (!w) return 0;
  if (index == GWLP_WNDPROC) return reinterpret_cast<LONG_PTR>(w->proc);
  // DWLP_DLGPROC has its special meaning only for dialogs. Elsewhere, index 8 reads the extra
  // bytes.
  if (index == DWLP_DLGPROC && is_dialog(h)) return reinterpret_cast<LONG_PTR>(dialog_procedure(h));
  return GetWindowLong(h, index);
}

LONG_PTR SetWindowLongPtr(HWND h, int index, LONG_PTR value) {
  Window *w = window_record(h);
  if (!w) return 0;
  const LONG_PTR old = GetWindowLongPtr(h, index);
  if (index == GWLP_WNDPROC) {
    // A null procedure is refused and answers 0.
    if (!value) return 0;  // a window always has a procedure
    w->proc = reinterpret_cast<WNDPROC>(value);
    return old;
  }
  if (index == DWLP_DLGPROC && is_dialog(h)) {
    set_dialog_procedure(h, reinterpret_cast<DLGPROC>(value));
    return old;
  }
  // Other indices are truncated to a LONG and stored like SetWindowLong.
  return SetWindowLong(h, index, static_cast<LONG>(value));
}

WORD GetWindowWord(HWND h, int index) {
  Window *w = window_record(h);
  if (!w) return 0;
  // The control id is kept in the menu field.
  if (index == GWW_ID) return static_cast<WORD>(reinterpret_cast<uintptr_t>(w->menu));
  if (index < 0 || static_cast<size_t>(index) + 2 > w->extra.size()) return 0;
  WORD v;
  std::memcpy(&v, &w->extra[index], 2);
  return v;
}

WORD SetWindowWord(HWND h, int index, WORD value) {
  Window *w = window_record(h);
  if (!w) return 0;
  WORD old = GetWindowWord(h, index);
  if (index == GWW_ID) {
    w->menu = reinterpret_cast<HMENU>(static_cast<uintptr_t>(value));
  } else if (index >= 0 && static_cast<size_t>(index) + 2 <= w->extra.size()) {
    std::memcpy(&w->extra[index], &value, 2);
  } else {
    return 0;
  }
  return old;
}

HICON LoadIcon(HINSTANCE, LPCSTR name) {
  // Only integer resource ids are found. Icons already loaded come from the cache, and others are
  // searched among the module's icon resources with a numeric id. The resource data is kept by
  // pointer.
  if (!IS_INTRESOURCE(name)) return nullptr;
  int id = static_cast<int>(reinterpret_cast<uintptr_t>(name));
  auto &list = icons();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].id == id) return reinterpret_cast<HICON>(i + 1);
  plat::ResourceTable res = plat::current_module_resources();
  for (size_t i = 0; i < res.count; ++i) {
    const plat::ModuleResource &r = res.rows[i];
    if (r.type == 3 /* RT_ICON */ && !r.name && r.id == id) {
      list.push_back(Icon{id, r.data, r.size});
      return reinterpret_cast<HICON>(list.size());
    }
  }
  return nullptr;
}
