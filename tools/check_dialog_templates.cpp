// Reads every dialog template named on the command line with the program's own
// reader, so that a template the program could not open fails the build.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/user/dlgtemplate.h"

int main(int argc, char **argv) {
  int failed = 0;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
      failed = 1;
      continue;
    }
    std::ostringstream text;
    text << in.rdbuf();
    plat::user::DialogTemplate dialog;
    std::string error;
    if (!plat::user::parse_dialog_template(text.str(), &dialog, &error)) {
      std::fprintf(stderr, "%s: %s\n", argv[i], error.c_str());
      failed = 1;
    }
  }
  return failed;
}
