// The effect table in its fixed order (a picture's effect is stored as its row
// number), GetMaxEffect, and LoadWave, which reads a cue file into memory.
#include "effects/effect.h"

#include <unistd.h>

#include <cerrno>

#include "effects/sav_none.h"
#include "effects/sav_rand.h"
#include "effects/sav_wlft.h"
#include "effects/sav_wrgt.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"

// Rows whose effects are still to come run None's operations under their own
// names until then.
#define NONE_OPS SetupNone, AppearNone, WaitNone, DisappearNone, CloseNone

const EFFECT effect[17] = {
    {NONE_OPS, "Anonymous"},
    {NONE_OPS, "Bounce"},
    {NONE_OPS, "Chaos and Order"},
    {NONE_OPS, "Horizontal Split"},
    {NONE_OPS, "Interlace One"},
    {NONE_OPS, "Interlace Two"},
    {NONE_OPS, "Interlace Three"},
    {NONE_OPS, "None"},
    {NONE_OPS, "Plummet"},
    {NONE_OPS, "Quadrants"},
    {SetupRandom, AppearRandom, WaitRandom, DisappearRandom, CloseRandom, "Random Effect"},
    {NONE_OPS, "Raster"},
    {NONE_OPS, "Sandstorm"},
    {NONE_OPS, "Tile"},
    {NONE_OPS, "Vertical Split"},
    {SetupWleft, AppearWleft, WaitWleft, DisappearWleft, CloseWleft, "Wipe in from Left"},
    {SetupWright, AppearWright, WaitWright, DisappearWright, CloseWright, "Wipe in from Right"},
};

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
