// The effect table in its fixed order (a picture's effect is stored as its row
// number), GetMaxEffect, and LoadWave, which reads a cue file into memory.
#include "effects/effect.h"

#include <unistd.h>

#include <cerrno>

#include "platform/kernel/files.h"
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
#define MAXWAVEFILE (64ULL << 20)

HGLOBAL LoadWave(const char *path) {
  // Only a regular file of a cue's size is read: a FIFO, a device or a
  // directory in its place leaves the effect silent.
  uint64_t size = 0;
  int fd = plat::open_for_reading(path, MAXWAVEFILE, &size);
  if (fd < 0) return 0;

  HGLOBAL wave = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (DWORD)size + 1024);
  if (wave == 0) {
    close(fd);
    return 0;
  }
  BYTE *p = (BYTE *)GlobalLock(wave);
  size_t done = 0;
  while (p != 0 && done < size) {
    ssize_t n = read(fd, p + done, (size_t)size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += (size_t)n;
  }
  close(fd);
  if (p == 0 || done != size) {
    if (p != 0) GlobalUnlock(wave);
    GlobalFree(wave);
    return 0;
  }
  GlobalUnlock(wave);
  return wave;
}
