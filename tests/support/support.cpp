// Test helpers: per-test configuration directories and file access.
#include "tests/support/support.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/settings.h"

namespace fs = std::filesystem;

namespace mirotest {
namespace {
std::string current;
}

std::string fresh_windows_dir() {
  if (!current.empty()) {
    std::error_code ec;
    fs::permissions(current, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(current, ec);
  }
  std::string tmpl = (fs::temp_directory_path() / "mirovane-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return {};
  current = tmpl;
  plat::settings().windows_dir = current;
  return current;
}

std::string windows_dir() { return current; }

std::string param_name(const std::string &text) {
  if (text.empty()) return "Empty";
  std::string name;
  bool in_word = false;
  for (unsigned char c : text) {
    bool word = std::isalnum(c) != 0;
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
      name += std::string("x") + hex[c >> 4] + hex[c & 15];
    }
  }
  return name;
}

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
