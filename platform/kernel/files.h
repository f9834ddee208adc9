// File helpers of the layer that have no Windows name: creating the configuration
// directory on first write (ensure_windows_directory, in internal.h), opening a
// file for reading that nothing can make hang, and replacing a file whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/kernel/internal.h"

namespace plat {

// Opens a file for reading so that no file can hold the program: the open does
// not wait (a FIFO or a device would block in it), only a regular file is taken
// and only when it holds at most `max_bytes`. Returns a close-on-exec descriptor
// and the file's size, or -1 with errno set (EINVAL for a file that is no
// regular file, EFBIG for one too large).
int open_for_reading(const char *path, uint64_t max_bytes, uint64_t *size);
// Reads the whole of such a file; a file that grows past `max_bytes` while it is
// read is refused too. False with errno set on failure.
bool read_whole_file(const char *path, uint64_t max_bytes, std::string *out);

// Who may read a file the layer writes. Shared: a new file gets 0666 less the
// user's umask, an existing one keeps its permission bits. Private: the file is
// its owner's alone (0600) whatever it was before, and so is its temporary file
// from the moment it is made.
enum class FileAccess { Shared, Private };

// A new version of a file, written whole and flushed to disk beside it under a
// temporary name, waiting to be put in the file's place.
struct StagedFile {
  std::string temp;    // the temporary file; empty once committed or discarded
  std::string target;  // the file it replaces (a symbolic link's target)
  std::string dir;     // their directory
};

// Writes the new version of the file at path. A read-only or non-regular file is
// not replaced (false); a symbolic link is kept and its target replaced.
// Temporary files that earlier writers of this file left (killed halfway) are
// removed first. Nothing is left behind on failure.
bool stage_file(const char *path, const void *data, size_t size, FileAccess access, StagedFile *out);
// Puts staged files in their places, in order. When one cannot be, the ones not
// yet in place are discarded and the result is false.
bool commit_staged(StagedFile *files, size_t count);
// Removes a staged file's temporary file, leaving the file as it was.
void discard_staged(StagedFile *file);

// Replaces the file at path with data in one step (stage_file, then
// commit_staged): readers and crashes see the old file or the new one, whole.
bool replace_file(const char *path, const void *data, size_t size, FileAccess access);

// Stages a profile write (as WritePrivateProfileString makes it) without putting
// it in place: 1 staged, 0 nothing to change (nothing staged), -1 refused or
// failed. Profile files are always Private.
int stage_profile_string(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName, StagedFile *out);

}  // namespace plat
