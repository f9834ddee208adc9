// Speed of dialogs: a dialog of 13 controls from its template to its first
// complete paint, each of the program's own dialogs the same way, a list box of
// 32,767 lines filled and painted, and a key typed into an edit field painted.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/settings.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/internal.h"
#include "platform/user/user.h"
#include "tests/support/dialog_template.h"

namespace {

// The program's templates and the bench's own, as the resources in use.
struct Templates {
  plat::ResourceTable program = plat::current_module_resources();
  std::vector<plat::ModuleResource> rows;
  Templates() {
    plat::settings().screen_width = 1024;
    plat::settings().screen_height = 768;
    rows.assign(program.rows, program.rows + program.count);
    rows.push_back(plat::ModuleResource{5, "TESTDLG", 0, reinterpret_cast<const unsigned char *>(kTestDialogTemplate),
                                        sizeof(kTestDialogTemplate) - 1});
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
    HWND dlg = open_painted("TESTDLG");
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
  HWND dlg = open_painted("TESTDLG");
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
  HWND dlg = open_painted("TESTDLG");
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
