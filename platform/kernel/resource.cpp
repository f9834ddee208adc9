// The program's embedded resources: the table handed over at start-up.
#include <vector>

#include "platform/kernel/module_resources.h"

namespace plat {
namespace {
std::vector<ModuleResource> &resources() {
  static std::vector<ModuleResource> r;
  return r;
}
}  // namespace

void register_module_resources(const ModuleResource *table, size_t count) {
  resources().assign(table, table + count);
}

}  // namespace plat
