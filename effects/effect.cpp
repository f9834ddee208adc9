// The effect table in its fixed order (a picture's effect is stored as its row
// number), GetMaxEffect, and LoadWave, which reads a cue file into memory.
#include "effects/effect.h"

#include <cstdio>

#include "platform/kernel/kernel.h"

#define EFFECT_TABLE_ROW(Suffix, name) \
  {Setup##Suffix, Appear##Suffix, Wait##Suffix, Disappear##Suffix, Close##Suffix, name},

const EFFECT effect[17] = {EFFECT_ROWS(EFFECT_TABLE_ROW)};

// A row left out would leave a row of null operations at the end of the table.
#define COUNT_ROW(Suffix, name) +1
static_assert(0 EFFECT_ROWS(COUNT_ROW) == 17, "the effect table has 17 rows");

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
