// "Tile": the picture is laid in 8 x 8 tiles, 16 random ones a tick, and taken
// off by covering 16 random tiles a tick with black squares.
#pragma once

#include <cstdint>

#include "show/status.h"

uint16_t SetupTile(STATUS *s);
uint16_t AppearTile(STATUS *s);
uint16_t WaitTile(STATUS *s);
uint16_t DisappearTile(STATUS *s);
uint16_t CloseTile(STATUS *s);
