// The program's embedded resources: the table handed over at start-up, and the
// calls that find and load them. An HRSRC is the table row + 1; a loaded resource
// is a movable global block holding a copy of the bytes.
#include <cstdint>
#include <cstdlib>

#include "platform/core/handles.h"
#include "platform/kernel/internal.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/module_resources.h"

namespace plat {
namespace {

ResourceTable current;

// Resource numbers come as MAKEINTRESOURCE values or as "#123" strings.
bool as_number(LPCSTR id, int &number) {
  if (IS_INTRESOURCE(id)) {
    number = static_cast<int>(reinterpret_cast<uintptr_t>(id));
    return true;
  }
  if (id[0] != '#' || id[1] == '\0') return false;
  long n = 0;
  for (const char *p = id + 1; *p; ++p) {
    if (*p < '0' || *p > '9' || n > 0xFFFF) return false;
    n = n * 10 + (*p - '0');
  }
  if (n > 0xFFFF) return false;
  number = static_cast<int>(n);
  return true;
}

bool is_program(HINSTANCE instance) { return instance == nullptr || instance == program_instance(); }

const ModuleResource *row_of(HRSRC res) {
  uint32_t v = from_handle(res);
  if (v == 0 || v > current.count) return nullptr;
  return &current.rows[v - 1];
}

}  // namespace

void register_module_resources(const ModuleResource *table, size_t count) {
  current.rows = table;
  current.count = table ? count : 0;
}

ResourceTable current_module_resources() { return current; }

}  // namespace plat

using namespace plat;

HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
  if (!is_program(instance) || !name || !type) return nullptr;
  int type_id = 0;
  if (!as_number(type, type_id)) return nullptr;  // the table holds numbered types only
  int number = 0;
  bool by_number = as_number(name, number);
  for (size_t i = 0; i < current.count; ++i) {
    const ModuleResource &r = current.rows[i];
    if (r.type != type_id) continue;
    bool match = by_number ? (r.name == nullptr && r.id == number) : (r.name && equal_nocase(r.name, name));
    if (match) return to_handle<HRSRC>(static_cast<uint32_t>(i + 1));
  }
  return nullptr;
}

HGLOBAL LoadResource(HINSTANCE instance, HRSRC res) {
  const ModuleResource *r = is_program(instance) ? row_of(res) : nullptr;
  if (!r) return nullptr;
  return global_alloc_resource(r->data, static_cast<DWORD>(r->size));
}

LPVOID LockResource(HGLOBAL res) { return GlobalLock(res); }

// As in Windows 3.1: FALSE when the resource was freed.
BOOL FreeResource(HGLOBAL res) { return GlobalFree(res) != nullptr; }

DWORD SizeofResource(HINSTANCE instance, HRSRC res) {
  const ModuleResource *r = is_program(instance) ? row_of(res) : nullptr;
  return r ? static_cast<DWORD>(r->size) : 0;
}
