// The program's entry: reads the platform's own options, sets the platform up and
// hands the rest of the command line to WINMAIN.
#include <cstdio>
#include <cstring>

#include "shell/version.h"

int main(int argc, char **argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("mirovane %s\n", MirovaneVersion());
      return 0;
    }
  }
  std::printf("mirovane %s: the show is not built yet\n", MirovaneVersion());
  return 0;
}
