// The program's embedded resources: the table handed over at start-up, and the
// calls that find and load them.
#include "platform/kernel/internal.h"
#include "platform/kernel/module_resources.h"

namespace plat {
namespace {
ResourceTable current;
}  // namespace

void register_module_resources(const ModuleResource *table, size_t count) {
  current.rows = table;
  current.count = count;
}

ResourceTable current_module_resources() { return current; }

}  // namespace plat
