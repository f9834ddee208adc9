// What the About box reports: free memory from the system, and the free share of
// the layer's GDI and USER object tables in place of the old 64 KB heaps.
#include <sys/sysinfo.h>

#include <cstdio>
#include <cstring>

#include "platform/core/registry.h"
#include "platform/kernel/kernel.h"

namespace {

// Each object table of the layer holds this many handles.
constexpr size_t kTableSlots = 0xFFFF;

UINT free_percent(size_t used) {
  if (used >= kTableSlots) return 0;
  return static_cast<UINT>(100 - (used * 100 + kTableSlots - 1) / kTableSlots);
}

}  // namespace

DWORD GetFreeSpace(UINT) {
  // The memory the kernel says is available to new work, cache included.
  unsigned long long bytes = 0;
  if (FILE *f = std::fopen("/proc/meminfo", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      unsigned long long kb = 0;
      if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) {
        bytes = kb * 1024;
        break;
      }
    }
    std::fclose(f);
  }
  if (bytes == 0) {
    struct sysinfo si;
    if (sysinfo(&si) == 0) bytes = static_cast<unsigned long long>(si.freeram) * si.mem_unit;
  }
  return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(bytes);
}

UINT GetFreeSystemResources(UINT which) {
  using plat::Kind;
  size_t gdi = plat::live_count(Kind::GdiObject) + plat::live_count(Kind::Dc);
  size_t user = plat::live_count(Kind::Window) + plat::live_count(Kind::Timer) + plat::live_count(Kind::WindowClass);
  UINT g = free_percent(gdi), u = free_percent(user);
  switch (which) {
    case GFSR_GDIRESOURCES: return g;
    case GFSR_USERRESOURCES: return u;
    default: return g < u ? g : u;
  }
}
