// The headless input script: one timed event a line, and the key names it knows.
#include <cctype>
#include <sstream>

#include "platform/backend/headless/headless.h"
#include "platform/user/user.h"

namespace plat::backend {
namespace {

// A key name with the virtual key it presses and the character it types, where ch 0 means the key
// types nothing.
struct NamedKey {
  const char *name;
  int vk;
  int ch;
};

// Names are lowercase because key_by_name lowers the name before comparing, so "Enter" and "ENTER"
// both match; several names share one key, such as enter and return, or esc and escape.
const NamedKey kNamedKeys[] = {
    {"space", VK_SPACE, ' '},   {"enter", VK_RETURN, '\r'}, {"return", VK_RETURN, '\r'},
    {"escape", VK_ESCAPE, 27},  {"esc", VK_ESCAPE, 27},     {"tab", VK_TAB, '\t'},
    {"backspace", VK_BACK, 8},  {"delete", VK_DELETE, 0},   {"insert", VK_INSERT, 0},
    {"home", VK_HOME, 0},       {"end", VK_END, 0},         {"pageup", VK_PRIOR, 0},
    {"pagedown", VK_NEXT, 0},   {"left", VK_LEFT, 0},       {"right", VK_RIGHT, 0},
    {"up", VK_UP, 0},           {"down", VK_DOWN, 0},       {"shift", VK_SHIFT, 0},
    {"ctrl", VK_CONTROL, 0},    {"control", VK_CONTROL, 0}, {"alt", VK_MENU, 0},
    {"pause", VK_PAUSE, 0},     {"capslock", VK_CAPITAL, 0},
};

std::string lower(std::string s) {
  for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Accepts an optional leading minus followed by digits only, with no plus sign or spaces, then
// checks the range [lo, hi]; for example "-5" with lo 0 fails, and so does "-" alone.
bool parse_int(const std::string &s, long long lo, long long hi, long long *out) {
  if (s.empty()) return false;
  size_t i = (s[0] == '-') ? 1 : 0;
  if (i == s.size()) return false;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    v = v * 10 + (s[i] - '0');
    // Keeping v at or below 10^12 after each digit means the next v * 10 + 9 cannot overflow long
    // long, however long the string is.
    if (v > 1000000000000LL) return false;
  }
  if (s[0] == '-') v = -v;
  if (v < lo || v > hi) return false;
  *out = v;
  return true;
}

}  // namespace

// A single letter gives its uppercase code as vk and its lowercase as ch ("Q" gives 'Q' and 'q'),
// a digit gives its own code as both, and any other name is lowered and looked up in the table,
// then tried as F-number.
bool key_by_name(const std::string &name, int *vk, int *ch) {
  if (name.size() == 1) {
    unsigned char c = static_cast<unsigned char>(name[0]);
    if (std::isalpha(c)) {
      *vk = std::toupper(c);
      *ch = std::tolower(c);
      return true;
    }
    if (std::isdigit(c)) {
      *vk = c;
      *ch = c;
      return true;
    }
  }
  std::string n = lower(name);
  for (const NamedKey &k : kNamedKeys) {
    if (n == k.name) {
      *vk = k.vk;
      *ch = k.ch;
      return true;
    }
  }
  // "F5" lowers to "f5", and "5" passes the 1..24 check, giving VK_F1 + 4 with no character; "f0",
  // "f25" and "f-1" fail the range. A lone "f" never gets here because the letter case took it.
  if (n.size() >= 2 && n[0] == 'f') {
    long long f;
    if (parse_int(n.substr(1), 1, 24, &f)) {
      *vk = VK_F1 + static_cast<int>(f) - 1;
      *ch = 0;
      return true;
    }
  }
  return false;
}

// Appends to *events without clearing it first, so events from lines before a failing line stay in
// it. The line number in the error counts every line, blank and comment lines included.
bool parse_input_script(const std::string &text, std::vector<ScriptEvent> *events, std::string *error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  int64_t last_ms = 0;
  auto fail = [&](const std::string &what) {
    *error = "line " + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    // Dropping a trailing carriage return lets files with CRLF line endings parse the same as LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    std::istringstream words(line.substr(start));
    std::string ms_word, verb;
    words >> ms_word >> verb;
    long long ms;
    if (!parse_int(ms_word, 0, 1LL << 40, &ms)) return fail("expected a time in milliseconds, found \"" + ms_word + "\"");
    // Equal times are allowed, so several events can happen at the same millisecond; the first
    // time only has to be 0 or more.
    if (ms < last_ms) return fail("times must not go backwards");
    last_ms = ms;
    ScriptEvent e;
    e.ms = ms;
    verb = lower(verb);
    if (verb == "key") {
      std::string name, extra;
      words >> name >> extra;
      if (name.empty()) return fail("key needs a key name");
      if (!extra.empty()) return fail("key takes one name");
      e.kind = ScriptEvent::Kind::Key;
      if (!key_by_name(name, &e.vk, &e.ch)) return fail("unknown key \"" + name + "\"");
    } else if (verb == "text") {
      // The text is the rest of the line after one separating space, as written.
      std::string rest = line.substr(start + ms_word.size());
      size_t v = rest.find_first_not_of(" \t");
      // Skips to the verb, then past its length; lower() keeps the length, so this works however
      // the verb was capitalised. "100 text  hi" leaves " hi", since only one separator is removed
      // below.
      rest = rest.substr(v + verb.size());
      if (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) rest.erase(0, 1);
      if (rest.empty()) return fail("text needs a string");
      e.kind = ScriptEvent::Kind::Text;
      e.text = rest;
    } else if (verb == "move" || verb == "click" || verb == "rclick") {
      std::string xs, ys, extra;
      words >> xs >> ys >> extra;
      long long x, y;
      // Both coordinates must fit a signed 16-bit range, and any third word fails the line.
      if (!parse_int(xs, -32768, 32767, &x) || !parse_int(ys, -32768, 32767, &y) || !extra.empty())
        return fail(verb + " needs two coordinates X Y");
      e.kind = verb == "move" ? ScriptEvent::Kind::Move
               : verb == "click" ? ScriptEvent::Kind::Click
                                 : ScriptEvent::Kind::RightClick;
      e.x = static_cast<int>(x);
      e.y = static_cast<int>(y);
    } else if (verb == "wheel") {
      std::string ns, extra;
      words >> ns >> extra;
      long long n;
      // A turn of zero notches is rejected, as is any extra word.
      if (!parse_int(ns, -273, 273, &n) || n == 0 || !extra.empty()) return fail("wheel needs a turn in notches");
      e.kind = ScriptEvent::Kind::Wheel;
      e.notches = static_cast<int>(n);
    } else if (verb == "close") {
      std::string extra;
      words >> extra;
      if (!extra.empty()) return fail("close takes nothing more");
      e.kind = ScriptEvent::Kind::Close;
    } else if (verb == "control") {
      std::string ids, extra;
      words >> ids >> extra;
      long long id;
      if (!parse_int(ids, -32768, 65535, &id) || !extra.empty()) return fail("control needs one control id");
      e.kind = ScriptEvent::Kind::Control;
      e.id = static_cast<int>(id);
    } else if (verb == "deactivate") {
      std::string extra;
      words >> extra;
      if (!extra.empty()) return fail("deactivate takes nothing more");
      e.kind = ScriptEvent::Kind::Deactivate;
    } else if (verb.empty()) {
      return fail("an event is missing after the time");
    } else {
      return fail("unknown event \"" + verb + "\" (key, text, move, click, rclick, control, wheel, deactivate, close)");
    }
    events->push_back(e);
  }
  return true;
}

}  // namespace plat::backend
