// Test helpers: per-test configuration directories and file access.
#include "tests/support/support.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/settings.h"

namespace fs = std::filesystem;

namespace mirotest {
namespace {
// Path of the current test's directory, empty when none exists; remove_windows_dir then does
// nothing, and windows_dir_entries gets an error from the iterator and returns an empty list.
std::string current;
}

void remove_windows_dir() {
  if (current.empty()) return;
  std::error_code ec;
  // A test may have left parts of it unwritable or unreadable on purpose.
  for (auto it = fs::recursive_directory_iterator(current, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  // The iterator visits only what lies below the top directory, so the top one is made writable
  // here. remove_all then deletes everything, with any errors kept in ec and ignored.
  fs::permissions(current, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(current, ec);
  // Clearing the path makes a second call harmless.
  current.clear();
}

std::string fresh_windows_dir() {
  // The previous test's directory goes first, so at most one exists at a time.
  remove_windows_dir();
  std::string tmpl = (fs::temp_directory_path() / "mirovane-test-XXXXXX").string();
  // mkdtemp replaces the trailing X's in the buffer itself. On failure an empty path is returned
  // and current stays empty.
  if (!mkdtemp(tmpl.data())) return {};
  current = tmpl;
  // From here on, the layer's settings read and write this test's directory.
  plat::settings().windows_dir = current;
  return current;
}

std::string windows_dir() { return current; }

// Example: "a/b c" gives a, then _Slash, then _b, then _Space, then _c, which is
// "a_Slash_b_Space_c".
std::string param_name(const std::string &text) {
  if (text.empty()) return "Empty";
  std::string name;
  bool in_word = false;
  for (unsigned char c : text) {
    bool word = std::isalnum(c) != 0;
    // An underscore goes before every piece except a letter or digit that follows another letter
    // or digit.
    if (!name.empty() && !(word && in_word)) name += '_';
    in_word = word;
    if (word) {
      name += static_cast<char>(c);
    } else if (c == '/') {
      name += "Slash";
    } else if (c == '-') {
      name += "Dash";
    } else if (c == ' ') {
      name += "Space";
    } else if (c == '.') {
      name += "Dot";
    } else {
      static const char hex[] = "0123456789ABCDEF";
      // Example: byte 0xE9 becomes "xE9".
      name += std::string("x") + hex[c >> 4] + hex[c & 15];
    }
  }
  return name;
}

std::vector<std::string> windows_dir_entries() {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = fs::directory_iterator(current, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    names.push_back(it->path().filename().string());
  // Sorting makes the result independent of the order in which the directory is read.
  std::sort(names.begin(), names.end());
  return names;
}

// Binary mode returns the bytes unchanged, with no CR/LF translation.
std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace mirotest
