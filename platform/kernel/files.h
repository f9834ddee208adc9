// File helpers of the layer that have no Windows name: creating the configuration
// directory on first write, and replacing a file whole.
#pragma once

#include <cstddef>

namespace plat {

// Creates the Windows directory (and its parents, owner-only) if it is missing.
bool ensure_windows_directory();

// Replaces the file at path with data in one step: a temporary file beside it is
// written, flushed to disk and renamed over it, so readers and crashes see the old
// file or the new one, whole. A new file gets `new_mode`, an existing one keeps its
// permission bits. Nothing is left behind on failure.
bool replace_file(const char *path, const void *data, size_t size, unsigned new_mode = 0600);

}  // namespace plat
