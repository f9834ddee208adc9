// The program's resources, embedded at build time from resources/ and handed to
// the layer before anything asks for them.
#pragma once

#include <cstddef>

namespace plat {

struct ModuleResource {
  int type;          // RT_RCDATA, RT_BITMAP, RT_DIALOG, RT_ICON, ...
  const char *name;  // the resource's name, or nullptr when it goes by number
  int id;            // its number when name is nullptr
  const unsigned char *data;
  size_t size;
};

// Called once by the generated table of the program (and of the tests).
void register_module_resources(const ModuleResource *table, size_t count);

}  // namespace plat
