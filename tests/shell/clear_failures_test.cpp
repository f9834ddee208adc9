// What the user is told when nothing shows: a command line that names no mode,
// and a show whose list has no pictures.
#include <string>

#include "shell/scrnsave.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/support.h"

using namespace shelltest;

namespace {

struct SaidCase {
  const char *name;
  const char *command_line;
  bool with_picture;
  int code;
  const char *said;  // a part of the one line said, or "" for nothing at all
};

void PrintTo(const SaidCase &c, std::ostream *os) { *os << c.name; }

class Said : public ShellTest, public ::testing::WithParamInterface<SaidCase> {};

const SaidCase kSaidCases[] = {
    {"Empty", "", true, 1, "no mode given; \"mirovane /s\" runs the show"},
    {"UnknownLetter", "/p", true, 1, "unknown mode; \"mirovane /s\" runs the show, \"mirovane /c\" the configuration"},
    {"SeparatedLetter", "- s", true, 1, "\"mirovane --help\" tells more"},
    {"EmptyList", "/s", false, 0, "/MIROVANE.INI lists no pictures, so the screen stays black"},
    {"AList", "/s", true, 0, ""},
    {"Configuration", "/c", false, 0, ""},
};

}  // namespace

TEST_P(Said, OneLineSaysWhyNothingShows) {
  const SaidCase c = GetParam();
  if (c.with_picture) write_list({write_picture("blue.bmp", 8, 8, RGB(0, 0, 200)) + ",15,2,1,"});
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_winmain(c.command_line, "", 200), c.code);
  std::string said = testing::internal::GetCapturedStderr();
  if (c.said[0] == 0) {
    EXPECT_EQ(said, "");
    return;
  }
  EXPECT_NE(said.find(c.said), std::string::npos) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
  if (!c.with_picture && c.code == 0) {
    EXPECT_NE(said.find(mirotest::windows_dir()), std::string::npos) << said;
  }
}

INSTANTIATE_TEST_SUITE_P(CommandLines, Said, ::testing::ValuesIn(kSaidCases),
                         [](const ::testing::TestParamInfo<SaidCase> &i) { return std::string(i.param.name); });
