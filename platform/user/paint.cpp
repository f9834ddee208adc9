// Painting: the update area of each window, erasing, which window WM_PAINT
// goes to next, and the Windows calls that invalidate, validate and update.
#include "platform/user/internal.h"
#include "platform/user/window_table.h"

namespace plat::user {

// Marks the part of the parent that a child covered as needing a repaint.
void invalidate_under(HWND child) {
  Window *w = window_record(child);
  if (!w || !(w->style & WS_CHILD)) return;
  RECT r = w->rect;
  invalidate(w->parent, &r, true);
}

void invalidate(HWND h, const RECT *rc, bool erase) {
  Window *w = window_record(h);
  if (!w) return;
  RECT r = rc ? intersect_rect(*rc, client_of(*w)) : client_of(*w);
  if (empty_rect(r)) return;
  w->update = w->has_update ? union_rect(w->update, r) : r;
  w->has_update = true;
  if (erase) w->erase = true;
  // Children are drawn over by their parent, so whatever of them lies in the
  // area must be painted again after it.
  for (HWND k : w->children) {
    Window *c = window_record(k);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    RECT part = intersect_rect(r, c->rect);
    if (empty_rect(part)) continue;
    RECT local = offset_rect(part, -c->rect.left, -c->rect.top);
    invalidate(k, &local, true);
  }
}

// Erases a window that has just been shown, so that it shows its background at
// once even when its owner is busy; WM_PAINT follows from the queue.
void erase_now(HWND h) {
  Window *w = window_record(h);
  if (!w || !w->erase) return;
  HDC dc = GetDC(h);
  if (!dc) return;
  LRESULT erased = SendMessage(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  ReleaseDC(h, dc);
  if ((w = window_record(h)) && erased) w->erase = false;
}

// The paint hook: BeginPaint takes the window's update area, erases it when it
// was invalidated with erasing, and validates it.
void paint_bracket(HWND h, PAINTSTRUCT *ps, bool begin) {
  if (!begin) return;
  Window *w = window_record(h);
  if (!w) return;
  RECT update = w->has_update ? w->update : RECT{0, 0, 0, 0};
  bool erase = w->erase;
  w->has_update = false;
  w->erase = false;
  w->update = RECT{};
  ps->rcPaint = update;
  ps->fErase = FALSE;
  if (erase && !empty_rect(update)) {
    w->erasing = &update;
    LRESULT erased = SendMessage(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps->hdc), 0);
    if ((w = window_record(h))) w->erasing = nullptr;
    ps->fErase = erased ? FALSE : TRUE;
  }
}

bool needs_paint(HWND h) {
  Window *w = window_record(h);
  return w && w->has_update && shown(h);
}

// The queue asks on every read, so the walk allocates nothing: a visible window
// before its children, children oldest first.
static HWND first_to_paint(HWND h, HWND filter) {
  Window *w = window_record(h);
  if (!w || !(w->style & WS_VISIBLE)) return nullptr;
  if (w->has_update && (!filter || is_descendant(h, filter))) return h;
  for (HWND k : w->children)
    if (HWND found = first_to_paint(k, filter)) return found;
  return nullptr;
}

HWND next_window_to_paint(HWND filter) {
  for (HWND top : top_order())
    if (HWND found = first_to_paint(top, filter)) return found;
  return nullptr;
}

}  // namespace plat::user

using namespace plat::user;

void InvalidateRect(HWND h, const RECT *rect, BOOL erase) {
  if (!h) {
    for (HWND top : top_order()) invalidate(top, nullptr, erase);
    return;
  }
  invalidate(h, rect, erase);
}

void ValidateRect(HWND h, const RECT *rect) {
  Window *w = window_record(h);
  if (!w || !w->has_update) return;
  // The update area is one rectangle: it goes only when the rectangle given
  // covers it, or it shrinks when the rectangle covers whole sides of it.
  if (!rect) {
    w->has_update = false;
    w->erase = false;
    w->update = RECT{};
    return;
  }
  RECT u = w->update;
  const RECT &r = *rect;
  if (r.left <= u.left && r.right >= u.right && r.top <= u.top && r.bottom >= u.bottom) {
    w->has_update = false;
    w->erase = false;
    w->update = RECT{};
    return;
  }
  if (r.left <= u.left && r.right >= u.right) {
    if (r.top <= u.top && r.bottom > u.top) u.top = r.bottom;
    else if (r.bottom >= u.bottom && r.top < u.bottom) u.bottom = r.top;
  } else if (r.top <= u.top && r.bottom >= u.bottom) {
    if (r.left <= u.left && r.right > u.left) u.left = r.right;
    else if (r.right >= u.right && r.left < u.right) u.right = r.left;
  }
  w->update = u;
}

BOOL GetUpdateRect(HWND h, LPRECT rect, BOOL) {
  Window *w = window_record(h);
  if (!w || !w->has_update) {
    if (rect) *rect = RECT{0, 0, 0, 0};
    return FALSE;
  }
  if (rect) *rect = w->update;
  return TRUE;
}

void UpdateWindow(HWND h) {
  if (!window_record(h) || !shown(h)) return;
  if (needs_paint(h)) SendMessage(h, WM_PAINT, 0, 0);
  if (!window_record(h)) return;
  std::vector<HWND> kids = window_record(h)->children;
  for (HWND k : kids) UpdateWindow(k);
}
