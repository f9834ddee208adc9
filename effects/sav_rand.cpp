// "Random Effect": Setup draws a row for the picture, never this one, and every
// operation is that row's. The picture's effectIndex stays this row throughout.
#include "effects/common.h"
#include "platform/kernel/kernel.h"

#define RANDOM_NAME "Random Effect"

static uint16_t chosenEffect;

uint16_t SetupRandom(STATUS *s) {
  SeedRandom();
  chosenEffect = (uint16_t)RandomBelow((uint32_t)GetMaxEffect());
  // The row after this one takes its turn, so it has twice the chance.
  if (lstrcmpi(effect[chosenEffect].name, RANDOM_NAME) == 0) chosenEffect++;
  return effect[chosenEffect].Setup(s);
}

uint16_t AppearRandom(STATUS *s) { return effect[chosenEffect].Appear(s); }

uint16_t WaitRandom(STATUS *s) { return effect[chosenEffect].Wait(s); }

uint16_t DisappearRandom(STATUS *s) { return effect[chosenEffect].Disappear(s); }

uint16_t CloseRandom(STATUS *s) { return effect[chosenEffect].Close(s); }
