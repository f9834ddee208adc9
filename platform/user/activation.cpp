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

FocusHook focus_hook = nullptr;
HWND system_modal = nullptr;

}  // namespace

void set_focus_hook(FocusHook hook) { focus_hook = hook; }

HWND system_modal_window() { return window_record(system_modal) ? system_modal : nullptr; }

void set_system_modal_window(HWND h) { system_modal = h; }

bool allowed_by_system_modal(HWND h) {
  HWND modal = system_modal_window();
  if (!modal) return true;
  // The system-modal window, its children and the windows it owns (its own
  // message dialogs) may take the input.
  for (HWND top = top_level_of(h); top; top = window_record(top)->owner)
    if (top == modal) return true;
  return false;
}

HWND set_focus(HWND h) {
  HWND old = focus;
  if (old == h) return old;
  focus = h;
  if (old && window_record(old)) SendMessage(old, WM_KILLFOCUS, hwnd_param(h), 0);
  if (h && focus == h && window_record(h)) {
    if (focus_hook) focus_hook(h);
    SendMessage(h, WM_SETFOCUS, hwnd_param(old), 0);
  }
  return old;
}

HWND set_active(HWND h, int state) {
  HWND old = active;
  if (old == h) return old;
  // While a system-modal window is up, nothing outside it is activated.
  if (h && !allowed_by_system_modal(h)) return old;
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
  if (system_modal && is_descendant(system_modal, h)) system_modal = nullptr;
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
  // enabled window it owns, also through a chain of modal dialogs (a message
  // over a dialog over the window).
  if (w->style & WS_DISABLED) {
    HWND pick = nullptr;
    for (HWND o : top_order()) {
      Window *ow = window_record(o);
      if (!ow || o == top || !(ow->style & WS_VISIBLE) || (ow->style & WS_DISABLED)) continue;
      for (Window *link = ow; link && link->owner; link = window_record(link->owner))
        if (link->owner == top) {
          pick = o;
          break;
        }
    }
    if (!pick) return;
    top = pick;
  }
  set_active(top, WA_ACTIVE);
}

void activate_by_click(HWND top) {
  Window *w = window_record(top);
  if (!w || (w->style & (WS_CHILD | WS_DISABLED)) || active == top) return;
  // A window that asks not to be activated by a click (a dropped list) is not.
  if (SendMessage(top, WM_MOUSEACTIVATE, hwnd_param(active), 0) == MA_NOACTIVATE || !window_record(top)) return;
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
