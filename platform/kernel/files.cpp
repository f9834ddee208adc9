// Reading a file that cannot hold the program, and replacing a file whole
// through a temporary file and a rename.
#include "platform/kernel/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>

namespace plat {

int open_for_reading(const char *path, uint64_t max_bytes, uint64_t *size) {
  if (!path || !*path) {
    errno = ENOENT;
    return -1;
  }
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st;
  int error = 0;
  if (fstat(fd, &st) != 0)
    error = errno;
  else if (!S_ISREG(st.st_mode))
    error = EINVAL;
  else if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > max_bytes)
    error = EFBIG;
  // A regular file ignores the flag; it goes so that nothing later reads a
  // short count as the end.
  else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    error = errno;
  if (error) {
    close(fd);
    errno = error;
    return -1;
  }
  if (size) *size = static_cast<uint64_t>(st.st_size);
  return fd;
}

bool read_whole_file(const char *path, uint64_t max_bytes, std::string *out) {
  uint64_t size = 0;
  int fd = open_for_reading(path, max_bytes, &size);
  if (fd < 0) return false;
  out->clear();
  out->reserve(static_cast<size_t>(size));
  char buf[16384];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || out->size() + static_cast<uint64_t>(n) > max_bytes) {
      int error = n < 0 ? errno : EFBIG;
      close(fd);
      errno = error;
      return false;
    }
    if (n == 0) break;
    out->append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

namespace {

mode_t shared_mode() {
  // The umask can only be read by setting it; it is put back at once.
  mode_t mask = umask(077);
  umask(mask);
  return 0666 & ~mask;
}

bool process_alive(long pid) { return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

// Temporary files of this file that no live writer holds: ".NAME.PID.XXXXXX"
// whose process is gone (or is this one, which writes one file at a time), and
// ".NAME.XXXXXX" of older versions of the program once a minute old.
void remove_stale_temporaries(const std::string &dir, const std::string &base) {
  DIR *d = opendir(dir.c_str());
  if (!d) return;
  const std::string prefix = "." + base + ".";
  const time_t now = time(nullptr);
  while (const dirent *e = readdir(d)) {
    std::string name = e->d_name;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string rest = name.substr(prefix.size());
    std::string path = (dir == "/" ? "/" : dir + "/") + name;
    size_t dot = rest.find('.');
    bool stale = false;
    if (dot != std::string::npos && dot > 0 && rest.size() - dot - 1 == 6 &&
        rest.find_first_not_of("0123456789") == dot) {
      long pid = std::strtol(rest.substr(0, dot).c_str(), nullptr, 10);
      stale = pid == getpid() || !process_alive(pid);
    } else if (rest.size() == 6 && rest.find('.') == std::string::npos) {
      struct stat st;
      stale = lstat(path.c_str(), &st) == 0 && now - st.st_mtime > 60;
    }
    struct stat st;
    if (stale && lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
  }
  closedir(d);
}

}  // namespace

bool stage_file(const char *path, const void *data, size_t size, FileAccess who, StagedFile *out) {
  out->temp.clear();
  std::string target = path;
  struct stat st;
  if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
    // Replace what the link points at, so the link itself survives.
    char *real = realpath(path, nullptr);
    if (!real) return false;
    target = real;
    std::free(real);
  }
  mode_t mode = who == FileAccess::Private ? 0600 : shared_mode();
  if (stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) || access(target.c_str(), W_OK) != 0) {  // read-only stays so
      if (!S_ISREG(st.st_mode)) errno = EINVAL;
      return false;
    }
    if (who == FileAccess::Shared) mode = st.st_mode & 07777;
  }
  size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  remove_stale_temporaries(dir, base);
  // The writer's process id is in the name, so that a later writer can tell a
  // temporary file in use from one left by a writer that was killed.
  std::string temp = (dir == "/" ? "/" : dir + "/") + "." + base + "." + std::to_string(getpid()) + ".XXXXXX";

  int fd = mkostemp(temp.data(), O_CLOEXEC);  // made 0600
  if (fd < 0) return false;
  bool ok = fchmod(fd, mode) == 0;
  const char *bytes = static_cast<const char *>(data);
  for (size_t done = 0; ok && done < size;) {
    ssize_t n = write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0)
      ok = false;
    else
      done += static_cast<size_t>(n);
  }
  ok = ok && fsync(fd) == 0;
  int error = errno;
  ok = close(fd) == 0 && ok;
  if (!ok) {
    unlink(temp.c_str());
    errno = error;
    return false;
  }
  out->temp = temp;
  out->target = target;
  out->dir = dir;
  return true;
}

void discard_staged(StagedFile *file) {
  if (!file->temp.empty()) unlink(file->temp.c_str());
  file->temp.clear();
}

bool commit_staged(StagedFile *files, size_t count) {
  bool ok = true;
  for (size_t i = 0; i < count; ++i) {
    StagedFile &f = files[i];
    if (ok && !f.temp.empty() && rename(f.temp.c_str(), f.target.c_str()) == 0) {
      f.temp.clear();
      // Make the rename itself durable.
      if (int dfd = open(f.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        fsync(dfd);
        close(dfd);
      }
      continue;
    }
    int error = errno;
    ok = false;
    discard_staged(&f);
    errno = error;
  }
  return ok;
}

bool replace_file(const char *path, const void *data, size_t size, FileAccess who) {
  StagedFile staged;
  return stage_file(path, data, size, who, &staged) && commit_staged(&staged, 1);
}

}  // namespace plat
