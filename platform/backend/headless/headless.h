// The headless backend: no display and no sound device. Windows live in memory,
// the clock is virtual and jumps straight to the next thing due, input comes
// from a timed script, and the screen can be written as PNG frames.
#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/backend.h"

namespace plat::backend {

// One line of an input script: `MS key NAME`, `MS text STRING`, `MS move X Y`,
// `MS click X Y`, `MS rclick X Y`, `MS control ID` (a click at the centre of the
// control with that id in the active window), `MS wheel N` (notches, away from
// the user positive), `MS deactivate` or `MS close` (the window manager's close
// request).
struct ScriptEvent {
  enum class Kind { Key, Text, Move, Click, RightClick, Control, Wheel, Deactivate, Close } kind = Kind::Key;
  int64_t ms = 0;
  int vk = 0;        // Key
  int ch = 0;        // Key: the character it types, 0 for none
  std::string text;  // Text
  int x = 0, y = 0;  // Move, Click, RightClick
  int notches = 0;   // Wheel
  int id = 0;        // Control
};

// Parses a script; on an error, false and a message naming the line.
bool parse_input_script(const std::string &text, std::vector<ScriptEvent> *events, std::string *error);
// The virtual key and character of a key name (a letter, a digit, or Space,
// Enter, Escape, Tab, Backspace, Shift, Ctrl, Alt, F1 .. F12, arrows, ...).
bool key_by_name(const std::string &name, int *vk, int *ch);

struct HeadlessOptions {
  bool set_clock = false;       // start the virtual clock at `clock_epoch`
  time_t clock_epoch = 0;       // otherwise the real time now, unless already virtual
  int64_t run_ms = -1;          // close the main window at this virtual time
  std::string frames_dir;       // write frames here when not empty
  int64_t frames_every_ms = 0;  // 0: the timer resolution
  std::vector<ScriptEvent> input;
  bool handle_signals = false;  // SIGTERM and SIGINT close the main window
  // With no end of the run and no scripted input left, nothing but a signal
  // can end it: the clock then keeps real time instead of racing on.
  bool real_time_when_unbounded = false;
};

std::unique_ptr<Backend> make_headless(const HeadlessOptions &options);

}  // namespace plat::backend
