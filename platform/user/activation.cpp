// Activation, focus and capture: which top-level window is active, which
// window has the keyboard, and how the backend's focus changes reach them.
#include "platform/user/internal.h"
#include "platform/user/window_table.h"

namespace plat::user {
namespace {

// The window to activate when `leaving` goes: its owner if that can take it,
// else the top-most visible enabled top-level window.
HWND successor(HWND leaving) {
  Window *l = window_record(leaving);
  if (l && l->owner && l->owner != leaving) {
    Window *o = window_record(l->owner);
    if (o && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED) && !o->destroying) return l->owner;
  }
  const auto &order = top_order();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (*it == leaving) continue;
    Window *w = window_record(*it);
    if (w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) && !w->destroying) return *it;
  }
  return nullptr;
}

}  // namespace

HWND set_focus(HWND h) {
  HWND old = focus;
  if (old == h) return old;
  focus = h;
  if (old && window_record(old)) SendMessage(old, WM_KILLFOCUS, hwnd_param(h), 0);
  if (h && focus == h && window_record(h)) SendMessage(h, WM_SETFOCUS, hwnd_param(old), 0);
  return old;
}

HWND set_active(HWND h, int state) {
  HWND old = active;
  if (old == h) return old;
  active = h;
  if (old && window_record(old)) SendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(hwnd_param(h), 0));
  if (h && active == h && window_record(h)) {
    raise(h);
    SendMessage(h, WM_ACTIVATE, static_cast<WPARAM>(state), MAKELPARAM(hwnd_param(old), 0));
  }
  // The focus stays only inside the active window.
  if (focus && (!active || !is_descendant(focus, active))) set_focus(nullptr);
  return old;
}

// Takes activation and focus away from a window that is hidden or going.
void leave(HWND h) {
  if (capture && is_descendant(capture, h)) capture = nullptr;
  if (active && is_descendant(active, h)) set_active(successor(h), WA_ACTIVE);
  if (focus && is_descendant(focus, h)) set_focus(nullptr);
}

void deactivate_application() { set_active(nullptr, WA_INACTIVE); }

void activate_from_outside(HWND h) {
  HWND top = top_level_of(h);
  Window *w = window_record(top);
  if (!w || !(w->style & WS_VISIBLE) || active) return;
  // A disabled window (the owner of a modal dialog) hands the activation to the
  // enabled window it owns.
  if (w->style & WS_DISABLED) {
    HWND pick = nullptr;
    for (HWND o : top_order())
      if (Window *ow = window_record(o);
          ow && ow->owner == top && (ow->style & WS_VISIBLE) && !(ow->style & WS_DISABLED))
        pick = o;
    if (!pick) return;
    top = pick;
  }
  set_active(top, WA_ACTIVE);
}

void activate_by_click(HWND top) {
  Window *w = window_record(top);
  if (!w || (w->style & (WS_CHILD | WS_DISABLED)) || active == top) return;
  set_active(top, WA_CLICKACTIVE);
}

}  // namespace plat::user

using namespace plat::user;

HWND SetActiveWindow(HWND h) {
  HWND top = top_level_of(h);
  Window *w = window_record(top);
  if (!w || (w->style & WS_DISABLED)) return nullptr;
  return set_active(top, WA_ACTIVE);
}

HWND GetActiveWindow() { return active; }

HWND SetFocus(HWND h) {
  if (h) {
    Window *w = window_record(h);
    if (!w || (w->style & WS_DISABLED)) return nullptr;
    HWND top = top_level_of(h);
    if (active != top) set_active(top, WA_ACTIVE);
    if (!window_record(h)) return nullptr;
  }
  return set_focus(h);
}

HWND GetFocus() { return focus; }

HWND SetCapture(HWND h) {
  HWND old = capture;
  capture = window_record(h) ? h : nullptr;
  return old;
}

void ReleaseCapture() { capture = nullptr; }

HWND GetCapture() { return capture; }
