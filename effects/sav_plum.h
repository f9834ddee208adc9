// "Plummet": 16-pixel strips of the picture drop into place one at a time in
// random order, and drop out of the picture the same way, leaving black behind.
#pragma once

#include <cstdint>

#include "show/status.h"

uint16_t SetupPlummet(STATUS *s);
uint16_t AppearPlummet(STATUS *s);
uint16_t WaitPlummet(STATUS *s);
uint16_t DisappearPlummet(STATUS *s);
uint16_t ClosePlummet(STATUS *s);
