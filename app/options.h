// The program's own options (all long, so they never collide with the mode
// letter) and the command line that is left for WINMAIN.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

struct ProgramOptions {
  bool headless = false;
  // The screen size, depth and timer resolution start from the defaults in the
  // option table, which --help shows.
  int screen_width = 0;  // headless screen size
  int screen_height = 0;
  int depth = 0;
  std::string windows_dir;
  int timer_ms = 0;
  bool clock_given = false;
  time_t clock_epoch = 0;
  int64_t run_ms = -1;
  std::string frames_dir;
  int64_t frames_every_ms = 0;  // 0: the timer resolution
  std::string input_file;
  unsigned long window_id = 0;  // a screen-saver daemon's window, 0: none
  bool help = false;
  bool version = false;
  std::string command_line;  // everything that is not an option, as given
};

// Reads the arguments; `xscreensaver_window` is the value of XSCREENSAVER_WINDOW
// (or null) for --root. False with a message for anything wrong.
bool ParseProgramOptions(int argc, const char *const *argv, const char *xscreensaver_window,
                         ProgramOptions *options, std::string *error);

// The text of --help.
const char *ProgramUsage();
