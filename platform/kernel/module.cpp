// Libraries over dlopen: names matched without regard to case in their directory,
// bare names looked up beside the executable only, one module per file with a
// reference count. Also the program's own instance, its file name and the version.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/stat.h>

#include "platform/core/handles.h"
#include "platform/core/registry.h"
#include "platform/kernel/internal.h"
#include "platform/kernel/kernel.h"

namespace plat {
namespace {

// What LoadLibrary answers instead of a module, as Windows numbers them.
constexpr uintptr_t kFileNotFound = 2;
constexpr uintptr_t kPathNotFound = 3;
constexpr uintptr_t kOutOfMemory = 8;
constexpr uintptr_t kBadFormat = 11;

// No slot of a handle table has index 0, so this value never names a library.
constexpr uint32_t kProgramInstance = 0x00010000;

struct Module {
  void *dl = nullptr;
  std::string path;  // as found on disk
  int refs = 1;
};

struct Modules {
  std::mutex mutex;
  HandleTable<Module> table;
};

Modules &modules() {
  static Modules *m = new Modules;  // never destroyed: modules may be freed at exit
  return *m;
}

size_t live_modules() {
  Modules &m = modules();
  std::lock_guard lock(m.mutex);
  return m.table.live();
}

const bool registered = [] {
  register_counter(Kind::Library, live_modules);
  return true;
}();

std::string executable_path() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<size_t>(n));
}

HINSTANCE error_code(uintptr_t code) { return reinterpret_cast<HINSTANCE>(code); }

}  // namespace

HINSTANCE program_instance() { return to_handle<HINSTANCE>(kProgramInstance); }

}  // namespace plat

using namespace plat;

HINSTANCE LoadLibrary(LPCSTR fileName) {
  if (fault_hit(Call::LoadLibrary)) return error_code(kOutOfMemory);
  if (!fileName || !*fileName) return error_code(kFileNotFound);
  std::string name(fileName);
  for (char &c : name)
    if (c == '\\') c = '/';

  // A bare name lives beside the executable, and a relative path starts there:
  // the current directory is never looked in, so wherever the program was
  // started from cannot plant a library in it.
  std::string dir, last;
  if (name[0] != '/') {
    std::string exe = executable_path();
    size_t s = exe.rfind('/');
    if (s == std::string::npos) return error_code(kFileNotFound);
    name = (s == 0 ? "" : exe.substr(0, s)) + "/" + name;
  }
  size_t slash = name.rfind('/');
  dir = slash == 0 ? "/" : name.substr(0, slash);
  last = name.substr(slash + 1);
  if (last.empty()) return error_code(kFileNotFound);
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return error_code(kPathNotFound);
  std::string path = find_nocase_in_dir(dir, last);
  if (path.empty()) return error_code(kFileNotFound);
  // The full path without "." and ".." steps, as GetModuleFileName reports it.
  path = std::filesystem::path(path).lexically_normal();

  Modules &m = modules();
  std::lock_guard lock(m.mutex);
  void *dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!dl) return error_code(kBadFormat);
  // The same file opened again gives the same dlopen handle: share the module.
  uint32_t found = 0;
  m.table.for_each([&](uint32_t h, Module &mod) {
    if (mod.dl == dl) found = h;
  });
  if (found) {
    dlclose(dl);  // the module already holds one reference of its own
    ++m.table.get(found)->refs;
    return to_handle<HINSTANCE>(found);
  }
  uint32_t h = m.table.add(Module{dl, path, 1});
  if (!h) {
    dlclose(dl);
    return error_code(kOutOfMemory);
  }
  return to_handle<HINSTANCE>(h);
}

FARPROC GetProcAddress(HINSTANCE module, LPCSTR procName) {
  if (!procName || IS_INTRESOURCE(procName)) return nullptr;  // ordinals are not offered
  Modules &m = modules();
  std::lock_guard lock(m.mutex);
  Module *mod = m.table.get(from_handle(module));
  if (!mod) return nullptr;
  return reinterpret_cast<FARPROC>(dlsym(mod->dl, procName));
}

void FreeLibrary(HINSTANCE module) {
  Modules &m = modules();
  std::lock_guard lock(m.mutex);
  uint32_t h = from_handle(module);
  Module *mod = m.table.get(h);
  if (!mod || --mod->refs > 0) return;
  void *dl = mod->dl;
  m.table.remove(h);
  dlclose(dl);
}

// Copies at most size - 1 characters and returns how many were copied.
int GetModuleFileName(HINSTANCE module, LPSTR fileName, int size) {
  if (module == nullptr || module == program_instance()) return copy_truncated(executable_path(), fileName, size);
  std::string path;
  {
    Modules &m = modules();
    std::lock_guard lock(m.mutex);
    Module *mod = m.table.get(from_handle(module));
    if (!mod) return 0;
    path = mod->path;
  }
  return copy_truncated(path, fileName, size);
}

// Windows 3.10 (major in the low byte, minor in the next) on DOS 5.0.
DWORD GetVersion() { return 0x05000A03; }
