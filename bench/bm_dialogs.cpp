// Speed of dialogs: a dialog of 13 controls from its template to its first
// complete paint, each of the program's own dialogs the same way, a list box of
// 32,767 lines filled and painted, and a key typed into an edit field painted.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/settings.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/internal.h"
#include "platform/user/user.h"

namespace {

const char kThirteen[] = R"(style WS_POPUP WS_CAPTION DS_MODALFRAME
caption "Thirteen controls"
font 8 "MS Sans Serif"
rect 4 4 220 150
control STATIC   -1 "&Name:" 8 8 36 8 SS_LEFT WS_GROUP
control EDIT     10 "A name" 46 6 100 12 ES_AUTOHSCROLL WS_BORDER WS_TABSTOP WS_GROUP
control BUTTON   11 "&Sound" 8 24 60 12 BS_AUTOCHECKBOX WS_TABSTOP WS_GROUP
control BUTTON   12 "&Alpha" 8 40 40 14 BS_PUSHBUTTON WS_TABSTOP WS_GROUP
control BUTTON   13 "&Beta" 52 40 40 14 BS_PUSHBUTTON
control BUTTON   14 "&Gamma" 96 40 40 14 BS_PUSHBUTTON WS_DISABLED
control LISTBOX  15 "" 8 60 80 40 LBS_NOTIFY WS_BORDER WS_VSCROLL WS_TABSTOP WS_GROUP
control EDIT     16 "secret" 96 60 60 12 ES_PASSWORD ES_AUTOHSCROLL WS_BORDER WS_GROUP
control STATIC   17 "A longer text that has to be broken into lines." 96 76 70 24 SS_CENTER WS_GROUP
control BUTTON   18 "Group" 160 4 56 50 BS_GROUPBOX
control COMBOBOX 19 "" 8 106 80 40 CBS_DROPDOWNLIST WS_VSCROLL WS_TABSTOP WS_GROUP
control BUTTON   1  "&OK" 170 100 40 14 BS_DEFPUSHBUTTON WS_TABSTOP WS_GROUP
control BUTTON   2  "&Cancel" 170 120 40 14 BS_PUSHBUTTON WS_TABSTOP
)";

// The program's templates and the bench's own, as the resources in use.
struct Templates {
  plat::ResourceTable program = plat::current_module_resources();
  std::vector<plat::ModuleResource> rows;
  Templates() {
    plat::settings().screen_width = 1024;
    plat::settings().screen_height = 768;
    rows.assign(program.rows, program.rows + program.count);
    rows.push_back(plat::ModuleResource{5, "THIRTEEN", 0, reinterpret_cast<const unsigned char *>(kThirteen),
                                        sizeof(kThirteen) - 1});
    plat::register_module_resources(rows.data(), rows.size());
  }
  ~Templates() { plat::register_module_resources(program.rows, program.count); }
};

HWND open_painted(const char *name) {
  HWND dlg = CreateDialog(nullptr, name, nullptr, nullptr);
  ShowWindow(dlg, SW_SHOWNORMAL);
  UpdateWindow(dlg);
  return dlg;
}

void BM_DialogOpenPaint(benchmark::State &state) {
  Templates t;
  for (auto _ : state) {
    HWND dlg = open_painted("THIRTEEN");
    benchmark::DoNotOptimize(dlg);
    state.PauseTiming();
    DestroyWindow(dlg);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DialogOpenPaint)->Unit(benchmark::kMillisecond);

const char *const kProgramDialogs[] = {"DLG_ENTERPASSWORD", "DLG_CHANGEPASSWORD", "MESSAGEBOX", "DLG_SCRNSAVECONFIGURE",
                                       "EDITIMAGEPROC",     "FILEOPEN",           "WAVEFILEOPEN", "ABOUTBOX"};

void BM_ProgramDialogOpenPaint(benchmark::State &state) {
  Templates t;
  const char *name = kProgramDialogs[state.range(0)];
  state.SetLabel(name);
  for (auto _ : state) {
    HWND dlg = open_painted(name);
    benchmark::DoNotOptimize(dlg);
    state.PauseTiming();
    DestroyWindow(dlg);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ProgramDialogOpenPaint)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

void BM_ListBoxFill32767(benchmark::State &state) {
  Templates t;
  HWND dlg = open_painted("THIRTEEN");
  HWND list = GetDlgItem(dlg, 15);
  char line[32];
  for (auto _ : state) {
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < 32767; ++i) {
      snprintf(line, sizeof line, "c:\\pictures\\picture%05d.gif", i);
      SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    }
    UpdateWindow(list);
    SendMessage(list, LB_SETCURSEL, 32766, 0);  // scrolled to the end
    UpdateWindow(list);
  }
  DestroyWindow(dlg);
}
BENCHMARK(BM_ListBoxFill32767)->Unit(benchmark::kMillisecond);

// One character typed and painted, then taken back and painted.
void BM_EditKeyPaint(benchmark::State &state) {
  Templates t;
  HWND dlg = open_painted("THIRTEEN");
  HWND edit = GetDlgItem(dlg, 10);
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0xFFFF, 0xFFFF));
  for (auto _ : state) {
    SendMessage(edit, WM_CHAR, 'x', 1);
    UpdateWindow(edit);
    SendMessage(edit, WM_CHAR, 8, 1);
    UpdateWindow(edit);
  }
  state.SetItemsProcessed(state.iterations() * 2);
  DestroyWindow(dlg);
}
BENCHMARK(BM_EditKeyPaint)->Unit(benchmark::kMicrosecond);

}  // namespace
