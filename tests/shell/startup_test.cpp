// Start-up: the mode letter and the exit codes, Shift forcing the configuration,
// a second copy, start-up failures, and nothing left alive after a run.
#include "platform/core/registry.h"
#include "platform/kernel/internal.h"
#include "platform/user/internal.h"
#include "shell/scrnsave.h"
#include "show/imagelist.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/support.h"

using namespace shelltest;

namespace {

struct ModeCase {
  const char *command_line;
  int code;
  bool saver_ran;  // the saver window lived until the run's end
};

void PrintTo(const ModeCase &c, std::ostream *out) {
  *out << "\"" << c.command_line << "\" exits " << c.code << (c.saver_ran ? " after the show" : "");
}

class Modes : public ShellTest, public ::testing::WithParamInterface<ModeCase> {};

}  // namespace

TEST_P(Modes, TheFirstLetterAfterSlashOrDashChoosesTheMode) {
  const ModeCase c = GetParam();
  EXPECT_EQ(run_winmain(c.command_line, "", 200), c.code);
  // The saver runs until the headless run closes its window at 200 ms; every
  // other mode returns before any time passes.
  EXPECT_EQ(ran_ms_, c.saver_ran ? 200 : 0);
  EXPECT_EQ(hMainInstance, plat::program_instance());
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, Modes,
    ::testing::Values(ModeCase{"/s", 0, true}, ModeCase{"-s", 0, true}, ModeCase{"s", 0, true},
                      ModeCase{"S", 0, true}, ModeCase{"/S", 0, true}, ModeCase{"/sx", 0, true},
                      ModeCase{"/c", 0, false}, ModeCase{"-C", 0, false}, ModeCase{"c", 0, false},
                      ModeCase{"C", 0, false}, ModeCase{"/config", 0, false}, ModeCase{"", 1, false},
                      ModeCase{"/p", 1, false}, ModeCase{"/a", 1, false}, ModeCase{"x", 1, false},
                      ModeCase{"/", 1, false}, ModeCase{"- s", 1, false}),
    [](const ::testing::TestParamInfo<ModeCase> &i) { return mirotest::param_name(i.param.command_line); });

TEST_F(ShellTest, ShiftHeldOpensTheConfigurationInsteadOfTheSaver) {
  plat::user::set_key_state(VK_SHIFT, true);
  EXPECT_EQ(run_winmain("/s", "", 200), 0);
  EXPECT_EQ(ran_ms_, 0);
}

TEST_F(ShellTest, ASecondCopyReturnsOneAtOnce) {
  EXPECT_EQ(run_winmain("/s", "", 200, plat::program_instance()), 1);
  EXPECT_EQ(ran_ms_, 0);
  EXPECT_EQ(plat::live_count(plat::Kind::WindowClass), 0u);
}

TEST_F(ShellTest, StartUpFailuresReturnOneAndLeaveNoClass) {
  // The class cannot be registered while one of its name exists.
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "WindowsScreenSaverClass";
  ASSERT_NE(RegisterClass(&wc), 0);
  EXPECT_EQ(run_winmain("/s", "", 200), 1);
  UnregisterClass("WindowsScreenSaverClass", nullptr);

  plat::test::fail_nth(plat::Call::CreateWindow, 1);
  EXPECT_EQ(run_winmain("/s", "", 200), 1);
  EXPECT_EQ(ran_ms_, 0);
  EXPECT_EQ(plat::live_count(plat::Kind::WindowClass), 0u);
}

TEST_F(ShellTest, ARunLeavesNothingAlive) {
  std::string pic = write_picture("red.bmp", 24, 16, RGB(200, 0, 0));
  std::string cue = write_cue("cue.wav");
  write_list({pic + ",15,1,257," + cue, pic + ",7,0,2,"});
  // Long enough for several showings, ended in the middle of one.
  EXPECT_EQ(run_winmain("/s", "", 4321), 0);
  EXPECT_EQ(ran_ms_, 4321);
  EXPECT_EQ(plat::live_count(plat::Kind::Window), 0u);
  EXPECT_EQ(plat::live_count(plat::Kind::Timer), 0u);
  EXPECT_EQ(plat::live_count(plat::Kind::WindowClass), 0u);
  EXPECT_EQ(plat::live_count(plat::Kind::Dc), 0u);
  EXPECT_EQ(plat::live_count(plat::Kind::GdiObject), 0u);
  EXPECT_EQ(plat::live_count(plat::Kind::Resource), 0u);
  EXPECT_EQ(plat::live_count(plat::Kind::GlobalBlock), 0u);
  EXPECT_EQ(BlockHandle, nullptr);
  EXPECT_EQ(hMainWindow, nullptr);
}
