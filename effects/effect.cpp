// The effect table in its fixed order (a picture's effect is stored as its row
// number), GetMaxEffect, and LoadWave, which reads a cue file into memory.
#include "effects/effect.h"

#include <cstdio>

#include "effects/sav_bnce.h"
#include "effects/sav_none.h"
#include "effects/sav_plum.h"
#include "effects/sav_rand.h"
#include "effects/sav_sand.h"
#include "effects/sav_tile.h"
#include "effects/sav_wlft.h"
#include "effects/sav_wrgt.h"
#include "platform/kernel/kernel.h"

// Rows whose effects are still to come run None's operations under their own
// names until then.
#define NONE_OPS SetupNone, AppearNone, WaitNone, DisappearNone, CloseNone

const EFFECT effect[17] = {
    {NONE_OPS, "Anonymous"},
    {SetupBounce, AppearBounce, WaitBounce, DisappearBounce, CloseBounce, "Bounce"},
    {NONE_OPS, "Chaos and Order"},
    {NONE_OPS, "Horizontal Split"},
    {NONE_OPS, "Interlace One"},
    {NONE_OPS, "Interlace Two"},
    {NONE_OPS, "Interlace Three"},
    {NONE_OPS, "None"},
    {SetupPlummet, AppearPlummet, WaitPlummet, DisappearPlummet, ClosePlummet, "Plummet"},
    {NONE_OPS, "Quadrants"},
    {SetupRandom, AppearRandom, WaitRandom, DisappearRandom, CloseRandom, "Random Effect"},
    {NONE_OPS, "Raster"},
    {SetupSandblast, AppearSandblast, WaitSandblast, DisappearSandblast, CloseSandblast, "Sandstorm"},
    {SetupTile, AppearTile, WaitTile, DisappearTile, CloseTile, "Tile"},
    {NONE_OPS, "Vertical Split"},
    {SetupWleft, AppearWleft, WaitWleft, DisappearWleft, CloseWleft, "Wipe in from Left"},
    {SetupWright, AppearWright, WaitWright, DisappearWright, CloseWright, "Wipe in from Right"},
};

int GetMaxEffect(void) { return 17; }

// sndPlaySound will not play a cue file larger than this; reading one would only
// take memory.
#define MAXWAVEFILE (64L << 20)

HGLOBAL LoadWave(const char *path) {
  FILE *file = fopen(path, "rb");
  if (file == 0) return 0;
  long size = -1;
  if (fseek(file, 0, SEEK_END) == 0) size = ftell(file);
  // A directory opens too, and tells a size that means nothing.
  if (size < 0 || size > MAXWAVEFILE || fseek(file, 0, SEEK_SET) != 0) {
    fclose(file);
    return 0;
  }

  HGLOBAL wave = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (DWORD)size + 1024);
  if (wave == 0) {
    fclose(file);
    return 0;
  }
  BYTE *p = (BYTE *)GlobalLock(wave);
  if (p == 0 || fread(p, 1, (size_t)size, file) != (size_t)size) {
    if (p != 0) GlobalUnlock(wave);
    GlobalFree(wave);
    fclose(file);
    return 0;
  }
  GlobalUnlock(wave);
  fclose(file);
  return wave;
}
