// The Windows directory: the configuration directory of the program, found from
// the platform settings or the environment, and created on first write.
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/core/settings.h"
#include "platform/kernel/internal.h"
#include "platform/kernel/kernel.h"

namespace plat {
namespace {

std::string env(const char *name) {
  const char *v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string home_directory() {
  std::string home = env("HOME");
  if (!home.empty()) return home;
  if (const passwd *pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}

std::string join(const std::string &dir, std::string_view name) {
  return (dir.empty() || dir.back() != '/' ? dir + "/" : dir) + std::string(name);
}

std::string without_trailing_slashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string windows_directory() {
  if (!settings().windows_dir.empty()) return without_trailing_slashes(settings().windows_dir);
  if (std::string d = env("MIROVANE_HOME"); !d.empty()) return without_trailing_slashes(d);
  // The base directory specification asks for absolute paths and tells us to
  // ignore relative ones.
  if (std::string x = env("XDG_CONFIG_HOME"); !x.empty() && x[0] == '/')
    return without_trailing_slashes(x) + "/mirovane";
  std::string home = home_directory();
  if (home.empty()) return {};
  return without_trailing_slashes(home) + "/.config/mirovane";
}

bool ensure_windows_directory() {
  std::string dir = windows_directory();
  if (dir.empty()) return false;
  // Make each missing component in turn; only the ones made here get 0700.
  for (size_t pos = 1; pos <= dir.size(); ++pos) {
    if (pos != dir.size() && dir[pos] != '/') continue;
    std::string part = dir.substr(0, pos);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string find_nocase_in_dir(const std::string &dir, std::string_view name) {
  std::string exact = join(dir, name);
  struct stat st;
  if (lstat(exact.c_str(), &st) == 0) return exact;
  DIR *d = opendir(dir.empty() ? "/" : dir.c_str());
  if (!d) return {};
  std::string found;
  while (const dirent *e = readdir(d)) {
    if (equal_nocase(e->d_name, name)) {
      // Several spellings may exist; take the smallest so the choice is stable.
      if (found.empty() || std::strcmp(e->d_name, found.c_str()) < 0) found = e->d_name;
    }
  }
  closedir(d);
  return found.empty() ? std::string() : join(dir, found);
}

std::string resolve_in_windows_directory(const char *file_name) {
  if (!file_name || !*file_name) return {};
  std::string name(file_name);
  for (char &c : name)
    if (c == '\\') c = '/';
  if (name.find('/') != std::string::npos) return name;
  std::string dir = windows_directory();
  if (dir.empty()) return {};
  std::string found = find_nocase_in_dir(dir, name);
  return found.empty() ? join(dir, name) : found;
}

}  // namespace plat

UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
  std::string dir = plat::windows_directory();
  if (dir.empty()) return 0;
  // Too small: the size needed, with its terminating NUL, and nothing copied.
  if (!buffer || size <= dir.size()) return static_cast<UINT>(dir.size() + 1);
  std::memcpy(buffer, dir.c_str(), dir.size() + 1);
  return static_cast<UINT>(dir.size());
}
