// The directory a fuzz target writes its inputs into for the whole run: made on
// first use, in memory-backed storage where there is some (every write may be
// flushed to disk), and removed at exit with the files named when it was made.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace fuzzing {

inline std::string &scratch_path() {
  static std::string path;
  return path;
}

inline std::vector<std::string> &scratch_files() {
  static std::vector<std::string> files;
  return files;
}

inline void remove_scratch() {
  for (const std::string &name : scratch_files()) unlink((scratch_path() + "/" + name).c_str());
  rmdir(scratch_path().c_str());
}

// The directory; `files` are the names the target writes in it.
inline const std::string &scratch_directory(std::vector<std::string> files) {
  std::string &path = scratch_path();
  if (path.empty()) {
    char tmpl[] = "/dev/shm/mirovane-fuzz-XXXXXX";
    char fallback[] = "/tmp/mirovane-fuzz-XXXXXX";
    const char *made = mkdtemp(tmpl);
    if (!made) made = mkdtemp(fallback);
    if (!made) abort();
    path = made;
    scratch_files() = std::move(files);
    atexit(remove_scratch);
  }
  return path;
}

}  // namespace fuzzing
