// Writes the manual page mirovane(6) to standard output at build time, from the
// option table that --help reads, so the two never disagree.
#include <cstdio>

#include "app/options.h"
#include "shell/version.h"

int main() {
  std::string page = ProgramManPage(MirovaneVersion());
  return std::fwrite(page.data(), 1, page.size(), stdout) == page.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
