// libFuzzer target for the configuration file: any bytes as MIROVANE.INI are
// loaded, saved and loaded again, and the second reading must give exactly what
// the first gave (the defaults, every picture line, the protection switch).
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/configfile.h"
#include "platform/core/settings.h"
#include "platform/kernel/kernel.h"
#include "show/imagelist.h"

namespace {

struct Reading {
  std::string last_open, library;
  uint16_t effect, duration, first, sound;
  int16_t password;
  std::vector<IMAGE> images;
};

Reading Take() {
  Reading r{LastOpenPath, LibraryPath, DefaultEffect, DefaultDuration, DefaultFirst, DefaultSound, bPassword, {}};
  for (uint16_t i = 0; i < imageindex; i++) {
    IMAGE image;
    memset(&image, 0, sizeof(image));
    if (!GetImageBlock(&image, i)) abort();
    r.images.push_back(image);
  }
  return r;
}

// The built-in values and no list, so that every input starts alike.
const char kBuiltIn[] =
    "LastOpenPath = \r\nLibraryPath = \r\nDefaultEffect = 10\r\nDefaultDuration = 10\r\n"
    "DefaultFirst = 0\r\nDefaultSound = 1\r\n";

void WriteConfig(const std::string &path, const void *data, size_t size) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 || write(fd, data, size) != (ssize_t)size) abort();
  close(fd);
}

// One configuration directory for the whole run, removed at exit.
std::string directory;

void RemoveDirectory() {
  for (const char *name : {"/MIROVANE.INI", "/CONTROL.INI"}) unlink((directory + name).c_str());
  rmdir(directory.c_str());
}

void Fail(const char *what) {
  fprintf(stderr, "the second reading differs: %s\n", what);
  abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (directory.empty()) {
    // Every save flushes to disk; memory-backed storage keeps that cheap.
    char tmpl[] = "/dev/shm/mirovane-fuzz-XXXXXX";
    char fallback[] = "/tmp/mirovane-fuzz-XXXXXX";
    const char *made = mkdtemp(tmpl);
    if (!made) made = mkdtemp(fallback);
    if (!made) abort();
    directory = made;
    plat::settings().windows_dir = directory;
    atexit(RemoveDirectory);
  }
  std::string ini = directory + "/MIROVANE.INI";
  unlink((directory + "/CONTROL.INI").c_str());
  WriteConfig(ini, kBuiltIn, sizeof kBuiltIn - 1);
  LoadConfig();
  WriteConfig(ini, data, size);
  LoadConfig();
  Reading first = Take();
  SaveConfig();
  LoadConfig();
  Reading second = Take();

  if (first.last_open != second.last_open) Fail("LastOpenPath");
  if (first.library != second.library) Fail("LibraryPath");
  if (first.effect != second.effect || first.duration != second.duration || first.first != second.first ||
      first.sound != second.sound)
    Fail("a default");
  if (first.password != second.password) Fail("the protection switch");
  if (first.images.size() != second.images.size()) Fail("the number of pictures");
  for (size_t i = 0; i < first.images.size(); i++) {
    const IMAGE &a = first.images[i], &b = second.images[i];
    // The one thing the format cannot hold: a hand-written line can give a file
    // name that starts with "=" (as in "Image = = x"), and "Image==" plus blanks
    // read back are stepped over like the line's own "=". A name of nothing
    // else reads back empty, and an empty name ends the reading of its line.
    const char *name = a.fileName;
    if (*name == '=') {
      while (*name == '=') name++;
      while (*name == ' ') name++;
    }
    const bool lost = *name == 0;
    if (strncmp(name, b.fileName, sizeof a.fileName - (size_t)(name - a.fileName)) != 0 ||
        strncmp(lost ? "" : a.soundFile, b.soundFile, sizeof a.soundFile) != 0 ||
        (lost ? 0 : a.effectIndex) != b.effectIndex || (lost ? 0 : a.duration) != b.duration ||
        (lost ? 0 : a.flags) != b.flags)
      Fail("a picture line");
  }
  return 0;
}
