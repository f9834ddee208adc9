// The message queue and loop: posted messages, then input, then WM_PAINT, then
// WM_TIMER, as Windows hands them out; sent messages are plain calls. Timers are
// kept as due times and make at most one WM_TIMER each when the queue is read.
#include <algorithm>
#include <deque>

#include "platform/backend/backend.h"
#include "platform/core/clock.h"
#include "platform/core/registry.h"
#include "platform/core/settings.h"
#include "platform/user/internal.h"

namespace plat::user {
namespace {

// A program that posts more than this without reading its queue is stuck;
// further posts fail as they do on a full queue.
constexpr size_t kMaxPosted = 4096;
constexpr size_t kMaxTimers = 1024;

std::deque<MSG> posted;
bool quit_pending = false;
int quit_code = 0;

struct Timer {
  HWND window;
  UINT id;
  UINT period;
  TIMERPROC proc;
  int64_t due;
};
std::vector<Timer> timers;  // in the order they were set
UINT next_free_id = 1;      // for timers without a window
long beeps = 0;

size_t count_timers() { return timers.size(); }
const bool counted = (register_counter(Kind::Timer, count_timers), true);

// A timer fires at most once per max(its period, the platform's resolution).
int64_t interval(const Timer &t) {
  int64_t resolution = std::max(settings().timer_ms, 1);
  return std::max<int64_t>(t.period, resolution);
}

Timer *find_timer(HWND window, UINT id) {
  for (auto &t : timers)
    if (t.window == window && t.id == id) return &t;
  return nullptr;
}

MSG make(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m{};
  m.hwnd = window;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = static_cast<DWORD>(clock_ms());
  m.pt = cursor_position();
  return m;
}

bool timer_matches(const Timer &t, HWND filter) { return !filter || (t.window && is_descendant(t.window, filter)); }

// The timer to report next: the one due first among those due, oldest first
// among equals.
Timer *due_timer(HWND filter, int64_t now) {
  Timer *best = nullptr;
  for (auto &t : timers)
    if (t.due <= now && timer_matches(t, filter) && (!best || t.due < best->due)) best = &t;
  return best;
}

// Finds the next message for the filter in Windows' order.
bool find_message(MSG *msg, HWND filter, UINT first, UINT last, bool remove) {
  for (auto it = posted.begin(); it != posted.end(); ++it) {
    if (!message_in_range(it->message, first, last) || !window_matches(it->hwnd, filter)) continue;
    *msg = *it;
    if (remove) posted.erase(it);
    return true;
  }
  // The quit message comes when no posted message is left, whatever the filter.
  if (quit_pending) {
    *msg = make(nullptr, WM_QUIT, static_cast<WPARAM>(quit_code), 0);
    if (remove) quit_pending = false;
    return true;
  }
  if (take_input(msg, filter, first, last, remove)) return true;
  if (message_in_range(WM_PAINT, first, last)) {
    // WM_PAINT stays until the window is validated, whatever `remove` says.
    if (HWND w = next_window_to_paint(filter)) {
      *msg = make(w, WM_PAINT, 0, 0);
      return true;
    }
  }
  if (message_in_range(WM_TIMER, first, last)) {
    const int64_t now = clock_ms();
    if (Timer *t = due_timer(filter, now)) {
      *msg = make(t->window, WM_TIMER, t->id, reinterpret_cast<LPARAM>(t->proc));
      if (remove) t->due = now + interval(*t);
      return true;
    }
  }
  return false;
}

int64_t earliest_due(HWND filter, UINT first, UINT last) {
  if (!message_in_range(WM_TIMER, first, last)) return -1;
  int64_t best = -1;
  for (auto &t : timers)
    if (timer_matches(t, filter) && (best < 0 || t.due < best)) best = t.due;
  return best;
}

int64_t sooner(int64_t a, int64_t b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return std::min(a, b);
}

}  // namespace

void purge_window_messages(HWND window) {
  posted.erase(std::remove_if(posted.begin(), posted.end(), [&](const MSG &m) { return m.hwnd == window; }),
               posted.end());
}

void kill_window_timers(HWND window) {
  timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer &t) { return t.window == window; }),
               timers.end());
}

size_t live_timers() { return timers.size(); }

int64_t next_timer_due() { return earliest_due(nullptr, 0, 0); }

void note_beep(UINT) { ++beeps; }
long beeps_heard() { return beeps; }

void reset_queue() {
  posted.clear();
  quit_pending = false;
  quit_code = 0;
  reset_input();
}

}  // namespace plat::user

using namespace plat::user;

BOOL GetMessage(LPMSG msg, HWND window, UINT first, UINT last) {
  if (!msg || (window && !IsWindow(window))) return -1;
  plat::backend::Backend &b = plat::backend::current();
  for (;;) {
    b.poll();
    const int64_t again = b.present();
    if (find_message(msg, window, first, last, true)) return msg->message != WM_QUIT;
    b.wait(sooner(earliest_due(window, first, last), again));
  }
}

BOOL PeekMessage(LPMSG msg, HWND window, UINT first, UINT last, UINT remove) {
  if (!msg || (window && !IsWindow(window))) return FALSE;
  plat::backend::Backend &b = plat::backend::current();
  b.poll();
  b.present();
  return find_message(msg, window, first, last, remove & PM_REMOVE) ? TRUE : FALSE;
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window && !IsWindow(window)) return FALSE;
  if (posted.size() >= kMaxPosted) return FALSE;
  posted.push_back(make(window, message, wParam, lParam));
  return TRUE;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = window_proc(window);
  return proc ? proc(window, message, wParam, lParam) : 0;
}

void PostQuitMessage(int code) {
  quit_pending = true;
  quit_code = code;
}

BOOL TranslateMessage(const MSG *msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  int ch = key_character(msg);
  if (!ch) return FALSE;
  PostMessage(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, static_cast<WPARAM>(ch), msg->lParam);
  return TRUE;
}

LRESULT DispatchMessage(const MSG *msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    // Only a live timer's own procedure is called: a posted WM_TIMER with any
    // other lParam must not become a call through a stray pointer.
    Timer *t = find_timer(msg->hwnd, static_cast<UINT>(msg->wParam));
    if (!t || reinterpret_cast<LPARAM>(t->proc) != msg->lParam) return 0;
    TIMERPROC proc = t->proc;
    proc(msg->hwnd, WM_TIMER, static_cast<UINT>(msg->wParam), static_cast<DWORD>(plat::clock_ms()));
    return 0;
  }
  if (!msg->hwnd) return 0;
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

UINT SetTimer(HWND window, UINT id, UINT period, TIMERPROC proc) {
  if (plat::fault_hit(plat::Call::SetTimer)) return 0;
  if (window && !IsWindow(window)) return 0;
  if (window) {
    if (Timer *t = find_timer(window, id)) {
      t->period = period;
      t->proc = proc;
      t->due = plat::clock_ms() + interval(*t);
      return id ? id : 1;
    }
  } else {
    // Timers without a window get an id of their own.
    for (int tries = 0; tries < 0x10000; ++tries) {
      id = next_free_id++;
      if (next_free_id == 0) next_free_id = 1;
      if (id && !find_timer(nullptr, id)) break;
    }
  }
  if (timers.size() >= kMaxTimers) return 0;
  Timer t{window, id, period, proc, 0};
  t.due = plat::clock_ms() + interval(t);
  timers.push_back(t);
  return id ? id : 1;
}

BOOL KillTimer(HWND window, UINT id) {
  auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer &t) { return t.window == window && t.id == id; });
  if (it == timers.end()) return FALSE;
  timers.erase(it);
  return TRUE;
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return plat::settings().screen_width;
    case SM_CYSCREEN: return plat::settings().screen_height;
    default: return 0;
  }
}

void MessageBeep(UINT type) {
  note_beep(type);
  plat::backend::current().beep(type);
}

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) {
  if (!proc || plat::fault_hit(plat::Call::MakeProcInstance)) return nullptr;
  return proc;
}

void FreeProcInstance(FARPROC) {}
