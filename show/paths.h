// Splitting a path into drive, directory, name and extension, and joining them.
// Both "\\" and "/" separate directories; names are not cut to 8.3 here, but an
// extension keeps at most three characters after its dot.
#pragma once

// Buffer sizes for the parts, including the NUL.
#define MAXPATH 260
#define MAXDRIVE 3
#define MAXDIR 260
#define MAXFILE 260
#define MAXEXT 5

// fnsplitEx's result bits, saying which parts were found.
#define WILDCARDS 0x01
#define EXTENSION 0x02
#define FILENAME 0x04
#define DIRECTORY 0x08
#define DRIVE 0x10

// What separates directories: the backslash as the system writes paths, and the
// slash as this platform does.
int IsPathSeparator(char c);
// The separator to put after the directory `dir` before a name is joined to it:
// 0 when it needs none (empty, or ending in a separator already); "\\" for a
// directory written with backslashes only; "/", the separator this platform
// opens, for any other, one written without any separator included.
char SeparatorAfter(const char *dir);

int UseLongFileNames(void);
int fnsplitEx(const char *path, char *drive, char *dir, char *name, char *ext);
void fnmergeEx(char *path, const char *drive, const char *dir, const char *name, const char *ext);
