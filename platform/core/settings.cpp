// The one settings record of the layer.
#include "platform/core/settings.h"

namespace plat {

Settings &settings() {
  static Settings s;
  return s;
}

}  // namespace plat
