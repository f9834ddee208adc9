// The rows of the effect table in their fixed order (a picture's effect is stored
// as its row number): EFFECT_ROWS(ROW) expands ROW(Suffix, "name") once per row,
// whose operations are SetupSuffix, AppearSuffix, WaitSuffix, DisappearSuffix and
// CloseSuffix. A new effect is its file plus its suffix in its row here; rows
// whose effects are still to come run None's operations under their own names.
#pragma once

#define EFFECT_ROWS(ROW)          \
  ROW(None, "Anonymous")          \
  ROW(Bounce, "Bounce")             \
  ROW(None, "Chaos and Order")    \
  ROW(None, "Horizontal Split")   \
  ROW(None, "Interlace One")      \
  ROW(None, "Interlace Two")      \
  ROW(None, "Interlace Three")    \
  ROW(None, "None")               \
  ROW(Plummet, "Plummet")            \
  ROW(None, "Quadrants")          \
  ROW(Random, "Random Effect")    \
  ROW(None, "Raster")             \
  ROW(Sandblast, "Sandstorm")          \
  ROW(Tile, "Tile")               \
  ROW(None, "Vertical Split")     \
  ROW(Wleft, "Wipe in from Left") \
  ROW(Wright, "Wipe in from Right")
