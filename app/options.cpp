// Reading the program's own options. Every option is long; whatever is not an
// option (and everything after "--") is the command line of WINMAIN.
#include "app/options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool parse_number(const std::string &s, long long lo, long long hi, long long *out, int base = 10) {
  if (s.empty() || s[0] == '-' || s[0] == '+' || s[0] == ' ') return false;
  errno = 0;
  char *end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, base);
  if (errno != 0 || *end != 0 || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// An X window id: decimal, or hexadecimal after "0x".
bool parse_window_id(const std::string &s, unsigned long *out) {
  long long v;
  bool ok = (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
                ? parse_number(s.substr(2), 1, 0xFFFFFFFFLL, &v, 16)
                : parse_number(s, 1, 0xFFFFFFFFLL, &v);
  if (ok) *out = static_cast<unsigned long>(v);
  return ok;
}

}  // namespace

const char *ProgramUsage() {
  return "Usage: mirovane [OPTION]... [/s | /c]\n"
         "Mirovane, a picture-show screen saver. /s runs the show, /c opens its\n"
         "configuration; a leading - works as well as /.\n"
         "\n"
         "Options:\n"
         "  --headless           run without a display or sound device: windows in\n"
         "                       memory, a virtual clock that jumps to the next thing due\n"
         "  --screen WxH         headless screen size (default 640x480)\n"
         "  --depth 4|8|24       display depth in bits per pixel (default 24)\n"
         "  --windows-dir DIR    configuration directory (MIROVANE.INI, CONTROL.INI)\n"
         "  --timer-ms N         timer resolution in milliseconds (default 16)\n"
         "  --clock EPOCH        headless: start time in seconds since 1970\n"
         "  --run-ms N           headless: end the run after N ms of virtual time,\n"
         "                       as if the window were closed\n"
         "  --frames DIR[:MS]    headless: write the screen as DIR/NNNNNNNN.png (the\n"
         "                       virtual time in ms) every MS ms (default: the timer\n"
         "                       resolution)\n"
         "  --input FILE         headless: timed input, one event a line:\n"
         "                         MS key NAME      press and release (a letter, a digit,\n"
         "                                          Space, Enter, Escape, Tab, Shift, F1...)\n"
         "                         MS text STRING   type the text\n"
         "                         MS move X Y      move the mouse\n"
         "                         MS click X Y     left click;  MS rclick X Y  right click\n"
         "                         MS wheel N       turn the wheel N notches (away: N > 0)\n"
         "                         MS deactivate    another program takes the focus\n"
         "                         MS close         the window manager asks to close\n"
         "                       the cursor starts at the centre of the screen\n"
         "  --window-id ID       draw the saver into the X window ID that a screen-saver\n"
         "                       daemon hands over (runs /s; the daemon watches input)\n"
         "  --root               the same with the window named by XSCREENSAVER_WINDOW\n"
         "  --help               show this text\n"
         "  --version            show the version\n"
         "\n"
         "Exit status: 0 after the show or the configuration, 1 when nothing ran\n"
         "(another copy is running, an unknown mode), 2 for a bad option.\n";
}

bool ParseProgramOptions(int argc, const char *const *argv, const char *xscreensaver_window,
                         ProgramOptions *o, std::string *error) {
  std::string rest;
  bool options_done = false;
  bool root = false;
  const char *headless_only = nullptr;
  auto add_rest = [&](const char *a) {
    if (!rest.empty()) rest += ' ';
    rest += a;
  };
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (options_done || arg.rfind("--", 0) != 0) {
      add_rest(argv[i]);
      continue;
    }
    if (arg == "--") {
      options_done = true;
      continue;
    }
    std::string name = arg, value;
    bool has_value = false;
    size_t eq = arg.find('=');
    if (eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      has_value = true;
    }
    auto flag = [&]() {
      if (has_value) {
        *error = name + " takes no value";
        return false;
      }
      return true;
    };
    auto need = [&]() {
      if (has_value) return true;
      if (i + 1 >= argc) {
        *error = name + " needs a value";
        return false;
      }
      value = argv[++i];
      return true;
    };
    long long n;
    if (name == "--help") {
      if (!flag()) return false;
      o->help = true;
    } else if (name == "--version") {
      if (!flag()) return false;
      o->version = true;
    } else if (name == "--headless") {
      if (!flag()) return false;
      o->headless = true;
    } else if (name == "--root") {
      if (!flag()) return false;
      root = true;
    } else if (name == "--screen") {
      if (!need()) return false;
      size_t x = value.find_first_of("xX");
      long long w, h;
      if (x == std::string::npos || !parse_number(value.substr(0, x), 1, 32767, &w) ||
          !parse_number(value.substr(x + 1), 1, 32767, &h)) {
        *error = "--screen wants WIDTHxHEIGHT (1 to 32767 each), not \"" + value + "\"";
        return false;
      }
      o->screen_width = static_cast<int>(w);
      o->screen_height = static_cast<int>(h);
      o->screen_given = true;
      headless_only = "--screen";
    } else if (name == "--depth") {
      if (!need()) return false;
      if (!parse_number(value, 4, 24, &n) || (n != 4 && n != 8 && n != 24)) {
        *error = "--depth wants 4, 8 or 24, not \"" + value + "\"";
        return false;
      }
      o->depth = static_cast<int>(n);
    } else if (name == "--windows-dir") {
      if (!need()) return false;
      if (value.empty()) {
        *error = "--windows-dir needs a directory";
        return false;
      }
      o->windows_dir = value;
    } else if (name == "--timer-ms") {
      if (!need()) return false;
      if (!parse_number(value, 1, 60000, &n)) {
        *error = "--timer-ms wants a number of milliseconds from 1 to 60000, not \"" + value + "\"";
        return false;
      }
      o->timer_ms = static_cast<int>(n);
    } else if (name == "--clock") {
      if (!need()) return false;
      if (!parse_number(value, 0, 253402300799LL, &n)) {
        *error = "--clock wants seconds since 1970, not \"" + value + "\"";
        return false;
      }
      o->clock_given = true;
      o->clock_epoch = static_cast<time_t>(n);
      headless_only = "--clock";
    } else if (name == "--run-ms") {
      if (!need()) return false;
      if (!parse_number(value, 0, 1LL << 40, &n)) {
        *error = "--run-ms wants a number of milliseconds, not \"" + value + "\"";
        return false;
      }
      o->run_ms = n;
      headless_only = "--run-ms";
    } else if (name == "--frames") {
      if (!need()) return false;
      std::string dir = value;
      size_t colon = value.rfind(':');
      if (colon != std::string::npos) {
        std::string every = value.substr(colon + 1);
        if (!parse_number(every, 1, 1LL << 40, &n)) {
          *error = "--frames wants DIR or DIR:EVERY_MS with EVERY_MS a positive number, not \"" + value + "\"";
          return false;
        }
        o->frames_every_ms = n;
        dir = value.substr(0, colon);
      }
      if (dir.empty()) {
        *error = "--frames needs a directory";
        return false;
      }
      o->frames_dir = dir;
      headless_only = "--frames";
    } else if (name == "--input") {
      if (!need()) return false;
      if (value.empty()) {
        *error = "--input needs a file";
        return false;
      }
      o->input_file = value;
      headless_only = "--input";
    } else if (name == "--window-id") {
      if (!need()) return false;
      if (!parse_window_id(value, &o->window_id)) {
        *error = "--window-id wants an X window id (decimal or 0x...), not \"" + value + "\"";
        return false;
      }
    } else {
      *error = "unknown option " + name;
      return false;
    }
  }
  if (o->help || o->version) return true;
  if (root) {
    if (o->window_id) {
      *error = "--root and --window-id cannot go together";
      return false;
    }
    if (!xscreensaver_window || !parse_window_id(xscreensaver_window, &o->window_id)) {
      *error = "--root needs XSCREENSAVER_WINDOW to name a window";
      return false;
    }
  }
  if (o->window_id) {
    if (o->headless) {
      *error = "--window-id and --root draw on a real window; they cannot go with --headless";
      return false;
    }
    // The daemon's window runs the show; no other mode makes sense in it.
    if (!rest.empty() && rest != "/s" && rest != "-s" && rest != "s" && rest != "/S" && rest != "-S" && rest != "S") {
      *error = "--window-id and --root run the show (/s); \"" + rest + "\" cannot go with them";
      return false;
    }
    rest = "/s";
  }
  if (headless_only && !o->headless) {
    *error = std::string(headless_only) + " works only with --headless";
    return false;
  }
  o->command_line = rest;
  return true;
}
