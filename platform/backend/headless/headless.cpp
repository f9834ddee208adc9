// The headless backend. Waiting means moving the virtual clock straight to the
// next thing due (a timer, a scripted event, a frame, the end of the run), so a
// run goes as fast as the machine allows and repeats to the pixel.
#include "platform/backend/headless/headless.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "platform/core/clock.h"
#include "platform/core/settings.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/text.h"
#include "platform/user/internal.h"

namespace plat::backend {
namespace {

volatile std::sig_atomic_t signalled = 0;

void on_signal(int) { signalled = 1; }

// A window with a caption (a dialog) is shown as a window manager would: a
// black frame around it and a caption bar above it, in the active colours when
// it is the active window. The window's own surface holds only its client area.
void draw_caption(HWND window) {
  user::WindowInfo info;
  if (!user::window_info(window, &info) || (info.style & WS_CAPTION) != WS_CAPTION) return;
  HDC dc = GetDC(nullptr);
  if (!dc) return;
  SaveDC(dc);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  const RECT &r = info.rect;
  const int bar = tm.tmHeight + 4;
  const bool active = GetActiveWindow() == window;
  auto fill = [&](RECT rc, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    if (!brush) return;
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
  };
  const COLORREF black = GetSysColor(COLOR_WINDOWFRAME);
  fill(RECT{r.left - 1, r.top - bar - 1, r.right + 1, r.top - bar}, black);
  fill(RECT{r.left - 1, r.top - 1, r.right + 1, r.top}, black);
  fill(RECT{r.left - 1, r.bottom, r.right + 1, r.bottom + 1}, black);
  fill(RECT{r.left - 1, r.top - bar, r.left, r.bottom}, black);
  fill(RECT{r.right, r.top - bar, r.right + 1, r.bottom}, black);
  RECT caption{r.left, r.top - bar, r.right, r.top - 1};
  fill(caption, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  DrawText(dc, info.title.c_str(), static_cast<int>(info.title.size()), &caption,
           DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  RestoreDC(dc, -1);
  ReleaseDC(nullptr, dc);
}

int64_t sooner(int64_t a, int64_t b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return std::min(a, b);
}

class Headless : public Backend {
 public:
  explicit Headless(const HeadlessOptions &o) : options_(o) {
    if (o.set_clock)
      clock_set_virtual(o.clock_epoch);
    else if (!clock_is_virtual())
      clock_set_virtual(std::time(nullptr));
    start_ = clock_ms();
    if (!o.frames_dir.empty()) every_ = o.frames_every_ms > 0 ? o.frames_every_ms : 0;
    if (o.handle_signals) {
      signalled = 0;
      struct sigaction sa {};
      sa.sa_handler = on_signal;
      sigemptyset(&sa.sa_mask);
      sigaction(SIGTERM, &sa, &old_term_);
      sigaction(SIGINT, &sa, &old_int_);
    }
  }

  ~Headless() override {
    if (options_.handle_signals) {
      sigaction(SIGTERM, &old_term_, nullptr);
      sigaction(SIGINT, &old_int_, nullptr);
    }
  }

  void window_created(HWND) override {}
  void window_changed(HWND) override {}
  void window_destroyed(HWND) override {}
  int64_t present() override { return -1; }
  void show_cursor(bool) override {}
  void beep(UINT) override {}

  void poll() override { take_signal(); }

  void wait(int64_t deadline) override {
    if (take_signal()) return;
    int64_t now = clock_ms() - start_;
    write_due_frames(now);

    int64_t next = deadline >= 0 ? std::max<int64_t>(deadline - start_, now) : -1;
    if (next_event_ < options_.input.size()) next = sooner(next, options_.input[next_event_].ms);
    if (options_.run_ms >= 0 && !run_ended_) next = sooner(next, options_.run_ms);
    if (next < 0) {
      // Nothing can ever happen any more: no timer, no input to come. Waiting
      // would never end, so the program is closed as if by its user.
      nothing_left();
      return;
    }
    if (!options_.frames_dir.empty()) next = sooner(next, next_frame_);
    if (next > now && unbounded()) {
      // A signal cuts the sleep short; the next wait takes it.
      struct timespec t {static_cast<time_t>((next - now) / 1000), static_cast<long>((next - now) % 1000) * 1000000};
      if (nanosleep(&t, nullptr) != 0) return;
    }
    if (next > now) {
      clock_advance_ms(next - now);
      now = next;
    }
    while (next_event_ < options_.input.size() && options_.input[next_event_].ms <= now)
      deliver(options_.input[next_event_++]);
    if (options_.run_ms >= 0 && !run_ended_ && now >= options_.run_ms) {
      run_ended_ = true;
      close_program();
    }
  }

 private:
  bool unbounded() const {
    return options_.real_time_when_unbounded && options_.run_ms < 0 && next_event_ >= options_.input.size();
  }

  bool take_signal() {
    if (!signalled) return false;
    signalled = 0;
    close_program();
    return true;
  }

  void close_program() {
    if (user::main_window())
      user::request_close(nullptr);
    else
      PostQuitMessage(0);
  }

  void nothing_left() {
    if (!idle_closed_ && user::main_window()) {
      idle_closed_ = true;
      user::request_close(nullptr);
    } else {
      PostQuitMessage(0);
    }
  }

  void deliver(const ScriptEvent &e) {
    using K = ScriptEvent::Kind;
    switch (e.kind) {
      case K::Key:
        user::input_key(e.vk, true, e.ch);
        user::input_key(e.vk, false, 0);
        break;
      case K::Text:
        for (unsigned char c : e.text) {
          int vk = std::isalnum(c) && c < 0x80 ? std::toupper(c) : c == ' ' ? VK_SPACE : VK_PACKET;
          user::input_key(vk, true, c);
          user::input_key(vk, false, 0);
        }
        break;
      case K::Move:
        user::input_mouse_move(e.x, e.y);
        break;
      case K::Click:
      case K::RightClick:
        click(e.kind == K::Click ? 0 : 1, e.x, e.y);
        break;
      case K::Control: {
        // The control is looked for when the line is due, in the window active then.
        HWND c = GetDlgItem(GetActiveWindow(), e.id);
        if (!c) {
          std::fprintf(stderr, "mirovane: input script: no control %d in the active window at %lld ms\n", e.id,
                       static_cast<long long>(e.ms));
          break;
        }
        RECT r;
        GetWindowRect(c, &r);
        click(0, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        break;
      }
      case K::Wheel: {
        POINT p = user::cursor_position();
        user::input_wheel(e.notches, p.x, p.y);
        break;
      }
      case K::Deactivate:
        user::deactivate_application();
        break;
      case K::Close:
        user::request_user_close(nullptr);
        break;
    }
  }

  void click(int button, int x, int y) {
    POINT p = user::cursor_position();
    if (p.x != x || p.y != y) user::input_mouse_move(x, y);
    user::input_button(button, true, x, y);
    user::input_button(button, false, x, y);
  }

  int64_t frame_interval() const {
    if (every_ > 0) return every_;
    return std::max(settings().timer_ms, 1);
  }

  // Writes the frames due by `now`. A frame that would show exactly what the
  // last one showed is a copy of its file.
  void write_due_frames(int64_t now) {
    if (options_.frames_dir.empty()) return;
    while (next_frame_ <= now) {
      write_frame(next_frame_);
      next_frame_ += frame_interval();
    }
  }

  void write_frame(int64_t at) {
    char name[32];
    std::snprintf(name, sizeof name, "%08lld.png", static_cast<long long>(at));
    std::string path = options_.frames_dir + "/" + name;
    std::vector<uint64_t> sig = signature();
    std::error_code ec;
    if (!last_frame_.empty() && sig == last_signature_ &&
        std::filesystem::copy_file(last_frame_, path, std::filesystem::copy_options::overwrite_existing, ec)) {
      return;
    }
    gdi::compose_screen([](HWND w) { draw_caption(w); });
    if (gdi::write_png(gdi::screen_surface(), path)) {
      last_frame_ = path;
      last_signature_ = sig;
    } else if (!write_failed_) {
      write_failed_ = true;
      std::fprintf(stderr, "mirovane: cannot write the frame %s\n", path.c_str());
    }
  }

  // What the composed screen depends on.
  std::vector<uint64_t> signature() {
    std::vector<uint64_t> s{gdi::system_palette_version(), gdi::screen_surface().version,
                            reinterpret_cast<uintptr_t>(GetActiveWindow())};
    for (const gdi::WindowView &v : gdi::window_stack()) {
      user::WindowInfo info;
      if (user::window_info(v.window, &info)) s.push_back(std::hash<std::string>{}(info.title));
      s.push_back(reinterpret_cast<uintptr_t>(v.window));
      s.push_back(reinterpret_cast<uintptr_t>(v.surface));
      s.push_back(v.surface->version);
      s.push_back((static_cast<uint64_t>(static_cast<uint32_t>(v.x)) << 32) | static_cast<uint32_t>(v.y));
      s.push_back(v.visible);
    }
    return s;
  }

  HeadlessOptions options_;
  int64_t start_ = 0;
  int64_t every_ = 0;
  int64_t next_frame_ = 0;
  size_t next_event_ = 0;
  bool run_ended_ = false;
  bool idle_closed_ = false;
  bool write_failed_ = false;
  std::string last_frame_;
  std::vector<uint64_t> last_signature_;
  struct sigaction old_term_ {};
  struct sigaction old_int_ {};
};

}  // namespace

std::unique_ptr<Backend> make_headless(const HeadlessOptions &options) {
  return std::make_unique<Headless>(options);
}

}  // namespace plat::backend
