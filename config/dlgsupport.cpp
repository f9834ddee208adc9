// The shared dialog objects. The handles are 0 while not made.
#include "config/dlgsupport.h"

HBRUSH backbrush = 0;
HFONT controlfont = 0;
HFONT smallcontrolfont = 0;
char ControlFontName[5] = "Helv";
