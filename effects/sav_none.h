// "None": the whole picture at once, held, then blacked out at once.
#pragma once

#include <cstdint>

#include "show/status.h"

uint16_t SetupNone(STATUS *s);
uint16_t AppearNone(STATUS *s);
uint16_t WaitNone(STATUS *s);
uint16_t DisappearNone(STATUS *s);
uint16_t CloseNone(STATUS *s);
