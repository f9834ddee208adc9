// The backend: what is really there under the window manager. One narrow
// interface (windows, presenting, events, the clock's waiting, cursor, beep),
// implemented by the headless backend (memory only, virtual clock) and by the
// SDL backend (real windows, input and sound). Only backend files include SDL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/types.h"

namespace plat::backend {

class Backend {
 public:
  virtual ~Backend() = default;
  // A top-level window was made, changed (moved, resized, shown, hidden,
  // raised, enabled, retitled) or destroyed. The backend reads its state with
  // plat::user::window_info.
  virtual void window_created(HWND window) = 0;
  virtual void window_changed(HWND window) = 0;
  virtual void window_destroyed(HWND window) = 0;
  // Shows what changed on the windows' surfaces, when the display is ready for
  // a new frame. Returns the clock time (ms) at which it wants to be asked
  // again, or -1 when nothing waits to be shown.
  virtual int64_t present() = 0;
  // Takes in input that has arrived, without waiting.
  virtual void poll() = 0;
  // Called when the queue has nothing to hand out: waits for input until the
  // clock reaches `deadline` (-1: no deadline) and takes it in. A virtual clock
  // jumps forward instead of waiting.
  virtual void wait(int64_t deadline) = 0;
  virtual void show_cursor(bool visible) = 0;
  virtual void beep(UINT type) = 0;
  // The clipboard's text, in the program's bytes. Without a system clipboard it
  // lives in the program.
  virtual void set_clipboard(const std::string &text) { clipboard_ = text; }
  virtual std::string clipboard() { return clipboard_; }

 private:
  std::string clipboard_;
};

// The backend in use. When none was installed, a headless one with default
// options is made (tests run on it).
Backend &current();
// Installs a backend in place of the current one (which is destroyed).
void install(std::unique_ptr<Backend> backend);
// Destroys the current backend; the next use makes a default headless one.
void uninstall();

}  // namespace plat::backend
