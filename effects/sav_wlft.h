// "Wipe in from Left": in through the left edge, out through the right edge.
#pragma once

#include <cstdint>

#include "show/status.h"

uint16_t SetupWleft(STATUS *s);
uint16_t AppearWleft(STATUS *s);
uint16_t WaitWleft(STATUS *s);
uint16_t DisappearWleft(STATUS *s);
uint16_t CloseWleft(STATUS *s);
