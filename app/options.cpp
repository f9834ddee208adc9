// Reading the program's own options. Every option is long; whatever is not an
// option (and everything after "--") is the command line of WINMAIN. One table
// of the options drives both the reading and the text of --help.
#include "app/options.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Accepts only a whole string whose value lies in [lo, hi]. A sign or leading space is refused
// because strtoll would take them. errno catches overflow and *end catches trailing text, so
// "12ms" and "99999999999999999999" both fail.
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
  // "0x1F" is read as hexadecimal, giving 31. A bare "0x" is too short for the hex branch, so it
  // is read as decimal and fails at the x. 0 is refused because it means no window.
  long long v;
  bool ok = (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
                ? parse_number(s.substr(2), 1, 0xFFFFFFFFLL, &v, 16)
                : parse_number(s, 1, 0xFFFFFFFFLL, &v);
  if (ok) *out = static_cast<unsigned long>(v);
  return ok;
}

// What the reading keeps besides the options themselves.
struct Reading {
  ProgramOptions *o;
  bool root;  // --root: the window comes from XSCREENSAVER_WINDOW
};

// What one option does with its value ("" for an option that takes none);
// false with the message when the value is wrong.
typedef bool (*OptionReader)(const std::string &value, Reading *r, std::string *error);

// Each flag option sets its field and returns the true it just stored.
bool read_help(const std::string &, Reading *r, std::string *) { return r->o->help = true; }
bool read_version(const std::string &, Reading *r, std::string *) { return r->o->version = true; }
bool read_headless(const std::string &, Reading *r, std::string *) { return r->o->headless = true; }
bool read_root(const std::string &, Reading *r, std::string *) { return r->root = true; }

// A value that is not what the option wants: says so with the value quoted.
bool wrong_value(const char *wants, const std::string &value, std::string *error) {
  *error = std::string(wants) + ", not \"" + value + "\"";
  return false;
}

// A value that is missing where the option needs one.
bool missing(const char *message, std::string *error) {
  *error = message;
  return false;
}

// Splits at the first x or X: "800x600" gives 800 by 600, and "800x" fails on the empty height.
bool read_screen(const std::string &value, Reading *r, std::string *error) {
  size_t x = value.find_first_of("xX");
  long long w, h;
  if (x == std::string::npos || !parse_number(value.substr(0, x), 1, 32767, &w) ||
      !parse_number(value.substr(x + 1), 1, 32767, &h))
    return wrong_value("--screen wants WIDTHxHEIGHT (1 to 32767 each)", value, error);
  r->o->screen_width = static_cast<int>(w);
  r->o->screen_height = static_cast<int>(h);
  return true;
}

bool read_depth(const std::string &value, Reading *r, std::string *error) {
  long long n;
  // The range rejects anything outside 4 to 24, and then only 4, 8 and 24 pass, so 16 fails.
  if (!parse_number(value, 4, 24, &n) || (n != 4 && n != 8 && n != 24))
    return wrong_value("--depth wants 4, 8 or 24", value, error);
  r->o->depth = static_cast<int>(n);
  return true;
}

bool read_windows_dir(const std::string &value, Reading *r, std::string *error) {
  if (value.empty()) return missing("--windows-dir needs a directory", error);
  r->o->windows_dir = value;
  return true;
}

bool read_timer_ms(const std::string &value, Reading *r, std::string *error) {
  long long n;
  if (!parse_number(value, 1, 60000, &n))
    return wrong_value("--timer-ms wants a number of milliseconds from 1 to 60000", value, error);
  r->o->timer_ms = static_cast<int>(n);
  return true;
}

bool read_clock(const std::string &value, Reading *r, std::string *error) {
  long long n;
  if (!parse_number(value, 0, 253402300799LL, &n))
    return wrong_value("--clock wants seconds since 1970", value, error);
  r->o->clock_given = true;
  r->o->clock_epoch = static_cast<time_t>(n);
  return true;
}

bool read_run_ms(const std::string &value, Reading *r, std::string *error) {
  long long n;
  if (!parse_number(value, 0, 1LL << 40, &n))
    return wrong_value("--run-ms wants a number of milliseconds", value, error);
  r->o->run_ms = n;
  return true;
}

bool read_frames(const std::string &value, Reading *r, std::string *error) {
  std::string dir = value;
  // The last colon splits the value: "out:50" writes to out every 50 ms and "a:b:50" writes to
  // a:b. "a:b" alone fails, since "b" is not a number.
  size_t colon = value.rfind(':');
  if (colon != std::string::npos) {
    long long n;
    if (!parse_number(value.substr(colon + 1), 1, 1LL << 40, &n))
      return wrong_value("--frames wants DIR or DIR:EVERY_MS with EVERY_MS a positive number", value, error);
    r->o->frames_every_ms = n;
    dir = value.substr(0, colon);
  }
  if (dir.empty()) return missing("--frames needs a directory", error);
  r->o->frames_dir = dir;
  return true;
}

bool read_input(const std::string &value, Reading *r, std::string *error) {
  if (value.empty()) return missing("--input needs a file", error);
  r->o->input_file = value;
  return true;
}

bool read_window_id(const std::string &value, Reading *r, std::string *error) {
  // wrong_value always returns false, so this is true exactly when the id parses, and sets the
  // message otherwise.
  return parse_window_id(value, &r->o->window_id) ||
         wrong_value("--window-id wants an X window id (decimal or 0x...)", value, error);
}

// The program's options, in the order --help lists them. The default is read as
// if given before the arguments, and --help shows it; help lines after the first
// are indented under it.
struct OptionRow {
  const char *name;
  const char *argument;  // how --help names the value; 0: the option takes none
  bool headless_only;
  const char *default_value;  // 0: none
  OptionReader read;
  const char *help;
};

const OptionRow kOptions[] = {
    {"--headless", 0, false, 0, read_headless,
     "run without a display or sound device: windows in\n"
     "memory, a virtual clock that jumps to the next thing due\n"
     "(real time once only a signal can end the run)"},
    {"--screen", "WxH", true, "640x480", read_screen, "headless screen size"},
    {"--depth", "4|8|24", false, "24", read_depth, "display depth in bits per pixel"},
    {"--windows-dir", "DIR", false, 0, read_windows_dir,
     "configuration directory (MIROVANE.INI, CONTROL.INI)"},
    {"--timer-ms", "N", false, "16", read_timer_ms, "timer resolution in milliseconds"},
    {"--clock", "EPOCH", true, 0, read_clock, "headless: start time in seconds since 1970"},
    {"--run-ms", "N", true, 0, read_run_ms,
     "headless: end the run after N ms of virtual time,\n"
     "as if the window were closed"},
    {"--frames", "DIR[:MS]", true, 0, read_frames,
     "headless: write the screen as DIR/NNNNNNNN.png (the\n"
     "virtual time in ms) every MS ms (default: the timer\n"
     "resolution)"},
    {"--input", "FILE", true, 0, read_input,
     "headless: timed input, one event a line:\n"
     "  MS key NAME      press and release (a letter, a digit,\n"
     "                   Space, Enter, Escape, Tab, Shift, F1...)\n"
     "  MS text STRING   type the text\n"
     "  MS move X Y      move the mouse\n"
     "  MS click X Y     left click;  MS rclick X Y  right click\n"
     "  MS wheel N       turn the wheel N notches (away: N > 0)\n"
     "  MS deactivate    another program takes the focus\n"
     "  MS close         the window manager asks to close\n"
     "the cursor starts at the centre of the screen"},
    {"--window-id", "ID", false, 0, read_window_id,
     "draw the saver into the X window ID that a screen-saver\n"
     "daemon hands over (runs /s; the daemon watches input)"},
    {"--root", 0, false, 0, read_root, "the same with the window named by XSCREENSAVER_WINDOW"},
    {"--help", 0, false, 0, read_help, "show this text"},
    {"--version", 0, false, 0, read_version, "show the version"},
};

// Only an exact name matches, and the first row of that name is used. A prefix such as --head is
// unknown.
const OptionRow *find_option(const std::string &name) {
  for (const OptionRow &row : kOptions)
    if (name == row.name) return &row;
  return nullptr;
}

}  // namespace

const char *ProgramUsage() {
  // Built on the first call and kept, so the pointer returned stays valid for the rest of the run.
  static const std::string usage = [] {
    const size_t help_column = 23;
    std::string text =
        "Usage: mirovane [OPTION]... [/s | /c]\n"
        "Mirovane, a picture-show screen saver. /s runs the show, /c opens its\n"
        "configuration; a leading - works as well as /.\n"
        "\n"
        "Options:\n";
    for (const OptionRow &row : kOptions) {
      std::string left = std::string("  ") + row.name;
      if (row.argument) left += std::string(" ") + row.argument;
      // Pads the left column to 23 characters, or to one space past a longer entry. "
      // --windows-dir DIR" is 19 characters and gets four spaces.
      left.resize(std::max(left.size() + 1, help_column), ' ');
      std::string help = row.help;
      if (row.default_value) help += std::string(" (default ") + row.default_value + ")";
      // Every help line after the first starts 23 spaces in. The search resumes after the inserted
      // spaces, which contain no newline.
      for (size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1))
        help.insert(at + 1, help_column, ' ');
      text += left + help + "\n";
    }
    text +=
        "\n"
        "Exit status: 0 after the show or the configuration, 1 when nothing ran\n"
        "(another copy is running, an unknown or missing mode, no display opens,\n"
        "the window ID names no window), 2 for a bad option.\n";
    return text;
  }();
  return usage.c_str();
}

// Applies the table's defaults first, then argv in order, so a later option overrides an earlier
// one and its default. Anything not starting with "--", and everything after "--", is joined with
// single spaces into the command line. Checks between options run only after all arguments are
// read.
bool ParseProgramOptions(int argc, const char *const *argv, const char *xscreensaver_window,
                         ProgramOptions *o, std::string *error) {
  Reading reading{o, false};
  for (const OptionRow &row : kOptions)
    if (row.default_value && !row.read(row.default_value, &reading, error)) return false;
  std::string rest;
  bool options_done = false;
  const char *headless_only = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // "/s", "-s" and any other word land here, since only a leading "--" marks an option.
    if (options_done || arg.rfind("--", 0) != 0) {
      if (!rest.empty()) rest += ' ';
      rest += argv[i];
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
    const OptionRow *row = find_option(name);
    if (!row) {
      *error = "unknown option " + name;
      return false;
    }
    if (!row->argument && has_value) {
      *error = name + " takes no value";
      return false;
    }
    // Without "=", the next argument is the value even if it starts with "--", so "--input --help"
    // names a file called --help.
    if (row->argument && !has_value) {
      if (i + 1 >= argc) {
        *error = name + " needs a value";
        return false;
      }
      value = argv[++i];
    }
    if (!row->read(value, &reading, error)) return false;
    // Only the last headless-only option given is remembered, and its name goes into the message
    // below.
    if (row->headless_only) headless_only = row->name;
  }
  // --help and --version skip the checks between options, so "--help --clock=0" shows the help
  // instead of failing on --clock without --headless.
  if (o->help || o->version) return true;
  if (reading.root) {
    if (o->window_id) {
      *error = "--root and --window-id cannot go together";
      return false;
    }
    // The environment value follows the rules of --window-id: decimal or 0x hexadecimal, and not
    // 0.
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
