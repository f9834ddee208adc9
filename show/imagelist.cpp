// The picture list store. Every change keeps exactly one zero spare entry after the
// last, and a change that cannot resize the block leaves the list as it was.
#include "show/imagelist.h"

#include <cstring>

#include "platform/kernel/kernel.h"

HGLOBAL BlockHandle = 0;
uint16_t imageindex = 0;
uint16_t currentimage = 0;

const char first_image[7][128] = {"Random",      "Centre",      "Upper left",        "Lower left",
                                  "Upper right", "Lower right", "Following previous"};

// Number of whole entries the block has room for.
static DWORD BlockEntries() { return GlobalSize(BlockHandle) / sizeof(IMAGE); }

static BOOL ResizeBlock(DWORD entries) {
  HGLOBAL h = GlobalReAlloc(BlockHandle, entries * sizeof(IMAGE), GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (h == 0) return FALSE;
  BlockHandle = h;
  return TRUE;
}

int GetImageBlock(IMAGE *out, uint16_t index) {
  // Entry imageindex is the zero spare; nothing past the block is ever read.
  if (BlockHandle == 0 || index >= BlockEntries()) return 0;
  IMAGE *list = (IMAGE *)GlobalLock(BlockHandle);
  if (list == 0) return 0;
  memcpy(out, &list[index], sizeof(IMAGE));
  GlobalUnlock(BlockHandle);
  return 1;
}

int PutImageBlock(const IMAGE *in, uint16_t index) {
  // Writing the spare entry would break the list's end marker, so only live entries.
  if (BlockHandle == 0 || index >= imageindex) return 0;
  IMAGE *list = (IMAGE *)GlobalLock(BlockHandle);
  if (list == 0) return 0;
  memcpy(&list[index], in, sizeof(IMAGE));
  GlobalUnlock(BlockHandle);
  return 1;
}

int InsertImageBlock(const IMAGE *in, int16_t index) {
  if (imageindex >= MAXIMAGES) return 0;
  if (index != -1 && (index < 0 || index > (int16_t)imageindex)) return 0;
  if (BlockHandle == 0) {
    BlockHandle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(IMAGE));
    if (BlockHandle == 0) return 0;
    imageindex = 0;
  }
  // Grow first, so that a refused resize changes nothing; the new last entry is
  // zero and becomes the spare once the entries have moved up.
  if (!ResizeBlock((DWORD)imageindex + 2)) return 0;
  IMAGE *list = (IMAGE *)GlobalLock(BlockHandle);
  if (list == 0) {
    ResizeBlock((DWORD)imageindex + 1);
    return 0;
  }
  int16_t target = (int16_t)imageindex;
  if (index != -1) {
    IMAGE temp;
    for (int16_t i = (int16_t)(imageindex - 1); i >= index; i--) {
      memcpy(&temp, &list[i], sizeof(IMAGE));
      memcpy(&list[i + 1], &temp, sizeof(IMAGE));
    }
    target = index;
  }
  memcpy(&list[target], in, sizeof(IMAGE));
  imageindex++;
  GlobalUnlock(BlockHandle);
  return 1;
}

int DeleteImageBlock(int16_t index) {
  if (BlockHandle == 0 || imageindex == 0) return 0;
  if (index < 0 || index >= (int16_t)imageindex) return 0;
  IMAGE *list = (IMAGE *)GlobalLock(BlockHandle);
  if (list == 0) return 0;
  IMAGE removed;
  memcpy(&removed, &list[index], sizeof(IMAGE));
  // The last copy moves the zero spare into the old last place.
  for (uint16_t i = (uint16_t)index; i < imageindex; i++) memcpy(&list[i], &list[i + 1], sizeof(IMAGE));
  imageindex--;
  GlobalUnlock(BlockHandle);
  if (ResizeBlock((DWORD)imageindex + 1)) return 1;

  // The block kept its size: put the entry back where it was.
  list = (IMAGE *)GlobalLock(BlockHandle);
  if (list != 0) {
    for (int16_t i = (int16_t)imageindex; i > index; i--) memcpy(&list[i], &list[i - 1], sizeof(IMAGE));
    memcpy(&list[index], &removed, sizeof(IMAGE));
    imageindex++;
    GlobalUnlock(BlockHandle);
  }
  return 0;
}

int GetCurrentImage(IMAGE *out) { return GetImageBlock(out, currentimage); }
