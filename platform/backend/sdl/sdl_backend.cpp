// The SDL backend: one SDL window per top-level window (a pop-up covering the
// screen is a full-screen window on the primary display), window surfaces shown
// at most once per display refresh and only where they changed, keyboard and
// mouse input, focus loss as deactivation, the window manager's close as
// SC_CLOSE for the window to decide on, and SIGTERM/SIGINT as WM_CLOSE.
#include "platform/backend/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_image.h>
// The X11 part of the window-system information: the display connection, whose
// socket the backend waits on itself.
#define SDL_VIDEO_DRIVER_X11 1
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/backend/sdl/sdl_audio.h"
#include "platform/core/clock.h"
#include "platform/core/settings.h"
#include "platform/gdi/surface.h"
#include "platform/user/internal.h"

namespace plat::backend {
namespace {

// SDL would turn SIGTERM and SIGINT into the same quit event as a window
// manager's close; a signal is the program's own end and must not be asked
// about, so the backend takes the signals itself.
volatile std::sig_atomic_t signalled = 0;

void on_signal(int) { signalled = 1; }

// Keys without a Windows code of their own still end the show: they come as
// this code, which Windows leaves unassigned.
constexpr int kOtherKey = 0xE8;

int virtual_key(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return VK_NUMPAD0 + 1 + (k - SDLK_KP_1);
  switch (k) {
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_LGUI: case SDLK_RGUI: return 0x5B;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_SEMICOLON: return 0xBA;
    case SDLK_EQUALS: return 0xBB;
    case SDLK_COMMA: return 0xBC;
    case SDLK_MINUS: return 0xBD;
    case SDLK_PERIOD: return 0xBE;
    case SDLK_SLASH: return 0xBF;
    case SDLK_BACKQUOTE: return 0xC0;
    case SDLK_LEFTBRACKET: return 0xDB;
    case SDLK_BACKSLASH: return 0xDC;
    case SDLK_RIGHTBRACKET: return 0xDD;
    case SDLK_QUOTE: return 0xDE;
    default: return kOtherKey;
  }
}

// The character a key types that SDL reports no text for.
int control_character(const SDL_Keysym &k) {
  switch (k.sym) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return '\r';
    case SDLK_ESCAPE: return 27;
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return '\t';
    default: break;
  }
  if ((k.mod & KMOD_CTRL) && !(k.mod & KMOD_ALT) && k.sym >= SDLK_a && k.sym <= SDLK_z) return 1 + (k.sym - SDLK_a);
  return 0;
}

// The Unicode characters of Windows-1252's bytes 0x80 to 0x9F (0: none).
const uint16_t k80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                          0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Text typed through SDL: UTF-8 to the program's Windows-1252 bytes. Characters
// that Windows-1252 cannot hold are dropped.
std::vector<int> ansi_characters(const char *utf8) {
  std::vector<int> out;
  const unsigned char *p = reinterpret_cast<const unsigned char *>(utf8);
  while (*p) {
    uint32_t c;
    int n;
    if (*p < 0x80) c = *p, n = 1;
    else if ((*p & 0xE0) == 0xC0) c = *p & 0x1F, n = 2;
    else if ((*p & 0xF0) == 0xE0) c = *p & 0x0F, n = 3;
    else if ((*p & 0xF8) == 0xF0) c = *p & 0x07, n = 4;
    else { ++p; continue; }
    int i = 1;
    for (; i < n && (p[i] & 0xC0) == 0x80; ++i) c = (c << 6) | (p[i] & 0x3F);
    p += i;
    if (i < n) continue;
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out.push_back(static_cast<int>(c));
      continue;
    }
    for (int k = 0; k < 32; ++k)
      if (k80[k] == c) out.push_back(0x80 + k);
  }
  return out;
}

// The program's Windows-1252 bytes as UTF-8, for the system clipboard.
std::string utf8_of_ansi(const std::string &ansi) {
  std::string out;
  for (unsigned char b : ansi) {
    uint32_t c = b < 0x80 || b >= 0xA0 ? b : k80[b - 0x80];
    if (c == 0) continue;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

struct Shown {
  SDL_Window *sdl = nullptr;
  bool foreign = false;
  bool full_screen = false;
  bool icon = false;  // the class's icon was given to the SDL window
  uint64_t version = 0;
  bool everything = true;  // the whole window must be drawn again
  const gdi::Surface *surface = nullptr;  // the surface last shown, and its size
  int width = 0, height = 0;
  bool lent = false;  // the surface draws straight into the SDL window's pixels
  int64_t last_present = -1;
};

// Gives a window the icon of its class, an .ico file loaded by LoadIcon; SDL
// picks the largest image in it. An icon that cannot be read is left out: the
// window manager then shows its own.
bool set_icon(SDL_Window *window, HICON icon) {
  const uint8_t *data = nullptr;
  size_t size = 0;
  if (!icon || !user::icon_data(icon, &data, &size) || size > INT_MAX) return false;
  SDL_RWops *bytes = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (!bytes) return false;
  SDL_Surface *image = IMG_LoadICO_RW(bytes);
  SDL_RWclose(bytes);
  if (!image) return false;
  SDL_SetWindowIcon(window, image);
  SDL_FreeSurface(image);
  return true;
}

bool x_error_seen = false;

int note_x_error(Display *, XErrorEvent *) {
  x_error_seen = true;
  return 0;
}

// Whether the X display holds a window of this id. Without an X display the
// question is left to SDL.
bool x_window_exists(unsigned long id) {
  Display *display = XOpenDisplay(nullptr);
  if (!display) return true;
  x_error_seen = false;
  XErrorHandler before = XSetErrorHandler(note_x_error);
  XWindowAttributes attributes;
  Status got = XGetWindowAttributes(display, static_cast<Window>(id), &attributes);
  XSync(display, False);
  XSetErrorHandler(before);
  XCloseDisplay(display);
  return got != 0 && !x_error_seen;
}

class Sdl : public Backend {
 public:
  Sdl(const SdlOptions &o, int refresh) : foreign_id_(o.foreign_window), refresh_ms_(refresh) {
    SDL_AddEventWatch(&Sdl::on_size_change, this);
  }

  ~Sdl() override {
    SDL_DelEventWatch(&Sdl::on_size_change, this);
    for (auto &[h, s] : shown_) {
      take_back(h, s);
      if (s.sdl && !s.foreign) SDL_DestroyWindow(s.sdl);
    }
    if (foreign_) SDL_DestroyWindow(foreign_);
    if (watch_) XCloseDisplay(watch_);
    if (palette_surface_) SDL_FreeSurface(palette_surface_);
    if (palette_) SDL_FreePalette(palette_);
    stop_audio();
    SDL_Quit();
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
  }

  bool open_foreign(std::string *error) {
    // SDL asks the X server about the window with Xlib's default error
    // handling, which prints a raw dump and ends the program when the window
    // does not exist; it is asked first, on a connection of its own.
    if (!x_window_exists(foreign_id_)) {
      char id[32];
      std::snprintf(id, sizeof id, "0x%lx", foreign_id_);
      *error = std::string("--window-id ") + id + ": the display has no such window";
      return false;
    }
    foreign_ = SDL_CreateWindowFrom(reinterpret_cast<const void *>(static_cast<uintptr_t>(foreign_id_)));
    // The daemon's window going away is the end of the program; a connection
    // of the backend's own hears of it.
    watch_ = XOpenDisplay(nullptr);
    if (watch_) {
      XSelectInput(watch_, static_cast<Window>(foreign_id_), StructureNotifyMask);
      XFlush(watch_);
    }
    if (!foreign_) {
      *error = std::string("cannot draw into the window given: ") + SDL_GetError();
      return false;
    }
    return true;
  }
  SDL_Window *foreign() const { return foreign_; }

  void window_created(HWND) override {}

  void window_changed(HWND h) override {
    touched_ = true;
    user::WindowInfo info;
    if (!user::window_info(h, &info)) return;
    auto it = shown_.find(h);
    if (it == shown_.end()) {
      if (!info.visible) return;
      it = shown_.emplace(h, Shown{}).first;
      if (!make_window(h, info, &it->second)) {
        shown_.erase(it);
        return;
      }
    }
    Shown &s = it->second;
    if (s.foreign) return;
    SDL_SetWindowTitle(s.sdl, info.title.c_str());
    if (!s.full_screen) {
      SDL_SetWindowPosition(s.sdl, info.rect.left + origin_x_, info.rect.top + origin_y_);
      SDL_SetWindowSize(s.sdl, std::max(1, static_cast<int>(info.rect.right - info.rect.left)),
                        std::max(1, static_cast<int>(info.rect.bottom - info.rect.top)));
    }
    if (info.visible) {
      SDL_ShowWindow(s.sdl);
      if (GetActiveWindow() == h) {
        SDL_RaiseWindow(s.sdl);
        // Without a window manager nobody hands the keyboard over on a raise.
        if (!s.full_screen) SDL_SetWindowInputFocus(s.sdl);
      }
    } else {
      SDL_HideWindow(s.sdl);
    }
    s.everything = true;
  }

  void window_destroyed(HWND h) override {
    touched_ = true;
    auto it = shown_.find(h);
    if (it == shown_.end()) return;
    take_back(h, it->second);
    if (it->second.sdl && !it->second.foreign) SDL_DestroyWindow(it->second.sdl);
    if (it->second.foreign) foreign_used_ = false;
    shown_.erase(it);
  }

  int64_t present() override {
    const int64_t now = clock_ms();
    int64_t again = -1;
    bool palette_changed = false;
    if (gdi::display_format() == gdi::Format::Pal8 && gdi::system_palette_version() != palette_version_) {
      palette_version_ = gdi::system_palette_version();
      PALETTEENTRY now_colours[256];
      gdi::system_palette(now_colours);
      // Realising the same colours again changes nothing on the screen.
      if (std::memcmp(now_colours, colours_, sizeof colours_) != 0) {
        std::memcpy(colours_, now_colours, sizeof colours_);
        palette_changed = true;
      }
    }
    for (auto &[h, s] : shown_) {
      gdi::Surface *surface = gdi::window_surface(h);
      if (!surface || !IsWindowVisible(h)) continue;
      if (palette_changed) s.everything = true;
      if (!s.everything && surface->version == s.version) continue;
      if (s.last_present >= 0 && now - s.last_present < refresh_ms_) {
        int64_t at = s.last_present + refresh_ms_;
        again = again < 0 ? at : std::min(again, at);
        continue;
      }
      touched_ = true;
      show(h, s, *surface);
      s.version = surface->version;
      s.last_present = now;
    }
    return again;
  }

  // Reading the display connection costs system calls, and the queue asks on
  // every message. On X11 the connection's socket tells whether anything came;
  // elsewhere a look every few milliseconds is not felt.
  void poll() override {
    take_signal();
    watch_foreign();
    const int64_t now = clock_ms();
    if (x_fd_ >= 0) {
      if (!touched_ && now - last_pump_ < kPumpAtLeastMs && now >= last_pump_) {
        if (now - last_look_ < kPumpEveryMs && now >= last_look_) return;
        last_look_ = now;
        if (!readable(0)) return;
      }
    } else if (now - last_pump_ < kPumpEveryMs && now >= last_pump_) {
      return;
    }
    pump(now);
  }

  void wait(int64_t deadline) override {
    if (take_signal()) return;
    if (x_fd_ >= 0) {
      // Calls since the last pump may have read events off the socket into
      // Xlib's queue, where the socket no longer shows them.
      if (touched_) {
        pump(clock_ms());
        return;
      }
      int timeout = -1;
      if (deadline >= 0) {
        int64_t left = deadline - clock_ms();
        if (left <= 0) return;
        timeout = static_cast<int>(std::min<int64_t>(left + 1, 1 << 30));
      }
      // A timer's time coming needs no look at the display; data on the
      // socket or a signal (EINTR) does.
      const bool came = readable(timeout) || errno == EINTR;
      last_look_ = clock_ms();
      if (take_signal()) return;
      if (came) pump(last_look_);
      return;
    }
    SDL_Event e;
    int got;
    if (deadline < 0) {
      // A signal does not wake SDL's own wait: look for one now and then.
      got = SDL_WaitEventTimeout(&e, 250);
    } else {
      int64_t left = deadline - clock_ms();
      if (left <= 0) return;
      // SDL counts its own milliseconds; one more makes sure that this clock
      // has reached the deadline when the wait times out, instead of a second
      // short wait for the rest.
      got = SDL_WaitEventTimeout(&e, static_cast<int>(std::min<int64_t>(left + 1, 1 << 30)));
    }
    last_pump_ = clock_ms();
    if (got) handle(e);
    take_events();
    take_signal();
    watch_foreign();
  }

  void show_cursor(bool visible) override {
    touched_ = true;
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  }

  void beep(UINT) override { beep_audio(); }

  // The system clipboard holds UTF-8; the program's text is Windows-1252.
  void set_clipboard(const std::string &text) override { SDL_SetClipboardText(utf8_of_ansi(text).c_str()); }
  std::string clipboard() override {
    char *utf8 = SDL_GetClipboardText();
    std::string out;
    if (utf8) {
      for (int c : ansi_characters(utf8)) out += static_cast<char>(c);
      SDL_free(utf8);
    }
    return out;
  }

  bool has_icon(HWND h) const {
    auto it = shown_.find(h);
    return it != shown_.end() && it->second.icon;
  }

  const void *window_pixels(HWND h) {
    auto it = shown_.find(h);
    if (it == shown_.end()) return nullptr;
    SDL_Surface *target = SDL_GetWindowSurface(it->second.sdl);
    return target ? target->pixels : nullptr;
  }

 private:
  // Closes the program once the daemon's window is destroyed; looks a few
  // times a second.
  void watch_foreign() {
    if (!watch_ || foreign_gone_) return;
    const int64_t now = clock_ms();
    if (now - last_watch_ < kWatchEveryMs && now >= last_watch_) return;
    last_watch_ = now;
    while (XPending(watch_) > 0) {
      XEvent e;
      XNextEvent(watch_, &e);
      if (e.type == DestroyNotify && e.xdestroywindow.window == static_cast<Window>(foreign_id_)) foreign_gone_ = true;
    }
    if (foreign_gone_) user::request_close(nullptr);
  }

  bool take_signal() {
    if (!signalled) return false;
    signalled = 0;
    user::request_close(nullptr);
    return true;
  }

  bool make_window(HWND h, const user::WindowInfo &info, Shown *s) {
    const int w = info.rect.right - info.rect.left, ht = info.rect.bottom - info.rect.top;
    if (foreign_ && !foreign_used_ && (info.style & WS_POPUP)) {
      s->sdl = foreign_;
      s->foreign = true;
      foreign_used_ = true;
    } else {
      const bool covers = (info.style & WS_POPUP) && info.rect.left <= 0 && info.rect.top <= 0 &&
                          info.rect.right >= settings().screen_width && info.rect.bottom >= settings().screen_height;
      Uint32 flags = SDL_WINDOW_HIDDEN;
      // A window owned by a full-screen window (the password prompt over the
      // show) stays above it, also where a window manager stacks windows.
      auto owner = info.owner ? shown_.find(info.owner) : shown_.end();
      const bool over_full_screen = owner != shown_.end() && owner->second.full_screen;
      if (over_full_screen) flags |= SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR;
      if (covers)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
      else if ((info.style & WS_POPUP) && !(info.style & WS_CAPTION))
        flags |= SDL_WINDOW_BORDERLESS;
      int x = covers ? SDL_WINDOWPOS_UNDEFINED_DISPLAY(0) : info.rect.left + origin_x_;
      int y = covers ? SDL_WINDOWPOS_UNDEFINED_DISPLAY(0) : info.rect.top + origin_y_;
      s->sdl = SDL_CreateWindow(info.title.c_str(), x, y, std::max(w, 1), std::max(ht, 1), flags);
      if (!s->sdl) return false;
      s->full_screen = covers;
      s->foreign = false;
      // Only windows of our own get the icon; one handed over from outside keeps
      // the icon its owner gave it.
      s->icon = set_icon(s->sdl, info.icon);
    }
    by_id_[SDL_GetWindowID(s->sdl)] = h;
    if (x_fd_ < 0) {
      SDL_SysWMinfo wm;
      SDL_VERSION(&wm.version);
      if (SDL_GetWindowWMInfo(s->sdl, &wm) && wm.subsystem == SDL_SYSWM_X11 && wm.info.x11.display)
        x_fd_ = ConnectionNumber(wm.info.x11.display);
    }
    return true;
  }

  HWND window_of(Uint32 id) {
    auto it = by_id_.find(id);
    if (it == by_id_.end() || !IsWindow(it->second)) return nullptr;
    return it->second;
  }

  // Screen coordinates of a point in an SDL window.
  POINT to_screen(Uint32 id, int x, int y) {
    HWND h = window_of(id);
    RECT r{0, 0, 0, 0};
    if (h) GetWindowRect(h, &r);
    return POINT{r.left + x, r.top + y};
  }

  void handle(const SDL_Event &e) {
    const bool input = !foreign_;  // the daemon watches input in its own window
    switch (e.type) {
      case SDL_QUIT:
        // A quit asked for through the window system is the user's close.
        if (foreign_)
          user::request_close(nullptr);
        else
          user::request_user_close(nullptr);
        break;
      case SDL_WINDOWEVENT: {
        HWND h = window_of(e.window.windowID);
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            // The daemon's window going away ends the program; a close of a
            // window of our own is the user's, for the window to decide on.
            if (h && shown_.count(h) && shown_[h].foreign)
              user::request_close(h);
            else if (h)
              user::request_user_close(h);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            if (input) focus_lost_ = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (input && h) {
              user::activate_from_outside(h);
              // The keyboard given to a window that cannot take it (the owner of
              // a modal dialog) goes on to the window that is active instead.
              HWND now = GetActiveWindow();
              if (now && now != h && !IsWindowEnabled(h)) {
                auto it = shown_.find(now);
                if (it != shown_.end() && it->second.sdl && !it->second.foreign) {
                  SDL_RaiseWindow(it->second.sdl);
                  SDL_SetWindowInputFocus(it->second.sdl);
                }
              }
            }
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_SHOWN:
            if (auto it = shown_.find(h); it != shown_.end()) it->second.everything = true;
            break;
          default:
            break;
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (input)
          user::input_key(virtual_key(e.key.keysym.sym), e.type == SDL_KEYDOWN,
                          e.type == SDL_KEYDOWN ? control_character(e.key.keysym) : 0);
        break;
      case SDL_TEXTINPUT:
        if (input)
          for (int c : ansi_characters(e.text.text)) user::input_char(c);
        break;
      case SDL_MOUSEMOTION:
        if (input) {
          POINT p = to_screen(e.motion.windowID, e.motion.x, e.motion.y);
          user::input_mouse_move(p.x, p.y);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (input) {
          int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                  : e.button.button == SDL_BUTTON_MIDDLE                                   ? 2
                                                                                           : -1;
          POINT p = to_screen(e.button.windowID, e.button.x, e.button.y);
          if (b >= 0) user::input_button(b, e.type == SDL_MOUSEBUTTONDOWN, p.x, p.y);
        }
        break;
      case SDL_MOUSEWHEEL:
        if (input) {
          // A tilt sideways turns the wheel too, as far as ending the show goes.
          int notches = e.wheel.y != 0 ? e.wheel.y : e.wheel.x;
          if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
          POINT p = user::cursor_position();
          user::input_wheel(notches, p.x, p.y);
        }
        break;
      default:
        break;
    }
  }

  void pump(int64_t now) {
    last_pump_ = now;
    touched_ = false;
    SDL_PumpEvents();
    take_events();
  }

  bool readable(int timeout) {
    errno = 0;
    struct pollfd p {x_fd_, POLLIN, 0};
    int r = ::poll(&p, 1, timeout);
    return r > 0;
  }

  // Handles what the last pump brought, without pumping again.
  void take_events() {
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(e);
    settle_focus();
    audio_idle();
  }

  // Focus that left one of our windows for another of ours is no deactivation;
  // focus that left them all is.
  void settle_focus() {
    if (!focus_lost_) return;
    focus_lost_ = false;
    if (!SDL_GetKeyboardFocus()) user::deactivate_application();
  }

  // SDL makes a window's pixels anew when its size changes, and frees the old
  // ones at the next look at them: a surface drawing there takes its content
  // back the moment the change is announced, before anything can be freed.
  static int on_size_change(void *self, SDL_Event *e) {
    if (e->type != SDL_WINDOWEVENT || e->window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return 0;
    Sdl *sdl = static_cast<Sdl *>(self);
    auto id = sdl->by_id_.find(e->window.windowID);
    if (id == sdl->by_id_.end()) return 0;
    auto it = sdl->shown_.find(id->second);
    if (it != sdl->shown_.end()) sdl->take_back(it->first, it->second);
    return 0;
  }

  void take_back(HWND h, Shown &s) {
    if (!s.lent) return;
    gdi::take_back_window_pixels(h);
    s.lent = false;
    s.everything = true;
  }

  // A 24-bit surface of the window's size draws straight into the window's
  // pixels when they are laid out like its own.
  static bool can_lend(const gdi::Surface &surface, const SDL_Surface *target) {
    return surface.format == gdi::Format::Xrgb32 && target->format->format == SDL_PIXELFORMAT_RGB888 &&
           target->w == surface.width && target->h == surface.height && !SDL_MUSTLOCK(target) && target->pitch > 0;
  }

  // Shows a window's surface in its SDL window where it changed: the part the
  // GDI reports as drawn on since the last time, or all of it when the window
  // is new, was uncovered, or its colours changed. A surface drawing straight
  // into the window's pixels only has them sent; any other is converted or
  // copied into them first.
  void show(HWND h, Shown &s, gdi::Surface &surface) {
    SDL_Surface *target = SDL_GetWindowSurface(s.sdl);
    if (!target) return;
    if (s.surface != &surface || s.width != surface.width || s.height != surface.height) {
      s.surface = &surface;
      s.width = surface.width;
      s.height = surface.height;
      s.everything = true;
    }
    s.lent = surface.bits == target->pixels;
    if (!s.lent && can_lend(surface, target) &&
        gdi::lend_window_pixels(h, static_cast<uint8_t *>(target->pixels), static_cast<size_t>(target->pitch))) {
      s.lent = true;
      s.everything = true;
    }
    RECT c = surface.changed;
    surface.changed = RECT{0, 0, 0, 0};
    SDL_Rect r{c.left, c.top, c.right - c.left, c.bottom - c.top};
    if (s.everything || r.w <= 0 || r.h <= 0) {
      if (s.everything && (target->w > surface.width || target->h > surface.height))
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
      r = SDL_Rect{0, 0, surface.width, surface.height};
    }
    SDL_Rect bounds{0, 0, target->w, target->h};
    SDL_Rect shown;
    if (!SDL_IntersectRect(&r, &bounds, &shown)) {
      s.everything = false;
      return;
    }
    if (!s.lent) {
      SDL_Surface *source = wrap(surface);
      if (!source) return;
      SDL_Rect to = shown;
      SDL_BlitSurface(source, &shown, target, &to);
      if (source != palette_surface_) SDL_FreeSurface(source);
    }
    if (s.everything)
      SDL_UpdateWindowSurface(s.sdl);
    else
      SDL_UpdateWindowSurfaceRects(s.sdl, &shown, 1);
    s.everything = false;
  }

  // An SDL view of a window surface: the pixels as they are for 24 bits; for 8
  // and 4 bits indices through the system or the VGA palette.
  SDL_Surface *wrap(gdi::Surface &surface) {
    if (surface.format == gdi::Format::Xrgb32)
      return SDL_CreateRGBSurfaceWithFormatFrom(surface.bits, surface.width, surface.height, 32,
                                                static_cast<int>(surface.stride), SDL_PIXELFORMAT_RGB888);
    if (!palette_) palette_ = SDL_AllocPalette(256);
    if (!palette_) return nullptr;
    // The colours are set again only when they can have changed: setting them
    // makes SDL map the surface anew on the next blit, every frame otherwise.
    const uint64_t version = gdi::system_palette_version();
    if (!palette_loaded_ || palette_format_ != surface.format || palette_loaded_version_ != version) {
      SDL_Color c[256];
      for (int i = 0; i < 256; ++i) {
        COLORREF rgb = gdi::pixel_colour(surface.format, static_cast<uint32_t>(i));
        c[i] = SDL_Color{GetRValue(rgb), GetGValue(rgb), GetBValue(rgb), 255};
      }
      SDL_SetPaletteColors(palette_, c, 0, 256);
      palette_loaded_ = true;
      palette_format_ = surface.format;
      palette_loaded_version_ = version;
    }
    if (palette_surface_ && (palette_surface_->pixels != surface.bits || palette_surface_->w != surface.width ||
                             palette_surface_->h != surface.height)) {
      SDL_FreeSurface(palette_surface_);
      palette_surface_ = nullptr;
    }
    if (!palette_surface_) {
      palette_surface_ = SDL_CreateRGBSurfaceWithFormatFrom(surface.bits, surface.width, surface.height, 8,
                                                            static_cast<int>(surface.stride), SDL_PIXELFORMAT_INDEX8);
      if (!palette_surface_) return nullptr;
      SDL_SetSurfacePalette(palette_surface_, palette_);
    }
    return palette_surface_;
  }

  unsigned long foreign_id_;
  SDL_Window *foreign_ = nullptr;
  Display *watch_ = nullptr;  // hears of the foreign window's end
  bool foreign_gone_ = false;
  int64_t last_watch_ = -1000;
  static constexpr int64_t kWatchEveryMs = 200;
  bool foreign_used_ = false;
  int refresh_ms_;
  int origin_x_ = 0, origin_y_ = 0;  // the primary display's place on the desktop
  bool focus_lost_ = false;
  static constexpr int64_t kPumpEveryMs = 4;
  static constexpr int64_t kPumpAtLeastMs = 500;
  int64_t last_pump_ = -1000;
  int64_t last_look_ = -1000;  // the last look at the socket
  int x_fd_ = -1;          // the X display connection's socket, when on X11
  bool touched_ = false;   // SDL was called since the last pump
  std::map<HWND, Shown> shown_;
  std::map<Uint32, HWND> by_id_;
  uint64_t palette_version_ = 0;
  PALETTEENTRY colours_[256]{};
  SDL_Palette *palette_ = nullptr;
  bool palette_loaded_ = false;  // palette_ holds the colours of palette_format_ at palette_loaded_version_
  gdi::Format palette_format_ = gdi::Format::Pal8;
  uint64_t palette_loaded_version_ = 0;
  SDL_Surface *palette_surface_ = nullptr;

 public:
  void set_origin(int x, int y) {
    origin_x_ = x;
    origin_y_ = y;
  }
};

}  // namespace

bool sdl_window_has_icon(HWND window) {
  const Sdl *sdl = dynamic_cast<const Sdl *>(&current());
  return sdl && sdl->has_icon(window);
}

const void *sdl_window_pixels(HWND window) {
  Sdl *sdl = dynamic_cast<Sdl *>(&current());
  return sdl ? sdl->window_pixels(window) : nullptr;
}

namespace {

// SDL falls back to drivers that draw nowhere (off-screen, dummy) when no
// display opens, and a saver would then run unseen for ever. Only drivers that
// show something are tried, unless the user names one in SDL_VIDEODRIVER. The
// drivers that fail may print their own complaints; those are kept quiet, and
// one line says what happened.
bool init_real_video(std::string *error) {
  const char *named = SDL_getenv("SDL_VIDEODRIVER");
  if (named && *named) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
    *error = std::string("cannot open a display with SDL_VIDEODRIVER=") + named + " (" + SDL_GetError() +
             "); --headless runs without one";
    return false;
  }
  std::string tried, last;
  fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  if (int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC); null >= 0) {
    dup2(null, STDERR_FILENO);
    close(null);
  }
  bool opened = false;
  for (int i = 0; i < SDL_GetNumVideoDrivers() && !opened; ++i) {
    std::string name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
    opened = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (!opened) {
      tried += (tried.empty() ? "" : ", ") + name;
      last = SDL_GetError();
      // Not SDL_Quit, which would forget the hints set for the next try.
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
  }
  if (saved >= 0) {
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  if (!opened) *error = "cannot open a display (tried " + tried + ": " + last + "); --headless runs without one";
  return opened;
}

// A window manager may still ask about a window the program has just destroyed
// (a dialog that closed); Xlib's default answer to that BadWindow ends the
// process. It is passed over; any other error goes to the handler before.
XErrorHandler previous_x_handler = nullptr;
int on_x_error(Display *display, XErrorEvent *event) {
  if (event->error_code == BadWindow) return 0;
  return previous_x_handler ? previous_x_handler(display, event) : 0;
}

}  // namespace

bool start_sdl(const SdlOptions &options, std::string *error) {
  // A screen saver must not keep the system's own blanking away, and a
  // full-screen window that loses the focus closes rather than minimises.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Window surfaces go to the display as shared-memory images, changed
  // rectangles only; a GPU renderer would redraw whole frames and cost more.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Signals are the backend's (see on_signal); the last window closing is one
  // close of that window, not a second, separate quit.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (!init_real_video(error)) return false;
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
    XErrorHandler before = XSetErrorHandler(on_x_error);
    if (before != on_x_error) previous_x_handler = before;
  }
  SDL_DisplayMode mode{};
  SDL_Rect bounds{0, 0, 0, 0};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || SDL_GetDisplayBounds(0, &bounds) != 0) {
    *error = std::string("cannot read the display mode: ") + SDL_GetError();
    SDL_Quit();
    return false;
  }
  const int refresh = mode.refresh_rate > 0 ? std::max(1, 1000 / mode.refresh_rate) : 16;
  auto backend = std::make_unique<Sdl>(options, refresh);
  int width = mode.w, height = mode.h;
  if (options.foreign_window) {
    if (!backend->open_foreign(error)) return false;  // the backend's destructor quits SDL
    SDL_GetWindowSize(backend->foreign(), &width, &height);
    bounds = SDL_Rect{0, 0, width, height};
  }
  backend->set_origin(bounds.x, bounds.y);
  settings().screen_width = std::clamp(width, 1, 32767);
  settings().screen_height = std::clamp(height, 1, 32767);

  int mx = 0, my = 0;
  SDL_GetGlobalMouseState(&mx, &my);
  user::set_cursor_position(mx - bounds.x, my - bounds.y);
  if (SDL_GetModState() & KMOD_SHIFT) user::set_key_state(VK_SHIFT, true);
  start_audio();
  signalled = 0;
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  install(std::move(backend));
  return true;
}

}  // namespace plat::backend
