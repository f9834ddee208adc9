/*
 * Gives the program's version as one fixed text.
 */
#include "shell/version.h"

const char *MirovaneVersion() { return "0.1.0"; }
