// How many bytes of a global block lie at and after a pointer into it, so that
// readers of caller-given memory (WAVE images) never read past the block.
#pragma once

#include <cstddef>

namespace plat {

// 0 when p lies in no live global block.
size_t global_extent(const void *p);

}  // namespace plat
