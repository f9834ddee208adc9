// What the kernel area offers the rest of the layer and the program's start-up,
// beyond the Windows-named calls: the configuration directory, the program's own
// instance, the one-copy lock and the blocks behind loaded resources.
#pragma once

#include <string>
#include <string_view>

#include "platform/kernel/module_resources.h"
#include "platform/types.h"

namespace plat {

// Windows-1252 case rules: a-z, the accented letters 0xE0-0xFE (but 0xF7), and the
// pairs 0x9A/0x8A, 0x9C/0x8C, 0x9E/0x8E, 0xFF/0x9F.
unsigned char upper_1252(unsigned char c);
unsigned char lower_1252(unsigned char c);
bool equal_nocase(std::string_view a, std::string_view b);
// Copies at most size - 1 characters of text and a NUL into out; returns how many
// characters were copied, 0 when there is no buffer.
int copy_truncated(std::string_view text, LPSTR out, int size);
// Finds the entry of `dir` whose name equals `name` without regard to case; the
// exact name wins when several match. Empty when there is none.
std::string find_nocase_in_dir(const std::string &dir, std::string_view name);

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
// process. False only when another process holds it: when no lock file can be
// made there is no sign of another copy, and the program may run.
bool acquire_instance_lock();
void release_instance_lock();

// The resource table now in use, so that a test can register its own and put the
// program's back afterwards.
struct ResourceTable {
  const ModuleResource *rows = nullptr;
  size_t count = 0;
};
ResourceTable current_module_resources();

// A movable global block holding a copy of `bytes` bytes of `data`, for
// LoadResource; counted as a global block and as a resource.
HGLOBAL global_alloc_resource(const void *data, DWORD bytes);

}  // namespace plat
