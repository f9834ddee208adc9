// MIROVANE.INI: the configuration variables, the key table that binds them, and
// the reader and writer of the file.
#pragma once

#include <cstdint>

#define CI_SWITCH 0x0001
#define CI_STRING 0x0002
#define CI_NUMBER 0x0004
#define CI_STRING2 0x0010

// Length of the path-holding variables, including the NUL.
#define CONFIGPATHLEN 260

typedef struct tagCONFIGITEM {
  char name[129];
  void *variable;
  uint16_t kind;
  uint16_t reserved;
} CONFIGITEM;

extern CONFIGITEM configitem[6];

extern char LastOpenPath[CONFIGPATHLEN];
extern uint16_t DefaultEffect;
extern uint16_t DefaultDuration;
extern uint16_t DefaultFirst;
extern uint16_t DefaultSound;
extern char LibraryPath[CONFIGPATHLEN];
extern int16_t bPassword;

void LoadConfig(void);
// Says on standard error which configuration file was read and that it lists no
// pictures, when that is so (unless the file was refused, which LoadConfig said).
void ReportEmptyList(void);
void SaveConfig(void);
