// Path splitting and joining.
#include "show/paths.h"

#include <cstring>

#include "platform/kernel/kernel.h"

int UseLongFileNames(void) {
  // The version is asked for as before; every system this runs on keeps long names.
  (void)GetVersion();
  return 1;
}

int IsPathSeparator(char c) { return c == '\\' || c == '/'; }

char SeparatorAfter(const char *dir) {
  size_t n = strlen(dir);
  if (n == 0 || IsPathSeparator(dir[n - 1])) return 0;
  return (strchr(dir, '\\') != 0 && strchr(dir, '/') == 0) ? '\\' : '/';
}

// Copies at most max - 1 characters of [from, from + len) into out, if out is given.
static void CopyPart(char *out, const char *from, size_t len, size_t max) {
  if (out == 0) return;
  if (len > max - 1) len = max - 1;
  memcpy(out, from, len);
  out[len] = 0;
}

int fnsplitEx(const char *path, char *drive, char *dir, char *name, char *ext) {
  int found = 0;
  while (*path == ' ') path++;
  size_t len = strnlen(path, MAXPATH - 1);
  const char *end = path + len;

  const char *p = path;
  if (len >= 2 && path[1] == ':' && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z')) {
    CopyPart(drive, path, 2, MAXDRIVE);
    found |= DRIVE;
    p += 2;
  } else {
    CopyPart(drive, p, 0, MAXDRIVE);
  }

  // The name starts after the last separator or colon.
  const char *base = p;
  for (const char *q = p; q < end; q++)
    if (IsPathSeparator(*q) || *q == ':') base = q + 1;
  CopyPart(dir, p, (size_t)(base - p), MAXDIR);
  if (base > p) found |= DIRECTORY;

  const char *dot = 0;
  for (const char *q = base; q < end; q++)
    if (*q == '.') dot = q;
  // "." and ".." are directory names, not extensions.
  if (dot != 0 && ((end - base == 1 && base[0] == '.') || (end - base == 2 && base[0] == '.' && base[1] == '.')))
    dot = 0;
  const char *nameEnd = dot ? dot : end;
  CopyPart(name, base, (size_t)(nameEnd - base), MAXFILE);
  if (nameEnd > base) found |= FILENAME;
  CopyPart(ext, nameEnd, (size_t)(end - nameEnd), MAXEXT);
  if (dot) found |= EXTENSION;

  for (const char *q = p; q < end; q++)
    if (*q == '*' || *q == '?') found |= WILDCARDS;
  return found;
}

// Appends at most the room left in a MAXPATH buffer.
static void Append(char *path, const char *text, size_t len) {
  size_t have = strlen(path);
  if (have + len > MAXPATH - 1) len = MAXPATH - 1 - have;
  memcpy(path + have, text, len);
  path[have + len] = 0;
}

void fnmergeEx(char *path, const char *drive, const char *dir, const char *name, const char *ext) {
  path[0] = 0;
  if (drive && drive[0]) {
    Append(path, drive, 1);
    Append(path, ":", 1);
  }
  if (dir && dir[0]) {
    Append(path, dir, strlen(dir));
    char separator = SeparatorAfter(dir);
    if (separator != 0) Append(path, &separator, 1);
  }
  if (name && name[0]) Append(path, name, strlen(name));
  if (ext && ext[0]) {
    if (ext[0] != '.') Append(path, ".", 1);
    Append(path, ext, strlen(ext));
  }
}
