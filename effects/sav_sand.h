// "Sandstorm": the picture comes on as blown sand, up to 1024 random pixels a
// tick, and goes off the same way, pixel by pixel turning black.
#pragma once

#include <cstdint>

#include "show/status.h"

uint16_t SetupSandblast(STATUS *s);
uint16_t AppearSandblast(STATUS *s);
uint16_t WaitSandblast(STATUS *s);
uint16_t DisappearSandblast(STATUS *s);
uint16_t CloseSandblast(STATUS *s);
