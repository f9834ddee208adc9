// The configuration file's reader and writer. The reader takes the file line by
// line, whole lines of any length; the writer makes the whole file anew and
// replaces the old one in one step, so a failed save never leaves half a file.
#include "config/configfile.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/kernel/crt.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "shell/scrnsave.h"
#include "show/imagelist.h"
#include "show/paths.h"

char LastOpenPath[CONFIGPATHLEN] = "";
uint16_t DefaultEffect = 10;
uint16_t DefaultDuration = 10;
uint16_t DefaultFirst = 0;
uint16_t DefaultSound = 1;
char LibraryPath[CONFIGPATHLEN] = "";
int16_t bPassword = 0;

CONFIGITEM configitem[6] = {
    {"LastOpenPath", LastOpenPath, CI_STRING, 0},       {"DefaultEffect", &DefaultEffect, CI_NUMBER, 0},
    {"DefaultDuration", &DefaultDuration, CI_NUMBER, 0}, {"DefaultFirst", &DefaultFirst, CI_NUMBER, 0},
    {"DefaultSound", &DefaultSound, CI_SWITCH, 0},       {"LibraryPath", LibraryPath, CI_STRING, 0},
};

static const int nconfigitems = sizeof(configitem) / sizeof(configitem[0]);

// A configuration file larger than this is none: it is not read.
#define MAXCONFIGFILE (64ULL << 20)

// The full name of MIROVANE.INI, or 0 when there is no Windows directory.
static int ConfigPath(std::string &path) {
  char dir[MAX_PATH];
  UINT n = GetWindowsDirectory(dir, sizeof(dir));
  if (n == 0 || n >= sizeof(dir)) return 0;
  path = dir;
  if (!IsPathSeparator(path.back())) path += '/';
  path += "MIROVANE.INI";
  return 1;
}

// A decimal number as a signed 32-bit value: leading blanks, an optional sign, the
// digits up to the first other character; no digits give 0. Wraps like 32-bit
// arithmetic instead of overflowing.
static const char *ReadNumber(const char *s, uint32_t *value, int *digits) {
  while (*s == ' ') s++;
  int negative = 0;
  if (*s == '+' || *s == '-') negative = (*s++ == '-');
  uint32_t v = 0;
  *digits = 0;
  while (*s >= '0' && *s <= '9') {
    v = v * 10u + (uint32_t)(*s++ - '0');
    (*digits)++;
  }
  *value = negative ? 0u - v : v;
  return s;
}

// Steps over blanks, any number of "=", and blanks again.
static const char *SkipAssign(const char *s) {
  while (*s == ' ') s++;
  while (*s == '=') s++;
  while (*s == ' ') s++;
  return s;
}

// Reads up to the next comma, at least one character and at most size - 1, into
// out; 0 when the field is empty.
static const char *ReadField(const char *s, char *out, size_t size) {
  size_t n = strcspn(s, ",");
  if (n == 0) return 0;
  if (n > size - 1) n = size - 1;
  memcpy(out, s, n);
  out[n] = 0;
  return s + n;
}

// The fields of a picture line: file,effect,duration,flags,sound. Reading stops at
// the first field that cannot be read, leaving it and the rest zero.
static void ReadImageLine(const char *s, IMAGE *image) {
  uint32_t v;
  int digits;
  if ((s = ReadField(s, image->fileName, sizeof(image->fileName))) == 0 || *s++ != ',') return;
  s = ReadNumber(s, &v, &digits);
  if (!digits) return;
  image->effectIndex = (uint16_t)v;
  if (*s++ != ',') return;
  s = ReadNumber(s, &v, &digits);
  if (!digits) return;
  image->duration = (uint16_t)v;
  if (*s++ != ',') return;
  s = ReadNumber(s, &v, &digits);
  if (!digits) return;
  image->flags = v;
  if (*s++ != ',') return;
  ReadField(s, image->soundFile, sizeof(image->soundFile));
}

static void ReadConfigLine(std::string &line) {
  if (line.empty() || line[0] == ';') return;
  // A control character, the line end included, ends the line.
  for (size_t i = 0; i < line.size(); i++) {
    if ((unsigned char)line[i] < 0x20) {
      line.resize(i);
      break;
    }
  }
  const char *text = line.c_str();
  size_t keylen = strcspn(text, " =");
  if (keylen == 0) return;

  for (int i = 0; i < nconfigitems; i++) {
    CONFIGITEM *item = &configitem[i];
    if (keylen > strlen(item->name) || strncmp(item->name, text, keylen) != 0) continue;
    const char *value = SkipAssign(text + keylen);
    if (item->kind & (CI_SWITCH | CI_NUMBER)) {
      uint32_t v;
      int digits;
      ReadNumber(value, &v, &digits);
      *(uint16_t *)item->variable = (uint16_t)v;
    }
    if (item->kind & (CI_STRING | CI_STRING2)) {
      char *variable = (char *)item->variable;
      strncpy(variable, value, CONFIGPATHLEN - 1);
      variable[CONFIGPATHLEN - 1] = 0;
    }
    return;
  }

  if (keylen <= 5 && strncmp("Image", text, keylen) == 0) {
    IMAGE image;
    memset(&image, 0, sizeof(image));
    ReadImageLine(SkipAssign(text + keylen), &image);
    InsertImageBlock(&image, -1);
  }
}

// Whether the last LoadConfig found something in the file's place that is no
// configuration (and said so).
static int configrefused = 0;

void LoadConfig(void) {
  configrefused = 0;
  if (BlockHandle != 0) GlobalFree(BlockHandle);
  BlockHandle = 0;
  imageindex = 0;

  std::string path;
  if (ConfigPath(path)) {
    std::string bytes;
    if (plat::read_whole_file(path.c_str(), MAXCONFIGFILE, &bytes)) {
      // A byte-order mark that an editor put before the first line is no part
      // of it.
      size_t at = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
      std::string line;
      // CR LF, LF and a lone CR all end a line; an empty line between CR and LF
      // is skipped like any empty line.
      for (; at < bytes.size(); at++) {
        char c = bytes[at];
        line += c;
        if (c == '\n' || c == '\r') {
          ReadConfigLine(line);
          line.clear();
        }
      }
      if (!line.empty()) ReadConfigLine(line);
    } else if (errno != ENOENT && errno != ENOTDIR) {
      configrefused = 1;
      // A FIFO, a device, a directory or a huge file in its place is no
      // configuration: the list stays empty, and the user is told why.
      fprintf(stderr, "mirovane: %s is not read (%s; a regular file of at most 64 MB is needed): the list is empty\n",
              path.c_str(), errno == EINVAL ? "not a regular file" : strerror(errno));
    }
  }
  bPassword = (int16_t)GetPrivateProfileInt(szAppName, "PWProtected", 0, "CONTROL.INI");
}

void ReportEmptyList(void) {
  std::string path;
  if (imageindex != 0 || configrefused) return;
  if (!ConfigPath(path)) path = "MIROVANE.INI";
  fprintf(stderr, "mirovane: %s lists no pictures, so the screen stays black (\"mirovane /c\" or an Image= line adds them)\n",
          path.c_str());
}

static void AppendLine(std::string &out, const char *format, ...) __attribute__((format(printf, 2, 3)));
static void AppendLine(std::string &out, const char *format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int n = vsnprintf(0, 0, format, args);
  va_end(args);
  if (n > 0) {
    size_t at = out.size();
    out.resize(at + (size_t)n + 1);
    vsnprintf(&out[at], (size_t)n + 1, format, again);
    out.resize(at + (size_t)n);
  }
  va_end(again);
  out += "\r\n";
}

// The list and the protection switch are one configuration: both files are
// written, or neither when either cannot be, and the user is told.
void SaveConfig(void) {
  plat::StagedFile staged[2];
  int nstaged = 0;
  int ok = 1;
  std::string path;
  if (ConfigPath(path)) {
    std::string text;
    char date[32];
    time_t now = win16::time(0);
    struct tm local;
    localtime_r(&now, &local);
    strftime(date, sizeof(date), "%a %b %d %H:%M:%S %Y", &local);
    AppendLine(text, ";Mirovane for Windows configuration file");
    AppendLine(text, ";Last updated %24.24s", date);
    AppendLine(text, ";");
    AppendLine(text, "[Mirovane]");
    for (int i = 0; i < nconfigitems; i++) {
      CONFIGITEM *item = &configitem[i];
      if (item->kind & (CI_SWITCH | CI_NUMBER))
        AppendLine(text, "%s = %u", item->name, (unsigned)*(uint16_t *)item->variable);
      if (item->kind & (CI_STRING | CI_STRING2)) AppendLine(text, "%s = %s", item->name, (char *)item->variable);
    }
    for (uint16_t i = 0; i < imageindex; i++) {
      IMAGE image;
      if (!GetImageBlock(&image, i)) continue;
      image.fileName[sizeof(image.fileName) - 1] = 0;
      image.soundFile[sizeof(image.soundFile) - 1] = 0;
      AppendLine(text, "Image=%s,%u,%u,%lu,%s", image.fileName, (unsigned)image.effectIndex,
                 (unsigned)image.duration, (unsigned long)image.flags, image.soundFile);
    }
    ok = plat::ensure_windows_directory() &&
         plat::stage_file(path.c_str(), text.data(), text.size(), plat::FileAccess::Shared, &staged[0]);
    if (ok) nstaged = 1;
  } else {
    path = "MIROVANE.INI";
    ok = 0;
    errno = ENOENT;
  }
  if (ok) {
    char value[16];
    snprintf(value, sizeof(value), "%d", (int)bPassword);
    int r = plat::stage_profile_string(szAppName, "PWProtected", value, "CONTROL.INI", &staged[nstaged]);
    if (r > 0) nstaged++;
    ok = r >= 0;
  }
  int error = errno;
  if (ok) {
    ok = plat::commit_staged(staged, (size_t)nstaged);
    error = errno;
  } else {
    for (int i = 0; i < nstaged; i++) plat::discard_staged(&staged[i]);
  }
  if (!ok)
    fprintf(stderr, "mirovane: the configuration was not saved (%s); %s and CONTROL.INI are as they were\n",
            error == EINVAL ? "a file in the way is no regular file" : strerror(error), path.c_str());
}
