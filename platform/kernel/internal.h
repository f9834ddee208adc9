// What the kernel area offers the rest of the layer and the program's start-up,
// beyond the Windows-named calls: the configuration directory, the program's own
// instance, the one-copy lock and the blocks behind loaded resources.
#pragma once

#include <string>

#include "platform/kernel/module_resources.h"
#include "platform/types.h"

namespace plat {

// The configuration directory (GetWindowsDirectory's answer), without a trailing
// slash. It may not exist yet.
std::string windows_directory();
// Creates the configuration directory (mode 0700, with its parents) when it is
// missing. False when it cannot be made.
bool ensure_windows_directory();
// Resolves a file name the way the profile calls do: a name without a directory
// separator lives in the Windows directory; '\\' counts as '/'.
std::string resolve_in_windows_directory(const char *file_name);

// The program's own module handle: a fixed valid value.
HINSTANCE program_instance();

// Holds the one-copy lock of the configuration directory for the life of the
// process. False when another process holds it (or the lock file cannot be made).
bool acquire_instance_lock();
void release_instance_lock();

// The resource table now in use, so that a test can register its own and put the
// program's back afterwards.
struct ResourceTable {
  const ModuleResource *rows = nullptr;
  size_t count = 0;
};
ResourceTable current_module_resources();

// A movable global block that LoadResource fills; counted as a global block and
// as a resource.
HGLOBAL global_alloc_resource(DWORD bytes);
bool global_is_resource(HGLOBAL mem);

}  // namespace plat
