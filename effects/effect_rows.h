// The rows of the effect table in their fixed order (a picture's effect is stored
// as its row number): EFFECT_ROWS(ROW) expands ROW(Suffix, "name") once per row,
// whose operations are SetupSuffix, AppearSuffix, WaitSuffix, DisappearSuffix and
// CloseSuffix. Every row runs an effect of its own.
#pragma once

#define EFFECT_ROWS(ROW)           \
  ROW(Anonymous, "Anonymous")      \
  ROW(Bounce, "Bounce")            \
  ROW(Scramble, "Chaos and Order") \
  ROW(Hsplit, "Horizontal Split")  \
  ROW(IntOne, "Interlace One")     \
  ROW(IntTwo, "Interlace Two")     \
  ROW(IntThree, "Interlace Three") \
  ROW(None, "None")                \
  ROW(Plummet, "Plummet")          \
  ROW(Fourway, "Quadrants")        \
  ROW(Random, "Random Effect")     \
  ROW(Raster, "Raster")            \
  ROW(Sandblast, "Sandstorm")      \
  ROW(Tile, "Tile")                \
  ROW(Vsplit, "Vertical Split")    \
  ROW(Wleft, "Wipe in from Left")  \
  ROW(Wright, "Wipe in from Right")
