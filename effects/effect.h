// The effect contract: a row of five phase operations and a display name.
#pragma once

#include <cstdint>

#include "show/status.h"

typedef uint16_t (*EFFECTPROC)(STATUS *s);

typedef struct tagEFFECT {
  EFFECTPROC Setup;
  EFFECTPROC Appear;
  EFFECTPROC Wait;
  EFFECTPROC Disappear;
  EFFECTPROC Close;
  char name[128];
} EFFECT;

extern const EFFECT effect[17];

int GetMaxEffect(void);
HGLOBAL LoadWave(const char *path);
