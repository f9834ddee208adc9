// The one-copy lock behind hPrevInstance: an flock on a file in the user's
// runtime directory, named after the real path of the configuration directory
// and held for the life of the process. Copies with different configuration
// directories never block each other; two spellings of one directory (a link,
// "..") are the same lock; and a configuration directory that cannot be written
// to still keeps a second copy out.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/kernel/internal.h"

namespace plat {
namespace {

int lock_fd = -1;
std::string lock_path;

// A directory only this user can use: $XDG_RUNTIME_DIR, else one of our own in
// the temporary directory, made private and checked to be ours and no link.
std::string runtime_directory() {
  struct stat st;
  if (const char *xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && xdg[0] == '/') {
    if (stat(xdg, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && access(xdg, W_OK) == 0) return xdg;
  }
  const char *tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/mirovane-" + std::to_string(geteuid());
  mkdir(dir.c_str(), 0700);
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0)
    return {};
  return dir;
}

// The directory as the file system knows it; one that does not exist yet keeps
// its absolute, normalised spelling.
std::string real_directory(const std::string &dir) {
  if (char *real = realpath(dir.c_str(), nullptr)) {
    std::string r = real;
    std::free(real);
    return r;
  }
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(dir, ec);
  return ec ? dir : p.lexically_normal().string();
}

std::string lock_name(const std::string &real_dir) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : real_dir) h = (h ^ c) * 1099511628211ull;
  char name[48];
  std::snprintf(name, sizeof name, "/mirovane-%016llx.lock", static_cast<unsigned long long>(h));
  return name;
}

}  // namespace

// True when this process holds the lock of the current configuration directory
// afterwards. Without a place for the lock there is nothing to prove another
// copy, so the program is let run rather than turned away.
bool acquire_instance_lock() {
  std::string dir = windows_directory();
  if (dir.empty()) return true;
  std::string runtime = runtime_directory();
  if (runtime.empty()) return true;
  std::string path = runtime + lock_name(real_directory(dir));
  if (lock_fd >= 0) {
    if (path == lock_path) return true;
    release_instance_lock();
  }
  // The holder removes the file when it ends; a file locked just as it was
  // removed is no lock any more, and the open is made again.
  for (int tries = 0; tries < 8; ++tries) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return true;
    int r;
    do r = flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
      bool held_elsewhere = errno == EWOULDBLOCK;
      close(fd);
      return !held_elsewhere;
    }
    struct stat held, named;
    if (fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      lock_fd = fd;
      lock_path = path;
      return true;
    }
    close(fd);
  }
  return true;
}

void release_instance_lock() {
  if (lock_fd < 0) return;
  unlink(lock_path.c_str());  // while still held, so no one takes the old file
  close(lock_fd);             // closing the only descriptor drops the lock
  lock_fd = -1;
  lock_path.clear();
}

}  // namespace plat
