// The saver window: the show started at creation, the countdown only while a
// picture waits, the freeze between a close request and the resume, the
// effect closed exactly once when the window goes, the shared brush.
#include <cstring>

#include "config/dlgsupport.h"
#include "platform/core/clock.h"
#include "platform/core/registry.h"
#include "platform/mmsystem/audio.h"
#include "shell/scrnsave.h"
#include "show/imagelist.h"
#include "show/status.h"
#include "tests/shell/shell_fixture.h"

using namespace shelltest;

namespace {

int stops_since(size_t from) {
  int n = 0;
  const auto &ev = plat::audio::events();
  for (size_t i = from; i < ev.size(); ++i)
    if (!ev[i].start) ++n;
  return n;
}

}  // namespace

TEST_F(ShellTest, CreationStartsTheShowAndMakesTheBrushAndFonts) {
  std::string pic = write_picture("green.bmp", 24, 16, RGB(0, 160, 0));
  write_list({pic + ",7,3,1,"});
  status.seconds = 99;
  currentimage = 5;
  HWND h = open_saver();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(currenteffect, -1);
  EXPECT_EQ(currentimage, 0);
  EXPECT_EQ(status.seconds, 0);
  EXPECT_EQ(previous_left, kScreenWidth / 2);
  EXPECT_EQ(previous_top, kScreenHeight / 2);
  EXPECT_EQ(imageindex, 1);
  EXPECT_NE(backbrush, nullptr);
  EXPECT_NE(controlfont, nullptr);
  EXPECT_NE(smallcontrolfont, nullptr);
  EXPECT_EQ(plat::live_count(plat::Kind::Timer), 2u);
  // The first tick prepares the first picture; it comes on centred.
  ASSERT_TRUE(pump_until([] { return status.phase == PHASE_WAIT; }));
  EXPECT_EQ(status.left, (kScreenWidth - 24) / 2);
  DestroyWindow(h);
  EXPECT_EQ(backbrush, nullptr);
  EXPECT_EQ(controlfont, nullptr);
  EXPECT_EQ(smallcontrolfont, nullptr);
  EXPECT_EQ(plat::live_count(plat::Kind::Timer), 0u);
  EXPECT_EQ(status.hImage, nullptr);
}

TEST_F(ShellTest, WithoutAFontNameOnlyTheBrushIsMade) {
  char kept[sizeof(ControlFontName)];
  memcpy(kept, ControlFontName, sizeof(kept));
  ControlFontName[0] = 0;
  HWND h = open_saver();
  ASSERT_NE(h, nullptr);
  EXPECT_NE(backbrush, nullptr);
  EXPECT_EQ(controlfont, nullptr);
  EXPECT_EQ(smallcontrolfont, nullptr);
  DestroyWindow(h);
  memcpy(ControlFontName, kept, sizeof(kept));
}

TEST_F(ShellTest, TheCountdownRunsOnlyWhileWaitingAndFreezesUntilResumed) {
  std::string pic = write_picture("green.bmp", 24, 16, RGB(0, 160, 0));
  // A wipe that takes several ticks to come on.
  write_list({pic + ",15,5,1,"});
  HWND h = open_saver();
  ASSERT_TRUE(pump_until([] { return status.phase == PHASE_APPEAR; }));
  EXPECT_EQ(status.seconds, 5);
  ASSERT_TRUE(pump_until([] { return status.phase == PHASE_WAIT; }));
  EXPECT_EQ(status.seconds, 5);  // Appear used up no display time
  const int64_t wait_start = plat::clock_ms();
  ASSERT_TRUE(pump_until([] { return status.seconds == 3; }));
  EXPECT_GE(plat::clock_ms() - wait_start, 1000);

  // Frozen: no tick and no countdown however long it lasts.
  bCheckingPassword = 1;  // the input watch is busy with the request
  SendMessage(h, WM_SAVERCLOSEREQ, 0, 0);
  bCheckingPassword = 0;
  EXPECT_EQ(plat::live_count(plat::Kind::Timer), 0u);
  plat::clock_advance_ms(10000);
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  EXPECT_EQ(status.seconds, 3);
  EXPECT_EQ(status.phase, PHASE_WAIT);

  // Resumed: the same picture, phase and seconds go on.
  PostMessage(h, WM_SAVERRESUME, 0, 0);
  ASSERT_TRUE(pump_until([] { return status.seconds == 2; }));
  EXPECT_EQ(status.phase, PHASE_WAIT);
  ASSERT_TRUE(pump_until([] { return status.phase == PHASE_DISAPPEAR; }));
  EXPECT_EQ(status.seconds, 0);
  DestroyWindow(h);
}

namespace {

struct CloseCase {
  const char *name;
  uint16_t effectIndex;
  int phase;  // the phase the window goes in; -1: between pictures
  int closes;
};

void PrintTo(const CloseCase &c, std::ostream *out) { *out << c.name; }

class CloseOnce : public ShellTest, public ::testing::WithParamInterface<CloseCase> {};

}  // namespace

TEST_P(CloseOnce, DestroyingTheWindowClosesTheRunningEffectExactlyOnce) {
  const CloseCase c = GetParam();
  std::string pic = write_picture("green.bmp", 24, 16, RGB(0, 160, 0));
  std::string cue = write_cue("cue.wav");
  write_list({pic + "," + std::to_string(c.effectIndex) + ",1,257," + cue});
  HWND h = open_saver();
  if (c.phase < 0) {
    // Once the first showing is over, before the next is prepared.
    ASSERT_TRUE(pump_until([] { return status.phase == PHASE_DISAPPEAR; }));
    ASSERT_TRUE(pump_until([] { return currenteffect == -1; }));
  } else {
    ASSERT_TRUE(pump_until([&] { return currenteffect != -1 && status.phase == c.phase; }));
  }
  const size_t before = plat::audio::events().size();
  DestroyWindow(h);
  // Close stops the cue: one stop per Close.
  EXPECT_EQ(stops_since(before), c.closes);
  EXPECT_EQ(status.phase, 0);
  EXPECT_EQ(status.hImage, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Phases, CloseOnce,
    ::testing::Values(CloseCase{"NoneAppearing", 7, PHASE_APPEAR, 1}, CloseCase{"NoneWaiting", 7, PHASE_WAIT, 1},
                      CloseCase{"NoneDisappearing", 7, PHASE_DISAPPEAR, 1},
                      CloseCase{"WipeAppearing", 15, PHASE_APPEAR, 1}, CloseCase{"WipeWaiting", 15, PHASE_WAIT, 1},
                      CloseCase{"WipeDisappearing", 16, PHASE_DISAPPEAR, 1},
                      CloseCase{"BetweenPictures", 7, -1, 0}),
    [](const ::testing::TestParamInfo<CloseCase> &i) { return std::string(i.param.name); });

TEST_F(ShellTest, AWindowClosedByInputClosesTheEffectThroughWmClose) {
  std::string pic = write_picture("green.bmp", 24, 16, RGB(0, 160, 0));
  std::string cue = write_cue("cue.wav");
  write_list({pic + ",7,9,257," + cue});
  HWND h = open_saver();
  ASSERT_TRUE(pump_until([] { return status.phase == PHASE_WAIT; }));
  const size_t before = plat::audio::events().size();
  PostMessage(h, WM_KEYDOWN, 'Q', 0);
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0)) DispatchMessage(&m);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(stops_since(before), 1);
}
