// "Tile": 8 x 8 tiles of the picture, 16 random ones a tick, until all are laid;
// the cue sounds on the tick after. Off the same way, with full black squares.
#include "effects/common.h"
#include "platform/kernel/crt.h"
#include "platform/kernel/kernel.h"

#define TILE_SOUND 106
#define TILE_QUOTA 16
#define TILE_SIZE 8

typedef struct tagTILE {
  uint16_t x;
  uint16_t y;
} TILE;

static EFFECTSTATE tile;
static HGLOBAL hTiles;
static TILE *lpTiles;
static uint32_t tileCount;

static BOOL FillTiles(void) {
  tileCount = (uint32_t)((tile.width + 7) / 8) * ((tile.height + 7) / 8);
  hTiles = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, tileCount * (DWORD)sizeof(TILE));
  if (hTiles == 0) return FALSE;
  lpTiles = (TILE *)GlobalLock(hTiles);
  if (lpTiles == 0) {
    GlobalFree(hTiles);
    hTiles = 0;
    return FALSE;
  }
  uint16_t x = 0, y = 0;
  for (uint32_t i = 0; i < tileCount; i++) {
    lpTiles[i].x = x;
    lpTiles[i].y = y;
    x += 8;
    if (x >= tile.width) {
      x = 0;
      y += 8;
    }
  }
  return TRUE;
}

static void FreeTiles(void) {
  if (hTiles != 0) {
    GlobalUnlock(hTiles);
    GlobalFree(hTiles);
  }
  hTiles = 0;
  lpTiles = 0;
}

static uint32_t Pick(void) { return (uint32_t)((int64_t)win16::rand() * tileCount / 32768); }

static void Take(uint32_t k) { lpTiles[k] = lpTiles[--tileCount]; }

static uint32_t StopMark(void) { return tileCount > TILE_QUOTA ? tileCount - TILE_QUOTA : 0; }

uint16_t SetupTile(STATUS *s) {
  tile.hBitmap = 0;
  lpTiles = 0;
  tile.hSound = 0;
  tile.lpSound = 0;
  if (SetupPictureBitmap(s, &tile) != PHASE_DONE) return PHASE_ABORT;
  if (!FillTiles()) return PHASE_ABORT;
  win16::srand((unsigned)win16::time(0));
  LoadCue(s, &tile, TILE_SOUND);
  return PHASE_DONE;
}

uint16_t AppearTile(STATUS *s) {
  if (tileCount == 0) {
    PlayCue(&tile);
    FreeTiles();
    return PHASE_DONE;
  }
  uint32_t stop = StopMark();
  BeginPictureDrawing(s);
  MEMORYDC pic;
  if (!OpenMemoryDC(s->hdc, tile.hBitmap, &pic)) {
    EndPictureDrawing(s);
    return PHASE_ABORT;
  }
  while (tileCount > stop) {
    uint32_t k = Pick();
    uint16_t x = lpTiles[k].x, y = lpTiles[k].y;
    int w = tile.width - x < TILE_SIZE ? tile.width - x : TILE_SIZE;
    int h = tile.height - y < TILE_SIZE ? tile.height - y : TILE_SIZE;
    CopyPicture(s, &pic, x, y, w, h);
    Take(k);
  }
  CloseMemoryDC(&pic);
  EndPictureDrawing(s);
  return 0;
}

uint16_t WaitTile(STATUS *s) { return StandardWait(s); }

uint16_t DisappearTile(STATUS *s) {
  if (lpTiles == 0 && !FillTiles()) return PHASE_ABORT;
  if (tileCount == 0) {
    FreeTiles();
    return PHASE_DONE;
  }
  uint32_t stop = StopMark();
  BeginPictureDrawing(s);
  BLACKOUT b;
  BeginBlackOut(s->hdc, &b);
  while (tileCount > stop) {
    uint32_t k = Pick();
    BlackRect(s->hdc, lpTiles[k].x, lpTiles[k].y, lpTiles[k].x + TILE_SIZE - 1, lpTiles[k].y + TILE_SIZE - 1);
    Take(k);
  }
  EndBlackOut(s->hdc, &b);
  EndPictureDrawing(s);
  return 0;
}

uint16_t CloseTile(STATUS *s) {
  CommonClose(s, &tile);
  FreeTiles();
  return PHASE_DONE;
}
