// "Wipe in from Right": in through the right edge, out through the left edge.
#pragma once

#include <cstdint>

#include "show/status.h"

uint16_t SetupWright(STATUS *s);
uint16_t AppearWright(STATUS *s);
uint16_t WaitWright(STATUS *s);
uint16_t DisappearWright(STATUS *s);
uint16_t CloseWright(STATUS *s);
