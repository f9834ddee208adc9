// File helpers of the layer that have no Windows name: creating the configuration
// directory on first write (ensure_windows_directory, in internal.h), and
// replacing a file whole.
#pragma once

#include <cstddef>

#include "platform/kernel/internal.h"

namespace plat {

// Replaces the file at path with data in one step: a temporary file beside it is
// written, flushed to disk and renamed over it, so readers and crashes see the old
// file or the new one, whole. A new file gets `new_mode`, an existing one keeps its
// permission bits; a read-only or non-regular file is not replaced; a symbolic link
// is kept and its target replaced. Nothing is left behind on failure.
bool replace_file(const char *path, const void *data, size_t size, unsigned new_mode);

}  // namespace plat
