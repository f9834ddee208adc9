// The effect contract: a row of five phase operations and a display name, and
// the operations of every row, declared from the table's rows.
#pragma once

#include <cstdint>

#include "effects/effect_rows.h"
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

// The five operations of a row, each taking the running show's STATUS and
// returning 0, PHASE_DONE or PHASE_ABORT.
#define DECLARE_EFFECT_OPERATIONS(Suffix, name) \
  uint16_t Setup##Suffix(STATUS *s);            \
  uint16_t Appear##Suffix(STATUS *s);           \
  uint16_t Wait##Suffix(STATUS *s);             \
  uint16_t Disappear##Suffix(STATUS *s);        \
  uint16_t Close##Suffix(STATUS *s);
EFFECT_ROWS(DECLARE_EFFECT_OPERATIONS)

extern const EFFECT effect[17];

int GetMaxEffect(void);
HGLOBAL LoadWave(const char *path);
