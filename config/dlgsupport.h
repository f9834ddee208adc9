// The objects every dialog of the program shares: the background brush and the
// dialog fonts, made by whoever opens dialogs first and deleted with it.
#pragma once

#include "platform/types.h"

extern HBRUSH backbrush;
extern HFONT controlfont;
extern HFONT smallcontrolfont;
extern char ControlFontName[5];
