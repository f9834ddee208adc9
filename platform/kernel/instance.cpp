// The one-copy lock behind hPrevInstance: an flock on a file in the configuration
// directory, held for the life of the process, so that copies with different
// configuration directories never block each other.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/kernel/internal.h"

namespace plat {
namespace {

int lock_fd = -1;
std::string lock_path;

}  // namespace

// True when this process holds the lock of the current configuration directory
// afterwards. Without a usable directory there is nothing to prove another copy,
// so the program is let run rather than turned away.
bool acquire_instance_lock() {
  std::string dir = windows_directory();
  std::string path = dir + "/.instance.lock";
  if (lock_fd >= 0) {
    if (path == lock_path) return true;
    release_instance_lock();
  }
  if (dir.empty() || !ensure_windows_directory()) return true;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;
  int r;
  do r = flock(fd, LOCK_EX | LOCK_NB);
  while (r != 0 && errno == EINTR);
  if (r != 0) {
    bool held_elsewhere = errno == EWOULDBLOCK;
    close(fd);
    return !held_elsewhere;
  }
  lock_fd = fd;
  lock_path = path;
  return true;
}

void release_instance_lock() {
  if (lock_fd < 0) return;
  close(lock_fd);  // closing the only descriptor drops the lock
  lock_fd = -1;
  lock_path.clear();
}

}  // namespace plat
