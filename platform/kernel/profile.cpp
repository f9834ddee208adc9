// Profile files (.INI): reading values, listing keys and sections, and writing
// through an atomic replace so that a crash leaves either the old file or the new
// one, never half of it. Values are never logged: CONTROL.INI holds a password.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/files.h"
#include "platform/kernel/internal.h"
#include "platform/kernel/kernel.h"

namespace plat {
namespace {

constexpr size_t npos = std::string::npos;
// A profile larger than this is not a profile; refusing it keeps a stray huge file
// from being read whole on every call.
constexpr uint64_t kMaxProfileBytes = 64 << 20;

std::string_view trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// Lines without their ends; CR LF, LF and a lone CR all end a line, and a last line
// without an end still counts.
std::vector<std::string> split_lines(const std::string &bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.emplace_back(bytes, start, i - start);
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.emplace_back(bytes, start, bytes.size() - start);
  return lines;
}

// A section line: "[name]" after optional blanks. Text after ']' is ignored; a
// missing ']' takes the rest of the line.
std::optional<std::string_view> section_of(std::string_view line) {
  std::string_view t = trim(line);
  if (t.empty() || t[0] != '[') return std::nullopt;
  t.remove_prefix(1);
  size_t close = t.find(']');
  return trim(t.substr(0, close));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

// A key line: "key=value" with both sides trimmed. Comments (';'), section lines
// and lines without '=' or without a key carry no value.
std::optional<KeyLine> key_of(std::string_view line) {
  std::string_view t = trim(line);
  if (t.empty() || t[0] == ';' || t[0] == '[') return std::nullopt;
  size_t eq = t.find('=');
  if (eq == npos) return std::nullopt;
  KeyLine k{trim(t.substr(0, eq)), trim(t.substr(eq + 1))};
  if (k.key.empty()) return std::nullopt;
  return k;
}

// The section's header line, the first when the name occurs more than once.
size_t find_section(const std::vector<std::string> &lines, std::string_view name, size_t from = 0) {
  for (size_t i = from; i < lines.size(); ++i)
    if (auto s = section_of(lines[i]); s && equal_nocase(*s, name)) return i;
  return npos;
}

// One past the last line of the section whose header is at `header`.
size_t section_end(const std::vector<std::string> &lines, size_t header) {
  size_t i = header + 1;
  while (i < lines.size() && !section_of(lines[i])) ++i;
  return i;
}

size_t find_key(const std::vector<std::string> &lines, size_t header, std::string_view key) {
  size_t end = section_end(lines, header);
  for (size_t i = header + 1; i < end; ++i)
    if (auto k = key_of(lines[i]); k && equal_nocase(k->key, key)) return i;
  return npos;
}

enum class ReadResult { Ok, Missing, Failed };

ReadResult read_whole(const std::string &path, std::string &out) {
  if (read_whole_file(path.c_str(), kMaxProfileBytes, &out)) return ReadResult::Ok;
  return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
}

// The lines of the profile, empty when it is missing or unreadable.
std::vector<std::string> load_for_reading(LPCSTR file_name) {
  std::string path = resolve_in_windows_directory(file_name);
  std::string bytes;
  if (path.empty() || read_whole(path, bytes) != ReadResult::Ok) return {};
  return split_lines(bytes);
}

// Adds a name to a list unless it is there already, spelt in any case.
void add_unique(std::vector<std::string_view> &items, std::string_view name) {
  for (std::string_view i : items)
    if (equal_nocase(i, name)) return;
  items.push_back(name);
}

// A list of NUL-terminated strings ending in an extra NUL. When it does not fit,
// it is cut, still ends in two NULs, and the result is size - 2.
int copy_list(const std::vector<std::string_view> &items, LPSTR out, int size) {
  if (size < 2) {
    out[0] = '\0';
    return 0;
  }
  size_t pos = 0, cap = static_cast<size_t>(size);
  for (std::string_view item : items) {
    if (pos + item.size() + 2 > cap) {
      std::memcpy(out + pos, item.data(), cap - 2 - pos);
      out[cap - 2] = '\0';
      out[cap - 1] = '\0';
      return size - 2;
    }
    std::memcpy(out + pos, item.data(), item.size());
    pos += item.size();
    out[pos++] = '\0';
  }
  out[pos] = '\0';
  if (pos == 0) out[1] = '\0';
  return static_cast<int>(pos);
}

std::optional<std::string> lookup(LPCSTR section, LPCSTR key, LPCSTR file_name) {
  std::vector<std::string> lines = load_for_reading(file_name);
  size_t header = find_section(lines, section);
  if (header == npos) return std::nullopt;
  size_t at = find_key(lines, header, trim(key));
  if (at == npos) return std::nullopt;
  return std::string(key_of(lines[at])->value);
}

bool has_line_break(std::string_view s) { return s.find_first_of("\r\n") != npos; }

// Applies one write to the lines. False when nothing changes.
bool apply(std::vector<std::string> &lines, std::string_view section, LPCSTR key, LPCSTR value) {
  size_t header = find_section(lines, section);
  if (!key) {
    // Every section of that name goes, with all its lines.
    bool changed = false;
    for (; header != npos; header = find_section(lines, section, header)) {
      lines.erase(lines.begin() + static_cast<ptrdiff_t>(header),
                  lines.begin() + static_cast<ptrdiff_t>(section_end(lines, header)));
      changed = true;
    }
    return changed;
  }
  std::string_view k = trim(key);
  if (!value) {
    if (header == npos) return false;
    bool changed = false;
    for (size_t at; (at = find_key(lines, header, k)) != npos; changed = true)
      lines.erase(lines.begin() + static_cast<ptrdiff_t>(at));
    return changed;
  }
  if (header == npos) {
    if (!lines.empty() && !trim(lines.back()).empty()) lines.emplace_back();
    lines.push_back("[" + std::string(section) + "]");
    lines.push_back(std::string(k) + "=" + value);
    return true;
  }
  if (size_t at = find_key(lines, header, k); at != npos) {
    // Keep the key as the file spells it.
    std::string line = std::string(key_of(lines[at])->key) + "=" + value;
    if (line == lines[at]) return false;
    lines[at] = std::move(line);
    return true;
  }
  // A new key goes after the section's last non-blank line, so that blank lines
  // between sections stay where they are.
  size_t insert = header + 1;
  for (size_t i = header + 1, end = section_end(lines, header); i < end; ++i)
    if (!trim(lines[i]).empty()) insert = i + 1;
  lines.insert(lines.begin() + static_cast<ptrdiff_t>(insert), std::string(k) + "=" + value);
  return true;
}

// The parent directory of the profile is the Windows directory: it may still have
// to be made.
bool in_windows_directory(const std::string &path) {
  size_t slash = path.rfind('/');
  return slash != npos && path.substr(0, slash) == windows_directory();
}

}  // namespace
}  // namespace plat

using namespace plat;

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR returned, int size,
                            LPCSTR fileName) {
  if (!returned || size <= 0) return 0;
  std::vector<std::string> lines = load_for_reading(fileName);
  std::vector<std::string_view> items;
  if (!section) {
    for (const std::string &line : lines) {
      if (auto s = section_of(line)) add_unique(items, *s);
    }
    return copy_list(items, returned, size);
  }
  size_t header = find_section(lines, section);
  if (!key) {
    if (header != npos) {
      for (size_t i = header + 1, end = section_end(lines, header); i < end; ++i)
        if (auto k = key_of(lines[i])) add_unique(items, k->key);
    }
    return copy_list(items, returned, size);
  }
  if (header != npos) {
    if (size_t at = find_key(lines, header, trim(key)); at != npos)
      return copy_truncated(key_of(lines[at])->value, returned, size);
  }
  return copy_truncated(defaultValue ? defaultValue : "", returned, size);
}

// A leading optionally signed decimal; a value without digits reads as 0, an empty
// or absent one as the default. The result wraps like the 32-bit UINT it is.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName) {
  if (!section || !key) return static_cast<UINT>(defaultValue);
  std::optional<std::string> v = lookup(section, key, fileName);
  if (!v || v->empty()) return static_cast<UINT>(defaultValue);
  size_t i = 0;
  bool negative = false;
  if ((*v)[0] == '-' || (*v)[0] == '+') {
    negative = (*v)[0] == '-';
    ++i;
  }
  uint32_t n = 0;
  for (; i < v->size() && (*v)[i] >= '0' && (*v)[i] <= '9'; ++i) n = n * 10u + static_cast<uint32_t>((*v)[i] - '0');
  return negative ? 0u - n : n;
}

// Profile files hold secrets (CONTROL.INI the password), so every write leaves
// the file its owner's alone, whatever it was before.
int plat::stage_profile_string(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName, StagedFile *out) {
  if (!section || !fileName || !*fileName) return -1;
  // A line break (or a bracket or '=' where it ends the name) would change the
  // file's structure instead of storing the text: refused.
  std::string_view s = trim(section);
  if (s.empty() || has_line_break(s) || s.find(']') != npos) return -1;
  if (key) {
    std::string_view k = trim(key);
    if (k.empty() || has_line_break(k) || k.find('=') != npos || k[0] == ';' || k[0] == '[') return -1;
  }
  if (value && has_line_break(value)) return -1;

  std::string path = resolve_in_windows_directory(fileName);
  if (path.empty()) return -1;
  std::string bytes;
  ReadResult r = read_whole(path, bytes);
  if (r == ReadResult::Failed) return -1;  // never replace what could not be read
  std::vector<std::string> lines = split_lines(bytes);
  if (!apply(lines, s, key, value)) return 0;
  if (in_windows_directory(path) && !ensure_windows_directory()) return -1;

  std::string text;
  for (const std::string &line : lines) {
    text += line;
    text += "\r\n";
  }
  return stage_file(path.c_str(), text.data(), text.size(), FileAccess::Private, out) ? 1 : -1;
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  if (!section) return !key && !value && !fileName;  // all NULL: nothing is cached to flush
  StagedFile staged;
  int r = stage_profile_string(section, key, value, fileName, &staged);
  if (r <= 0) return r == 0;
  return commit_staged(&staged, 1);
}
