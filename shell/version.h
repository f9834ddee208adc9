// The program's version text.
#pragma once

const char *MirovaneVersion();
