// The shared dialog objects and routines: the brush and fonts and their life,
// HandleCtlColour, SetAllFontControls, CentreWindow, the message dialog (nested,
// deaf to Escape, without a procedure instance) and the help path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/configfile.h"
#include "config/dlgsupport.h"
#include "platform/backend/headless/headless.h"
#include "platform/core/clock.h"
#include "platform/core/registry.h"
#include "platform/core/settings.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/internal.h"
#include "platform/user/internal.h"
#include "shell/password.h"
#include "shell/scrnsave.h"

namespace {

// Fixture for the dialog routines: each test gets a 640 by 480 screen and a headless backend with
// an empty script. TearDown frees the dialog objects, closes leftover windows and restores the
// saved settings.
class DialogSupport : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before anything is changed, so TearDown can put back the whole settings object
    // whatever a test altered.
    saved_ = plat::settings();
    plat::settings().screen_width = 640;
    plat::settings().screen_height = 480;
    plat::gdi::reset_display();
    run_script("");
    plat::user::reset_queue();
    hMainInstance = plat::program_instance();
    hMainWindow = nullptr;
  }
  void TearDown() override {
    // Called first, so a test that made the brush and fonts leaves no GDI objects behind; the
    // windows are destroyed while the backend is still installed.
    DeleteDialogObjects();
    for (HWND h : plat::user::top_level_windows()) DestroyWindow(h);
    plat::user::reset_queue();
    plat::backend::uninstall();
    plat::settings() = saved_;
    plat::gdi::reset_display();
  }
  // A headless backend that plays the script from now on.
  void run_script(const std::string &script) {
    plat::backend::HeadlessOptions o;
    std::string error;
    // A failed ASSERT here only leaves run_script; the calling test goes on unless it checks for
    // fatal failures.
    ASSERT_TRUE(plat::backend::parse_input_script(script, &o.input, &error)) << error;
    // Script times count from now.
    int64_t now = plat::clock_is_virtual() ? plat::clock_ms() : 0;
    for (auto &e : o.input) e.ms += now;
    plat::backend::install(plat::backend::make_headless(o));
  }
  plat::Settings saved_;
};

// One snapshot taken by look: when, relative to started, and what the active window and
// messagehook showed.
struct Seen {
  int64_t at;
  std::string caption;
  std::string text;   // control 101 of the active window
  std::string hook;   // what messagehook pointed at
};
// Globals because timer callbacks get no context pointer; each test that uses them clears seen and
// sets started.
std::vector<Seen> seen;
int64_t started = 0;

void look(HWND, UINT, UINT id, DWORD) {
  // Killing its own timer makes each look fire once.
  KillTimer(nullptr, id);
  char caption[64] = {}, text[128] = {};
  HWND active = GetActiveWindow();
  GetWindowText(active, caption, sizeof caption);
  GetDlgItemText(active, 101, text, sizeof text);
  // A null messagehook is stored as "", so an unset hook compares equal to an empty string.
  seen.push_back(Seen{plat::clock_ms() - started, caption, text, messagehook ? messagehook : ""});
}

// At 100 ms, while the outer message is up, a second message opens over it.
void nest(HWND, UINT, UINT id, DWORD) {
  KillTimer(nullptr, id);
  // A fresh, long timer gives look a real id to kill, so it can be called directly. The two calls
  // record the state before the inner DoMessage, which blocks, and after it returns.
  look(nullptr, 0, SetTimer(nullptr, 0, 1000000, nullptr), 0);
  DoMessage(GetActiveWindow(), (LPSTR) "inner");
  look(nullptr, 0, SetTimer(nullptr, 0, 1000000, nullptr), 0);
}

}  // namespace

TEST_F(DialogSupport, TheBrushAndFontsAreMadeOnceAndDeleted) {
  // Counting from the objects already alive lets the test check only the three it makes.
  const size_t before = plat::live_count(plat::Kind::GdiObject);
  MakeDialogObjects();
  HBRUSH brush = backbrush;
  HFONT font = controlfont;
  ASSERT_NE(brush, nullptr);
  ASSERT_NE(font, nullptr);
  ASSERT_NE(smallcontrolfont, nullptr);
  // A second call must be a no-op: the same handles, and no more than three new objects.
  MakeDialogObjects();
  EXPECT_EQ(backbrush, brush);
  EXPECT_EQ(controlfont, font);
  EXPECT_EQ(plat::live_count(plat::Kind::GdiObject), before + 3);
  DeleteDialogObjects();
  EXPECT_EQ(backbrush, nullptr);
  EXPECT_EQ(controlfont, nullptr);
  EXPECT_EQ(smallcontrolfont, nullptr);
  EXPECT_EQ(plat::live_count(plat::Kind::GdiObject), before);
}

TEST_F(DialogSupport, HandleCtlColourAnswersTheGreyKindsOnly) {
  MakeDialogObjects();
  HWND dlg = CreateDialog(nullptr, "MESSAGEBOX", nullptr, MESSAGEDLGPROC);
  ASSERT_NE(dlg, nullptr);
  HDC dc = GetDC(dlg);
  struct {
    int kind;
    bool grey;
  } kinds[] = {{CTLCOLOR_BTN, true},      {CTLCOLOR_DLG, true},     {CTLCOLOR_STATIC, true},
               {CTLCOLOR_EDIT, false},    {CTLCOLOR_LISTBOX, false}, {CTLCOLOR_SCROLLBAR, false},
               {CTLCOLOR_MSGBOX, false}};
  for (auto k : kinds) {
    // A marker colour, so the next SetBkColor's return value shows whether HandleCtlColour changed
    // the background.
    SetBkColor(dc, RGB(1, 2, 3));
    // MAKELPARAM puts the control kind in the high word, where HandleCtlColour reads it.
    HBRUSH b = HandleCtlColour(dlg, dc, MAKELPARAM(0, k.kind));
    EXPECT_EQ(b, k.grey ? backbrush : nullptr) << k.kind;
    EXPECT_EQ(SetBkColor(dc, 0), k.grey ? GetSysColor(COLOR_BTNFACE) : RGB(1, 2, 3)) << k.kind;
  }
  ReleaseDC(dlg, dc);
  DestroyWindow(dlg);
}

TEST_F(DialogSupport, SetAllFontControlsSetsEveryControlsFontAndNoneForFontZero) {
  MakeDialogObjects();
  HWND dlg = CreateDialog(nullptr, "DLG_CHANGEPASSWORD", nullptr, MESSAGEDLGPROC);
  ASSERT_NE(dlg, nullptr);
  std::vector<HWND> kids = plat::user::child_windows(dlg);
  ASSERT_EQ(kids.size(), 9u);
  // The font given by the dialog template, read before any change, so the null-font call can be
  // shown to leave it alone.
  HFONT template_font = reinterpret_cast<HFONT>(SendMessage(kids[0], WM_GETFONT, 0, 0));
  SetAllFontControls(dlg, nullptr, 7);
  for (HWND k : kids) EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(k, WM_GETFONT, 0, 0)), template_font);
  SetAllFontControls(dlg, controlfont, 7);
  for (HWND k : kids) EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(k, WM_GETFONT, 0, 0)), controlfont);
  DestroyWindow(dlg);
}

TEST_F(DialogSupport, CentreWindowCentresOnTheScreenKeepingTheSize) {
  HWND dlg = CreateDialog(nullptr, "MESSAGEBOX", nullptr, MESSAGEDLGPROC);
  ASSERT_NE(dlg, nullptr);
  RECT before, after;
  GetWindowRect(dlg, &before);
  CentreWindow(dlg);
  GetWindowRect(dlg, &after);
  const int w = before.right - before.left, h = before.bottom - before.top;
  EXPECT_EQ(after.left, (640 - w) / 2);
  EXPECT_EQ(after.top, (480 - h) / 2);
  EXPECT_EQ(after.right - after.left, w);
  // Larger than the screen: the halving goes negative, and stays so.
  plat::settings().screen_width = 100;
  CentreWindow(dlg);
  GetWindowRect(dlg, &after);
  EXPECT_EQ(after.left, (100 - w) / 2);
  EXPECT_LT(after.left, 0);
  DestroyWindow(dlg);
}

TEST_F(DialogSupport, AMessageInsideAMessageLeavesTheOuterTextAndEscapeDoesNothing) {
  MakeDialogObjects();
  seen.clear();
  started = plat::clock_ms();
  // Timeline: nest opens the inner message at 100. The Escape at 200 is ignored, and the Enter at
  // 300 closes the inner message. look runs at 450. The Escape at 400 is ignored, and the Enter at
  // 500 closes the outer one. That gives three snapshots and at least 500 ms.
  run_script("200 key Escape\n300 key Enter\n400 key Escape\n500 key Enter\n");
  // Taken again after run_script, so elapsed times share the script's zero.
  started = plat::clock_ms();
  SetTimer(nullptr, 0, 100, nest);
  SetTimer(nullptr, 0, 450, look);
  char outer[] = "outer";
  DoMessage(nullptr, outer);
  const int64_t took = plat::clock_ms() - started;
  EXPECT_EQ(messagehook, nullptr);
  EXPECT_GE(took, 500) << "Escape did not close the outer message";
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].text, "outer");
  EXPECT_EQ(seen[1].text, "outer") << "after the inner message";
  EXPECT_EQ(seen[1].hook, "outer");
  EXPECT_EQ(seen[2].caption, "Message");
  EXPECT_EQ(seen[2].text, "outer");
  EXPECT_EQ(plat::live_count(plat::Kind::Window), 0u);
}

TEST_F(DialogSupport, ALongMessageWrapsInsideTheDialogWhichDoesNotGrow) {
  HWND dlg = CreateDialog(nullptr, "MESSAGEBOX", nullptr, MESSAGEDLGPROC);
  ASSERT_NE(dlg, nullptr);
  RECT before;
  GetWindowRect(dlg, &before);
  std::string text;
  // Sixty copies of "word " make 300 characters, far wider than one line of the control.
  for (int i = 0; i < 60; ++i) text += "word ";
  SetDlgItemText(dlg, 101, text.c_str());
  ShowWindow(dlg, SW_SHOWNORMAL);
  UpdateWindow(dlg);
  RECT after;
  GetWindowRect(dlg, &after);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
  // Ink on several lines of the text control, and none below it.
  HWND s = GetDlgItem(dlg, 101);
  RECT r;
  GetWindowRect(s, &r);
  plat::gdi::Surface *surface = plat::gdi::window_surface(dlg);
  ASSERT_NE(surface, nullptr);
  int inked_rows = 0;
  // Screen coordinates of the control become surface coordinates by subtracting the dialog's
  // origin. A row counts as inked when any of its pixels is black.
  for (int y = r.top - after.top; y < r.bottom - after.top; ++y) {
    bool ink = false;
    for (int x = r.left - after.left; x < r.right - after.left; ++x) ink |= surface->pixel(x, y) == 0;
    inked_rows += ink;
  }
  EXPECT_GT(inked_rows, (r.bottom - r.top) / 2);
  DestroyWindow(dlg);
}

TEST_F(DialogSupport, WithoutAProcedureInstanceNothingIsShownAndTheHookComesBack) {
  // Only the first MakeProcInstance fails, so DoMessage must give up before creating any window
  // and clear messagehook again.
  plat::test::fail_nth(plat::Call::MakeProcInstance, 1);
  char text[] = "never shown";
  DoMessage(nullptr, text);
  EXPECT_EQ(messagehook, nullptr);
  EXPECT_EQ(plat::test::calls_made(plat::Call::CreateWindow), 0);
  // The password prompt that cannot be made is a refusal: the show goes on.
  bPassword = 1;
  // With a password stored and bPassword set, DLGGETPASSWORD needs its prompt; bPassword is reset
  // afterwards so later tests run without one.
  WritePrivateProfileString("ScreenSaver", "Password", "X", "CONTROL.INI");
  plat::test::fail_nth(plat::Call::MakeProcInstance, 1);
  EXPECT_NE(DLGGETPASSWORD(), 1);
  bPassword = 0;
}

TEST_F(DialogSupport, TheHelpFileLiesBesideTheExecutable) {
  char module[300], path[300];
  // The expected path keeps the module path up to and including its last '/' and appends the help
  // file name.
  GetModuleFileName(hMainInstance, module, 144);
  MakeHelpPathName(path);
  std::string m = module;
  EXPECT_EQ(std::string(path), m.substr(0, m.rfind('/') + 1) + "MIROVANE.HLP");
  // Help itself is not there yet: asking for it opens nothing.
  DoHelp(nullptr, "Password");
  SetHelpSize(nullptr);
  EXPECT_EQ(plat::live_count(plat::Kind::Window), 0u);
}
