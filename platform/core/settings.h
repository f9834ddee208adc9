// Platform settings: what the program's own command-line options set before the
// system starts. Tests set them directly.
#pragma once

#include <string>

namespace plat {

struct Settings {
  bool headless = false;
  int screen_width = 640;   // headless screen size
  int screen_height = 480;
  int depth = 24;           // display depth: 4, 8 or 24
  int timer_ms = 16;        // timer resolution
  std::string windows_dir;  // configuration directory; empty: from the environment
};

Settings &settings();

}  // namespace plat
