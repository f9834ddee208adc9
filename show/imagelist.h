// The picture list: one movable global block of IMAGE entries in list order, with
// one all-zero spare entry after the last, and its count.
#pragma once

#include <cstdint>

#include "platform/types.h"

#define IMAGE_SOUND 0x100
#define IMAGE_FIRSTMASK 0x000F

// The most entries the list holds; the next insertion is refused.
#define MAXIMAGES 32767

typedef struct tagIMAGE {
  char fileName[260];
  char soundFile[260];
  uint16_t duration;
  uint16_t effectIndex;
  uint32_t flags;
} IMAGE;

static_assert(sizeof(IMAGE) == 528, "an IMAGE entry is 528 bytes");

extern HGLOBAL BlockHandle;
extern uint16_t imageindex;
extern uint16_t currentimage;

// Names of the placement codes, in code order.
extern const char first_image[7][128];

int GetImageBlock(IMAGE *out, uint16_t index);
int PutImageBlock(const IMAGE *in, uint16_t index);
int InsertImageBlock(const IMAGE *in, int16_t index);
int DeleteImageBlock(int16_t index);
int GetCurrentImage(IMAGE *out);
