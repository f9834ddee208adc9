// The two password dialogs: the prompt of the running saver (right and wrong
// passwords, letter case, one character, the 30-second countdown, the frozen
// show) and the change-password dialog (old password, new and retyped, an
// empty password, what reaches CONTROL.INI).
#include <sys/stat.h>

#include <cstring>

#include "config/configfile.h"
#include "platform/core/clock.h"
#include "platform/core/registry.h"
#include "platform/kernel/internal.h"
#include "platform/user/internal.h"
#include "shell/password.h"
#include "shell/scrnsave.h"
#include "show/status.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/support.h"

using namespace shelltest;

namespace {

// Copies at most 20 characters into a zeroed 21-byte buffer, so the text always ends in a
// terminator, and encodes it in place. It then writes the result as the ScreenSaver Password
// together with PWProtected=1 in the saver's own section, which is what lets input open the
// prompt.
void store_password(const char *typed) {
  char encoded[21] = {};
  std::strncpy(encoded, typed, 20);
  ENCRYPT(encoded);
  WritePrivateProfileString("Screen Saver.Mirovane", "PWProtected", "1", "CONTROL.INI");
  WritePrivateProfileString("ScreenSaver", "Password", encoded, "CONTROL.INI");
}

std::string stored_password() {
  char value[64];
  GetPrivateProfileString("ScreenSaver", "Password", "<none>", value, sizeof value, "CONTROL.INI");
  return value;
}

// Truncates and encodes exactly as store_password does but writes nothing, so the tests can
// compare what the dialog stored with the code expected for a typed text.
std::string encoded(const char *typed) {
  char text[21] = {};
  std::strncpy(text, typed, 20);
  ENCRYPT(text);
  return text;
}

// What was on the screen at a moment of the run: the active window's caption and
// the texts of its controls 101 (the message) and 201 (the password field).
struct Snapshot {
  // `at` is the virtual clock in ms when the timer fired.
  int64_t at;
  std::string caption, message, field;
};
// Filled by the timer callbacks during a run and cleared in each PasswordPrompt SetUp, so no
// snapshots carry over from an earlier test.
std::vector<Snapshot> snapshots;

// Kills its own timer first, so each SetTimer gives one snapshot. It reads whichever window is
// active at that moment rather than a kept handle, because the prompt and the message box replace
// each other during a run; the one buffer is reused, and each call overwrites it.
void take_snapshot(HWND, UINT, UINT id, DWORD) {
  KillTimer(nullptr, id);
  Snapshot s{plat::clock_ms(), "", "", ""};
  HWND active = GetActiveWindow();
  char text[256] = {};
  GetWindowText(active, text, sizeof text);
  s.caption = text;
  GetDlgItemText(active, 101, text, sizeof text);
  s.message = text;
  GetDlgItemText(active, 201, text, sizeof text);
  s.field = text;
  snapshots.push_back(s);
}

// The single picture uses effect 0, 60 seconds and flags 1, so the show sits on one long wait
// while the prompt is tested.
class PasswordPrompt : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    snapshots.clear();
    std::string pic = write_picture("blue.bmp", 24, 16, RGB(0, 0, 200));
    write_list({pic + ",0,60,1,"});
  }
};

}  // namespace

// ends_at is the virtual ms at which WINMAIN returned.
struct PromptCase {
  const char *name;
  const char *stored;
  std::string script;
  int64_t ends_at;
};

void PrintTo(const PromptCase &c, std::ostream *os) { *os << c.name; }

class PromptRuns : public PasswordPrompt, public ::testing::WithParamInterface<PromptCase> {};

// Each script presses a key at 300 ms to open the prompt. WrongThenRight needs the Enter at 600 to
// close the wrong-password message before typing again. The last two cases end only at their run
// limit, meaning the saver kept running.
const PromptCase kPromptCases[] = {
    {"RightPassword", "Sesame", "300 key A\n400 text Sesame\n500 key Enter\n", 500},
    {"AnyLetterCase", "Sesame", "300 key A\n400 text sESAME\n500 key Enter\n", 500},
    {"OneCharacter", "k", "300 key A\n400 text K\n500 key Enter\n", 500},
    {"WrongThenRight", "Sesame", "300 key A\n400 text nope\n500 key Enter\n600 key Enter\n700 text sesame\n800 key Enter\n",
     800},
    {"CancelledTheShowGoesOn", "Sesame", "300 key A\n400 text sesame\n500 key Escape\n", 3000},
    {"UntouchedTheShowGoesOn", "Sesame", "300 key A\n", 40000},
};

INSTANTIATE_TEST_SUITE_P(Password, PromptRuns, ::testing::ValuesIn(kPromptCases),
                         [](const ::testing::TestParamInfo<PromptCase> &i) { return std::string(i.param.name); });

TEST_P(PromptRuns, EndsTheSaverOnlyWithTheRightPassword) {
  const PromptCase &c = GetParam();
  store_password(c.stored);
  // For the cases ended by the right password (500 and 800) the limit is raised to 60000, so
  // returning at ends_at must come from the program. The other cases use ends_at itself as the
  // limit, so reaching it shows nothing ended the run sooner.
  EXPECT_EQ(run_winmain("/s", c.script, c.ends_at == 500 || c.ends_at == 800 ? 60000 : c.ends_at), 0);
  EXPECT_EQ(ran_ms_, c.ends_at);
}

TEST_F(PasswordPrompt, AWrongPasswordShowsTheMessageAndEmptiesTheField) {
  store_password("Sesame");
  // Snapshots while the prompt is open, then the message, then the prompt again.
  SetTimer(nullptr, 0, 450, take_snapshot);
  SetTimer(nullptr, 0, 550, take_snapshot);
  SetTimer(nullptr, 0, 650, take_snapshot);
  EXPECT_EQ(run_winmain("/s", "300 key A\n400 text nope\n500 key Enter\n600 key Enter\n700 key Escape\n", 1000), 0);
  ASSERT_EQ(snapshots.size(), 3u);
  EXPECT_EQ(snapshots[0].caption, "Screen Saver Password");
  EXPECT_EQ(snapshots[0].field, "nope");
  EXPECT_EQ(snapshots[1].caption, "Message");
  EXPECT_EQ(snapshots[1].message, "You have entered an incorrect password.");
  EXPECT_EQ(snapshots[2].caption, "Screen Saver Password");
  EXPECT_EQ(snapshots[2].field, "");
}

TEST_F(PasswordPrompt, TheShowStaysFrozenWhileAskingAndGoesOnAfterThirtyOneSeconds) {
  store_password("Sesame");
  LoadConfig();
  HWND h = open_saver();
  // Waits until the picture is in its wait phase with its countdown already below 60, so the value
  // read next is one that would move if the show were not frozen.
  ASSERT_TRUE(pump_until([] { return status.phase == PHASE_WAIT && status.seconds < 60; }));
  const int16_t seconds = status.seconds;
  const int64_t start = plat::clock_ms();
  plat::user::input_key('A', true, 'a');
  plat::user::input_key('A', false, 0);
  // The dialog's own loop runs inside the dispatch of the close request; the
  // show's timers come back with WM_SAVERRESUME.
  ASSERT_TRUE(pump_until([&] { return plat::clock_ms() - start > 1000 && plat::live_count(plat::Kind::Timer) == 2; }));
  // Measured from just before the key press. 31000 to 32000 ms shows that the prompt closed by its
  // own countdown, and seconds and phase unchanged show that the show did not advance meanwhile.
  const int64_t took = plat::clock_ms() - start;
  EXPECT_GE(took, 31000);
  EXPECT_LT(took, 32000);
  EXPECT_EQ(status.seconds, seconds);
  EXPECT_EQ(status.phase, PHASE_WAIT);
  EXPECT_EQ(passwordCountdown, 0);
  EXPECT_EQ(plat::user::top_level_windows().size(), 1u) << "the dialog is gone";
  DestroyWindow(h);
}

TEST_F(PasswordPrompt, WithoutAStoredPasswordNoDialogOpens) {
  // Protection is switched on, but no Password key is written.
  WritePrivateProfileString("Screen Saver.Mirovane", "PWProtected", "1", "CONTROL.INI");
  EXPECT_EQ(run_winmain("/s", "300 key A\n", 1000), 0);
  EXPECT_EQ(ran_ms_, 300);
}

struct ChangeCase {
  const char *name;
  const char *stored;  // nullptr: none
  std::string script;
  int result;
  const char *now_stored;  // what CONTROL.INI holds afterwards, typed form; nullptr: unchanged
};

void PrintTo(const ChangeCase &c, std::ostream *os) { *os << c.name; }

class ChangePassword : public ShellTest, public ::testing::WithParamInterface<ChangeCase> {};

// The focus starts in the old password's field when one is stored, else in the
// new one's. A message is closed with Enter; Escape is the dialog's Cancel.
const ChangeCase kChangeCases[] = {
    {"NewPasswordStored", nullptr, "100 text abc\n200 key Tab\n300 text ABC\n400 key Enter\n", 1, "abc"},
    {"EmptyNewPassword", "old", "100 text old\n200 key Enter\n", 1, ""},
    {"NewAndRetypedDiffer", nullptr,
     "100 text abc\n200 key Tab\n300 text abd\n400 key Enter\n500 key Enter\n600 key Escape\n", 0, nullptr},
    {"OldPasswordWrong", "old",
     "100 text bad\n150 key Tab\n200 text new\n250 key Tab\n300 text new\n400 key Enter\n500 key Enter\n600 key Escape\n",
     0, nullptr},
    {"OldPasswordRight", "old",
     "100 text OLD\n150 key Tab\n200 text new\n250 key Tab\n300 text new\n400 key Enter\n", 1, "new"},
    {"Cancel", "old", "100 text old\n200 key Escape\n", 0, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Password, ChangePassword, ::testing::ValuesIn(kChangeCases),
                         [](const ::testing::TestParamInfo<ChangeCase> &i) { return std::string(i.param.name); });

TEST_P(ChangePassword, StoresOnlyAConfirmedPassword) {
  const ChangeCase &c = GetParam();
  if (c.stored) store_password(c.stored);
  const std::string before = stored_password();
  plat::backend::HeadlessOptions o;
  std::string error;
  ASSERT_TRUE(plat::backend::parse_input_script(c.script, &o.input, &error)) << error;
  // Replaces SetUp's backend with one that plays the script, because the dialog is called directly
  // rather than through WINMAIN.
  plat::backend::install(plat::backend::make_headless(o));
  EXPECT_EQ(DLGSETPASSWORD(), c.result);
  if (c.now_stored) {
    EXPECT_EQ(stored_password(), encoded(c.now_stored));
    struct stat st {};
    ASSERT_EQ(stat((mirotest::windows_dir() + "/CONTROL.INI").c_str(), &st), 0);
    // Only the permission bits are compared: after a change CONTROL.INI must be readable and
    // writable by its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  } else {
    EXPECT_EQ(stored_password(), before);
  }
}

TEST_F(ShellTest, AnEmptyStoredPasswordMeansNone) {
  // An empty text is stored through the same encoding path.
  store_password("");
  bPassword = 1;
  // The backend left by SetUp has no scripted input, so the dialog gets no typing to answer with.
  EXPECT_EQ(DLGGETPASSWORD(), 1);
}
