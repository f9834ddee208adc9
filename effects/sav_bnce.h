// "Bounce": the picture is drawn at once, moves across the window for its whole
// display time and turns back at 32 pixels from every edge, and is blacked out in
// one tick.
#pragma once

#include <cstdint>

#include "show/status.h"

uint16_t SetupBounce(STATUS *s);
uint16_t AppearBounce(STATUS *s);
uint16_t WaitBounce(STATUS *s);
uint16_t DisappearBounce(STATUS *s);
uint16_t CloseBounce(STATUS *s);
