// "Chaos and Order": the module state that outlives a showing.
#pragma once

#include <cstdint>

// The direction of the next sorting pass (0 backward, else forward): 0 at
// program start and never reset, so each showing goes on where the last stopped.
extern int16_t forwardPass;
