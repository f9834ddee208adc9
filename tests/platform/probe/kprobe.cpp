// A small library for the library tests: one plain export, and one that takes a
// block from the layer's global memory, which must be the program's own table.
#include "platform/kernel/kernel.h"

extern "C" int ProbeAnswer() { return 42; }

extern "C" HGLOBAL ProbeAlloc(DWORD bytes) { return GlobalAlloc(GHND, bytes); }
