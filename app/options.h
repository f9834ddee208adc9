// The program's own options (all long, so they never collide with the mode
// letter) and the command line that is left for WINMAIN.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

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
  bool fit = false;  // --fit: scale large pictures down to fit the screen
  bool add = false;   // --add: the arguments are pictures to add to the list
  bool list = false;  // --list: print the list
  bool help = false;
  bool version = false;
  std::string command_line;  // everything that is not an option, as given
  std::vector<std::string> arguments;  // the same, one word each
};

// Reads the arguments; `xscreensaver_window` is the value of XSCREENSAVER_WINDOW
// (or null) for --root. False with a message for anything wrong.
bool ParseProgramOptions(int argc, const char *const *argv, const char *xscreensaver_window,
                         ProgramOptions *options, std::string *error);

// The text of --help.
const char *ProgramUsage();
// The manual page mirovane(6) in roff, from the same table as --help.
std::string ProgramManPage(const char *version);
