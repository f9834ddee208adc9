// "Random Effect": picks another row of the effect table for each picture and
// hands all five operations on to it.
#pragma once

#include <cstdint>

#include "show/status.h"

uint16_t SetupRandom(STATUS *s);
uint16_t AppearRandom(STATUS *s);
uint16_t WaitRandom(STATUS *s);
uint16_t DisappearRandom(STATUS *s);
uint16_t CloseRandom(STATUS *s);
