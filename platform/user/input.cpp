// Input: the keyboard and mouse events that the backend reports, queued in
// order, and how they become messages when the program reads them: the key
// state, the cursor, activation by a click, double clicks.
#include <algorithm>
#include <array>
#include <deque>

#include "platform/backend/backend.h"
#include "platform/core/clock.h"
#include "platform/core/handles.h"
#include "platform/core/settings.h"
#include "platform/user/internal.h"
#include "platform/user/window_table.h"

namespace plat::user {
namespace {

struct Event {
  enum class Type { Key, Char, Move, Button, Wheel } type = Type::Key;
  int vk = 0;
  bool down = false;
  int ch = 0;
  int x = 0, y = 0;
  int button = 0;
  int notches = 0;  // Wheel: away from the user positive
  int64_t time = 0;
  HWND target = nullptr;  // Char: the window its key went to
};

// More than this many unread events means the program has stopped reading;
// later ones are dropped, as a full system queue drops them.
constexpr size_t kMaxEvents = 1024;
// Two presses of a button count as a double click within this time and distance.
constexpr int64_t kDoubleClickMs = 500;
constexpr int kDoubleClickDistance = 4;
constexpr int kHitClient = 1;

std::deque<Event> events;
std::array<uint8_t, 256> keys{};  // 0x80 down, 0x01 toggled
bool cursor_known = false;
POINT cursor{0, 0};
HCURSOR cursor_shape = reinterpret_cast<HCURSOR>(1);  // the arrow

struct LastKey {
  bool valid = false;
  MSG msg{};
  int ch = 0;
} last_key;

struct LastClick {
  bool valid = false;
  HWND window = nullptr;
  int button = 0;
  int64_t time = 0;
  int x = 0, y = 0;
} last_click;

bool down(int vk) { return keys[vk & 0xFF] & 0x80; }

WPARAM mouse_flags() {
  WPARAM f = 0;
  if (down(VK_LBUTTON)) f |= MK_LBUTTON;
  if (down(VK_RBUTTON)) f |= MK_RBUTTON;
  if (down(VK_MBUTTON)) f |= MK_MBUTTON;
  if (down(VK_SHIFT)) f |= MK_SHIFT;
  if (down(VK_CONTROL)) f |= MK_CONTROL;
  return f;
}

const int kButtonKey[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};

bool is_double_click(HWND target, const Event &e) {
  if (!(class_style(target) & CS_DBLCLKS) || !last_click.valid) return false;
  return last_click.window == target && last_click.button == e.button && e.time - last_click.time <= kDoubleClickMs &&
         std::abs(e.x - last_click.x) <= kDoubleClickDistance && std::abs(e.y - last_click.y) <= kDoubleClickDistance;
}

HWND mouse_target(const Event &e) {
  if (HWND c = GetCapture()) return c;
  HWND h = window_at(e.x, e.y);
  if (!h || !IsWindowEnabled(h) || !IsWindowEnabled(top_level_of(h))) return nullptr;
  if (!allowed_by_system_modal(h)) return nullptr;
  return h;
}

// The message an event becomes now, without taking it. False when no window
// would get it.
bool describe(const Event &e, MSG *m) {
  *m = MSG{};
  m->time = static_cast<DWORD>(e.time);
  if (e.type == Event::Type::Key) {
    HWND focus = GetFocus();
    HWND target = focus ? focus : GetActiveWindow();
    if (!target || !IsWindowEnabled(target)) return false;
    const bool alt = down(VK_MENU) || e.vk == VK_MENU;
    // Without a focus window, keys go to the active window as system keys.
    const bool sys = !focus || (alt && !down(VK_CONTROL)) || e.vk == VK_F10;
    m->hwnd = target;
    m->message = e.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    m->wParam = static_cast<WPARAM>(e.vk);
    DWORD l = 1;
    if (alt) l |= 1u << 29;
    if (down(e.vk)) l |= 1u << 30;
    if (!e.down) l |= 1u << 31;
    m->lParam = static_cast<LPARAM>(static_cast<LONG>(l));
    m->pt = cursor_position();
    return true;
  }
  if (e.type == Event::Type::Char) {
    HWND focus = GetFocus();
    HWND target = e.target && IsWindow(e.target) ? e.target : focus ? focus : GetActiveWindow();
    if (!target || !IsWindowEnabled(target)) return false;
    const bool sys = !focus || (down(VK_MENU) && !down(VK_CONTROL));
    m->hwnd = target;
    m->message = sys ? WM_SYSCHAR : WM_CHAR;
    m->wParam = static_cast<WPARAM>(e.ch);
    m->lParam = 1;
    m->pt = cursor_position();
    return true;
  }
  HWND target = mouse_target(e);
  if (!target) return false;
  POINT p{e.x, e.y};
  ScreenToClient(target, &p);
  m->hwnd = target;
  m->pt = POINT{e.x, e.y};
  m->lParam = MAKELPARAM(p.x, p.y);
  WPARAM flags = mouse_flags();
  if (e.type == Event::Type::Move) {
    m->message = WM_MOUSEMOVE;
    m->wParam = flags;
    return true;
  }
  if (e.type == Event::Type::Wheel) {
    m->message = WM_MOUSEWHEEL;
    m->wParam = static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(flags, e.notches * WHEEL_DELTA)));
    m->lParam = MAKELPARAM(e.x, e.y);  // screen coordinates, as Windows gives them
    return true;
  }
  const WPARAM bit = e.button == 0 ? MK_LBUTTON : e.button == 1 ? MK_RBUTTON : MK_MBUTTON;
  m->wParam = e.down ? (flags | bit) : (flags & ~bit);
  const UINT base = WM_LBUTTONDOWN + 3 * static_cast<UINT>(e.button);
  m->message = !e.down ? base + 1 : is_double_click(target, e) ? base + 2 : base;
  return true;
}

// What taking an event does beside handing out its message.
void take(const Event &e, const MSG &m) {
  if (e.type == Event::Type::Key) {
    uint8_t &k = keys[e.vk & 0xFF];
    if (e.down) {
      if (!(k & 0x80)) k ^= 1;
      k |= 0x80;
    } else {
      k &= ~0x80;
    }
    last_key = LastKey{true, m, e.ch};
    return;
  }
  if (e.type == Event::Type::Char) return;
  if (e.type == Event::Type::Button) {
    uint8_t &k = keys[kButtonKey[e.button]];
    if (e.down) {
      if (!(k & 0x80)) k ^= 1;
      k |= 0x80;
      if (m.message == WM_LBUTTONDBLCLK || m.message == WM_RBUTTONDBLCLK || m.message == WM_MBUTTONDBLCLK)
        last_click.valid = false;  // a third click starts anew
      else
        last_click = LastClick{true, m.hwnd, e.button, e.time, e.x, e.y};
      close_dropped_list_unless(m.hwnd);
      activate_by_click(top_level_of(m.hwnd));
    } else {
      k &= ~0x80;
    }
  }
  if (IsWindow(m.hwnd)) SendMessage(m.hwnd, WM_SETCURSOR, hwnd_param(m.hwnd), MAKELPARAM(kHitClient, m.message));
}

void push(const Event &e) {
  if (events.size() >= kMaxEvents) return;
  events.push_back(e);
}

}  // namespace

bool message_in_range(UINT message, UINT first, UINT last) {
  if (first == 0 && last == 0) return true;
  return message >= first && message <= last;
}

bool window_matches(HWND window, HWND filter) {
  if (!filter) return true;
  return window && is_descendant(window, filter);
}

bool take_input(MSG *msg, HWND filter, UINT first, UINT last, bool remove) {
  for (size_t i = 0; i < events.size();) {
    MSG m;
    if (!describe(events[i], &m)) {
      events.erase(events.begin() + static_cast<std::ptrdiff_t>(i));  // nobody to get it
      continue;
    }
    if (!message_in_range(m.message, first, last) || !window_matches(m.hwnd, filter)) {
      ++i;
      continue;
    }
    if (remove) {
      Event e = events[i];
      events.erase(events.begin() + static_cast<std::ptrdiff_t>(i));
      // The characters that came with a key (as text from the backend) belong
      // to the window the key went to, even if the focus moves before they are read.
      if (e.type == Event::Type::Key && e.down)
        for (size_t j = i; j < events.size() && events[j].type == Event::Type::Char; ++j)
          if (!events[j].target) events[j].target = m.hwnd;
      take(e, m);
    }
    *msg = m;
    return true;
  }
  return false;
}

int key_character(const MSG *msg) {
  if (!last_key.valid || !msg) return 0;
  const MSG &k = last_key.msg;
  if (k.hwnd != msg->hwnd || k.message != msg->message || k.wParam != msg->wParam || k.lParam != msg->lParam ||
      k.time != msg->time)
    return 0;
  return last_key.ch;
}

void reset_input() {
  events.clear();
  keys = {};
  last_key = LastKey{};
  last_click = LastClick{};
  cursor_known = false;
  ReleaseCapture();
}

void input_key(int vk, bool is_down, int character) {
  if (vk <= 0 || vk > 0xFF) return;
  Event e;
  e.type = Event::Type::Key;
  e.vk = vk;
  e.down = is_down;
  e.ch = is_down ? (character & 0xFF) : 0;
  e.time = clock_ms();
  push(e);
}

void input_char(int character) {
  if (character <= 0 || character > 0xFF) return;
  Event e;
  e.type = Event::Type::Char;
  e.ch = character;
  e.time = clock_ms();
  push(e);
}

void input_mouse_move(int x, int y) {
  cursor = POINT{x, y};
  cursor_known = true;
  // Moves not yet read are merged: the program sees where the mouse is now.
  if (!events.empty() && events.back().type == Event::Type::Move) {
    events.back().x = x;
    events.back().y = y;
    events.back().time = clock_ms();
    return;
  }
  Event e;
  e.type = Event::Type::Move;
  e.x = x;
  e.y = y;
  e.time = clock_ms();
  push(e);
}

void input_button(int button, bool is_down, int x, int y) {
  if (button < 0 || button > 2) return;
  cursor = POINT{x, y};
  cursor_known = true;
  Event e;
  e.type = Event::Type::Button;
  e.button = button;
  e.down = is_down;
  e.x = x;
  e.y = y;
  e.time = clock_ms();
  push(e);
}

void input_wheel(int notches, int x, int y) {
  if (notches == 0) return;
  cursor = POINT{x, y};
  cursor_known = true;
  Event e;
  e.type = Event::Type::Wheel;
  e.notches = std::clamp(notches, -273, 273);  // what a 16-bit turn can hold
  e.x = x;
  e.y = y;
  e.time = clock_ms();
  push(e);
}

void set_key_state(int vk, bool is_down) {
  if (vk <= 0 || vk > 0xFF) return;
  if (is_down)
    keys[vk] |= 0x80;
  else
    keys[vk] &= ~0x80;
}

void request_close(HWND window) {
  HWND target = window ? window : main_window();
  if (target) PostMessage(target, WM_CLOSE, 0, 0);
}

void request_user_close(HWND window) {
  HWND target = window ? window : main_window();
  if (target) PostMessage(target, WM_SYSCOMMAND, SC_CLOSE, 0);
}

POINT cursor_position() {
  if (!cursor_known) {
    cursor = POINT{settings().screen_width / 2, settings().screen_height / 2};
    cursor_known = true;
  }
  return cursor;
}

void set_cursor_position(int x, int y) {
  cursor = POINT{x, y};
  cursor_known = true;
}

bool cursor_visible() { return cursor_shape != nullptr; }

}  // namespace plat::user

using namespace plat::user;

int GetKeyState(int vk) {
  uint8_t k = keys[vk & 0xFF];
  return static_cast<int16_t>(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = cursor_position();
  return TRUE;
}

HCURSOR SetCursor(HCURSOR c) {
  HCURSOR old = cursor_shape;
  if (old == c) return old;
  const bool was_visible = old != nullptr;
  cursor_shape = c;
  if (was_visible != (c != nullptr)) plat::backend::current().show_cursor(c != nullptr);
  return old;
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
  // The program ships no cursors of its own; the system's are numbered from 1.
  if (instance || !IS_INTRESOURCE(name)) return nullptr;
  uintptr_t id = reinterpret_cast<uintptr_t>(name);
  if (id < 32512 || id > 32514) return nullptr;
  return reinterpret_cast<HCURSOR>(id - 32511);
}
