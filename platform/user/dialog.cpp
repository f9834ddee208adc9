// The dialog manager: dialogs made from templates, the modal loop, the dialog
// class's default procedure, and the keyboard of a dialog (tab stops, groups,
// the default button, Escape, mnemonics). The controls are in button.cpp,
// static.cpp, edit.cpp, listbox.cpp and combo.cpp.
#include <algorithm>
#include <cctype>

#include "platform/kernel/internal.h"
#include "platform/user/controls.h"
#include "platform/user/dlgtemplate.h"
#include "platform/user/internal.h"

namespace plat::user {
namespace {

// Class name of dialog windows, registered below with CS_SAVEBITS.
const char kDialogClass[] = "#32770";

// Per-dialog state, stored once the dialog window exists and dropped at WM_NCDESTROY. `def_id` 0
// means no default button. `ended` and `result` are set by EndDialog and polled by run_modal.
struct DialogState {
  DLGPROC proc = nullptr;
  HFONT font = nullptr;
  bool own_font = false;
  int base_x = 8, base_y = 16;  // the font's average character width and height
  WORD def_id = 0;
  HWND last_focus = nullptr;
  bool ended = false;
  int result = 0;
};

ControlStates<DialogState> &dialogs() {
  static ControlStates<DialogState> d;
  return d;
}

DialogState *dialog(HWND h) { return dialogs().get(h); }

UINT dlg_code(HWND control) { return static_cast<UINT>(SendMessage(control, WM_GETDLGCODE, 0, 0)); }

bool usable(HWND control) { return IsWindowVisible(control) && IsWindowEnabled(control); }

bool is_push_button(HWND control) { return dlg_code(control) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON); }

// The default button follows the focus: a focused push button is the default,
// and when the focus is elsewhere the dialog's own default is again.
void follow_focus(HWND dlg, HWND focused) {
  DialogState *d = dialog(dlg);
  if (!d) return;
  // A focused push button becomes the default. Otherwise the dialog's default id does.
  HWND def = is_push_button(focused) ? focused : GetDlgItem(dlg, static_cast<short>(d->def_id));
  for (HWND c : child_windows(dlg)) {
    UINT code = dlg_code(c);
    // Every child is checked, so a button that loses default status is redrawn plain and the new
    // default is drawn bold. TRUE asks for the redraw.
    if (code & DLGC_DEFPUSHBUTTON && c != def) SendMessage(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    if (code & DLGC_UNDEFPUSHBUTTON && c == def) SendMessage(c, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  }
}

// Focus moved by the dialog's keyboard: an edit field takes it with its whole
// text selected.
void move_focus(HWND control) {
  if (!control) return;
  // Selecting 0 to 0xFFFF before SetFocus selects the whole text.
  if (dlg_code(control) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  SetFocus(control);
}

void press(HWND dlg, int id) {
  HWND c = GetDlgItem(dlg, id);
  // A disabled control beeps and nothing is sent. A missing control still sends WM_COMMAND with
  // the id, so Enter can reach IDOK with no OK button.
  if (c && !IsWindowEnabled(c)) {
    MessageBeep(0);
    return;
  }
  SendMessage(dlg, WM_COMMAND, static_cast<WORD>(id), MAKELPARAM(from_handle(c), BN_CLICKED));
}

int default_id(HWND dlg) {
  DWORD r = static_cast<DWORD>(SendMessage(dlg, DM_GETDEFID, 0, 0));
  // The low word is sign-extended when DM_GETDEFID reports a default. IDOK is used when none is
  // set.
  return HIWORD(r) == DC_HASDEFID ? static_cast<short>(LOWORD(r)) : IDOK;
}

// The character after a single "&" of the text, upper-cased, or 0.
int mnemonic_of(const std::string &text) {
  // A doubled "&&" is skipped as a literal ampersand, and a trailing "&" is never read. For "Save
  // && &Quit" the result is 'Q'.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return upper_1252(static_cast<unsigned char>(text[i + 1]));
  }
  return 0;
}

// Alt+letter, or the letter alone: the control whose text marks it acts. A
// label hands the focus to the control that follows it.
bool mnemonic(HWND dlg, int ch) {
  int key = upper_1252(static_cast<unsigned char>(ch));
  if (!key) return false;
  // Children are searched in order, and the first usable match wins.
  for (HWND c : child_windows(dlg)) {
    if (!usable(c)) continue;
    UINT code = dlg_code(c);
    // Static controls with SS_NOPREFIX have no mnemonic, unless they also report DLGC_BUTTON.
    if ((code & DLGC_STATIC) && (GetWindowLong(c, GWL_STYLE) & SS_NOPREFIX) && !(code & DLGC_BUTTON)) continue;
    if (mnemonic_of(window_text(c)) != key) continue;
    if (code & DLGC_STATIC) {
      move_focus(GetNextDlgTabItem(dlg, c, FALSE));
    } else if (code & DLGC_BUTTON) {
      // Check boxes and radio buttons take the focus before the click. Push buttons are clicked
      // where the focus is.
      if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) SetFocus(c);
      SendMessage(c, kButtonClick, 0, 0);
    } else {
      move_focus(c);
    }
    return true;
  }
  return false;
}

LRESULT dialog_window_proc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogState *d = dialog(h);
  if (d && d->proc) {
    LRESULT r = d->proc(h, message, wParam, lParam);
    // A nonzero answer from the application's procedure means handled. The answer to WM_INITDIALOG
    // is always returned as given. Everything else falls to DefDlgProc.
    if (message == WM_INITDIALOG || r) return r;
  }
  return DefDlgProc(h, message, wParam, lParam);
}

const bool registered = (register_system_class(kDialogClass, dialog_window_proc, CS_SAVEBITS), true);

// Records the control that took the focus, for WM_ACTIVATE and WM_SETFOCUS to restore, and moves
// the default button with it.
void focus_hook(HWND focused) {
  HWND dlg = dialog_of_control(focused);
  if (!dlg) return;
  if (DialogState *d = dialog(dlg)) d->last_focus = focused;
  follow_focus(dlg, focused);
}

// Makes the dialog window and its controls and sends WM_INITDIALOG; the window
// is not shown yet. Null when the template is missing or bad, or a window
// cannot be made.
HWND create_dialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param, bool *visible) {
  HRSRC res = FindResource(instance, name, RT_DIALOG);
  if (!res) return nullptr;
  HGLOBAL block = LoadResource(instance, res);
  const char *bytes = static_cast<const char *>(LockResource(block));
  if (!bytes) {
    if (block) FreeResource(block);
    return nullptr;
  }
  // The resource is copied into a string, so the block can be freed before parsing.
  std::string text(bytes, SizeofResource(instance, res));
  GlobalUnlock(block);
  FreeResource(block);
  DialogTemplate tpl;
  std::string error;
  if (!parse_dialog_template(text, &tpl, &error)) return nullptr;
  *visible = tpl.style & WS_VISIBLE;

  DialogState state;
  state.proc = proc;
  HDC screen = GetDC(nullptr);
  if (tpl.point_size) {
    // Converts points to a negative pixel height, rounded. At 8 points and 96 pixels per inch,
    // (768 + 36) / 72 gives 11, so the height is -11.
    int height = -(tpl.point_size * GetDeviceCaps(screen, LOGPIXELSY) + 36) / 72;
    state.font = CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, tpl.face.c_str());
    state.own_font = state.font != nullptr;
  }
  if (!state.font) state.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  HGDIOBJ old = SelectObject(screen, state.font);
  TEXTMETRIC tm{};
  // Metrics that fail or are zero leave the default units of 8 by 16.
  if (GetTextMetrics(screen, &tm) && tm.tmAveCharWidth > 0 && tm.tmHeight > 0) {
    state.base_x = tm.tmAveCharWidth;
    state.base_y = tm.tmHeight;
  }
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);

  // Dialog units are quarters of the average character width and eighths of its height. With units
  // of 8 by 16, x 40 becomes 80 pixels and y 20 becomes 40.
  auto px = [&](int x) { return x * state.base_x / 4; };
  auto py = [&](int y) { return y * state.base_y / 8; };
  POINT at{px(tpl.x), py(tpl.y)};
  // Template coordinates are relative to the owner's client area.
  if (owner) ClientToScreen(owner, &at);
  DWORD ex = (tpl.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
  // The dialog is made hidden and never as a child; showing it is left to the caller.
  HWND dlg = CreateWindowEx(ex, kDialogClass, tpl.caption.c_str(), tpl.style & ~WS_VISIBLE & ~WS_CHILD, at.x, at.y,
                            px(tpl.cx), py(tpl.cy), owner, nullptr, instance, nullptr);
  if (!dlg) {
    if (state.own_font) DeleteObject(state.font);
    return nullptr;
  }
  *dialogs().make(dlg) = state;
  for (const DialogItem &item : tpl.items) {
    HWND c = CreateWindowEx(0, item.cls.c_str(), item.text.c_str(), item.style, px(item.x), py(item.y), px(item.cx),
                            py(item.cy), dlg, reinterpret_cast<HMENU>(static_cast<uintptr_t>(static_cast<WORD>(item.id))),
                            instance, nullptr);
    // A control that cannot be made destroys the whole dialog.
    if (!c) {
      DestroyWindow(dlg);
      return nullptr;
    }
    SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
    // The first BS_DEFPUSHBUTTON in template order becomes the default; the low four style bits
    // are the button type.
    if ((item.cls == "BUTTON") && (item.style & 0x0F) == BS_DEFPUSHBUTTON && !dialog(dlg)->def_id)
      dialog(dlg)->def_id = static_cast<WORD>(item.id);
  }
  HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
  // A nonzero answer records the first tab stop as the last focus, so activation focuses it. A
  // zero answer leaves whatever focus the procedure set through focus_hook.
  if (SendMessage(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param)) {
    if (DialogState *d = dialog(dlg); d && first) d->last_focus = first;
  }
  // The procedure may have destroyed the dialog while handling WM_INITDIALOG.
  return IsWindow(dlg) ? dlg : nullptr;
}

// The modal loop: the owner is disabled while it runs; a system-modal dialog
// keeps every other window from being activated.
int run_modal(HWND dlg, HWND owner) {
  const bool disable_owner = owner && IsWindowEnabled(owner);
  if (disable_owner) EnableWindow(owner, FALSE);
  HWND outer_modal = system_modal_window();
  if (GetWindowLong(dlg, GWL_STYLE) & DS_SYSMODAL) set_system_modal_window(dlg);
  ShowWindow(dlg, SW_SHOWNORMAL);
  int result = -1;
  MSG msg;
  for (;;) {
    // `ended` is tested before each GetMessage, so EndDialog takes effect once the message being
    // handled returns. If the dialog's state is gone, the loop ends with -1.
    DialogState *d = dialog(dlg);
    if (!d) break;
    if (d->ended) {
      result = d->result;
      break;
    }
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      // The program is asked to end: the loops around this one end too.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!IsDialogMessage(dlg, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  // A system-modal dialog gives the system-modal role back to the window that held it before.
  if (system_modal_window() == dlg) set_system_modal_window(outer_modal);
  // The owner is enabled before the dialog goes, so that it takes the activation back.
  if (disable_owner && IsWindow(owner)) EnableWindow(owner, TRUE);
  // The dialog is destroyed here, after the loop, not by EndDialog.
  if (IsWindow(dlg)) DestroyWindow(dlg);
  return result;
}

}  // namespace

HWND dialog_of_control(HWND control) {
  HWND parent = GetParent(control);
  // Only WS_CHILD windows whose parent is a dialog qualify. A popup such as a combo's dropped list
  // returns null.
  if (!parent || !(GetWindowLong(control, GWL_STYLE) & WS_CHILD)) return nullptr;
  return dialog(parent) ? parent : nullptr;
}

bool is_dialog(HWND window) { return dialog(window) != nullptr; }

DLGPROC dialog_procedure(HWND dlg) {
  DialogState *d = dialog(dlg);
  return d ? d->proc : nullptr;
}

bool set_dialog_procedure(HWND dlg, DLGPROC proc) {
  DialogState *d = dialog(dlg);
  if (!d) return false;
  d->proc = proc;
  return true;
}

bool dialog_base_units(HWND dlg, int *x, int *y) {
  DialogState *d = dialog(dlg);
  if (!d) return false;
  *x = d->base_x;
  *y = d->base_y;
  return true;
}

const bool focus_hook_installed = (set_focus_hook(focus_hook), true);

}  // namespace plat::user

using namespace plat::user;
using plat::from_handle;

int DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
  return DialogBoxParam(instance, name, owner, proc, 0);
}

int DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  // An invalid owner fails with -1. Any window can be passed, since its top-level window becomes
  // the owner.
  if (owner && !IsWindow(owner)) return -1;
  if (owner) owner = top_level_of(owner);
  bool visible = false;
  HWND dlg = create_dialog(instance, name, owner, proc, param, &visible);
  if (!dlg) return -1;
  return run_modal(dlg, owner);
}

HWND CreateDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
  return CreateDialogParam(instance, name, owner, proc, 0);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  if (owner && !IsWindow(owner)) return nullptr;
  bool visible = false;
  HWND dlg = create_dialog(instance, name, owner ? top_level_of(owner) : nullptr, proc, param, &visible);
  // Only a template with WS_VISIBLE is shown at once.
  if (dlg && visible) ShowWindow(dlg, SW_SHOWNORMAL);
  return dlg;
}

// Only sets flags: run_modal reads them and destroys the window. For a dialog made by
// CreateDialog, nothing here destroys it.
void EndDialog(HWND dlg, int result) {
  DialogState *d = dialog(dlg);
  if (!d) return;
  d->ended = true;
  d->result = result;
}

BOOL IsDialogMessage(HWND dlg, LPMSG msg) {
  // Messages for windows outside the dialog are left untouched with FALSE. Every other message is
  // dispatched here and TRUE returned, so the caller must not dispatch it again.
  if (!msg || !dialog(dlg) || !msg->hwnd || !is_descendant(msg->hwnd, dlg)) return FALSE;
  const bool in_control = msg->hwnd != dlg;
  switch (msg->message) {
    case WM_KEYDOWN: {
      UINT code = in_control ? dlg_code(msg->hwnd) : 0;
      // A control that wants every key gets them all, and the dialog keeps none.
      if (code & DLGC_WANTALLKEYS) break;
      HWND focus = GetFocus();
      const bool shift = GetKeyState(VK_SHIFT) < 0;
      switch (msg->wParam) {
        case VK_TAB:
          if (code & DLGC_WANTTAB) break;
          move_focus(GetNextDlgTabItem(dlg, focus, shift));
          return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
          if (code & DLGC_WANTARROWS) break;
          // Left and Up move back through the group; Right and Down move forward.
          if (focus) move_focus(GetNextDlgGroupItem(dlg, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP));
          return TRUE;
        case VK_RETURN:
          // Enter presses the focused push button, or else the dialog's default id.
          press(dlg, focus && is_push_button(focus) && is_descendant(focus, dlg) ? GetDlgCtrlID(focus)
                                                                                 : default_id(dlg));
          return TRUE;
        case VK_ESCAPE:
          // Escape sends IDCANCEL even with no Cancel button; the handle part is then that of a
          // null window.
          SendMessage(dlg, WM_COMMAND, IDCANCEL, MAKELPARAM(from_handle(GetDlgItem(dlg, IDCANCEL)), BN_CLICKED));
          return TRUE;
        default:
          break;
      }
      break;
    }
    case WM_CHAR: {
      UINT code = in_control ? dlg_code(msg->hwnd) : 0;
      if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) break;
      // Characters above space work as mnemonics without Alt, unless the control wants them.
      if (msg->wParam > ' ' && mnemonic(dlg, static_cast<int>(msg->wParam))) return TRUE;
      break;
    }
    case WM_SYSCHAR:
      if (mnemonic(dlg, static_cast<int>(msg->wParam))) return TRUE;
      break;
    default:
      break;
  }
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}

HWND GetDlgItem(HWND dlg, int id) {
  for (HWND c : child_windows(dlg))
    if (GetWindowWord(c, GWW_ID) == static_cast<WORD>(id)) return c;
  return nullptr;
}

int GetDlgCtrlID(HWND window) { return static_cast<short>(GetWindowWord(window, GWW_ID)); }

void SetDlgItemText(HWND dlg, int id, LPCSTR text) {
  if (HWND c = GetDlgItem(dlg, id)) SetWindowText(c, text);
}

int GetDlgItemText(HWND dlg, int id, LPSTR text, int size) {
  HWND c = GetDlgItem(dlg, id);
  if (!c) {
    // With no such control the buffer gets an empty string and 0 is returned.
    if (text && size > 0) text[0] = 0;
    return 0;
  }
  return GetWindowText(c, text, size);
}

LRESULT SendDlgItemMessage(HWND dlg, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(dlg, id);
  return c ? SendMessage(c, message, wParam, lParam) : 0;
}

void CheckDlgButton(HWND dlg, int id, UINT check) { SendDlgItemMessage(dlg, id, BM_SETCHECK, check, 0); }

UINT IsDlgButtonChecked(HWND dlg, int id) {
  HWND c = GetDlgItem(dlg, id);
  return c ? static_cast<UINT>(SendMessage(c, BM_GETCHECK, 0, 0)) : 0;
}

HWND GetNextDlgTabItem(HWND dlg, HWND control, BOOL previous) {
  std::vector<HWND> kids = child_windows(dlg);
  const int n = static_cast<int>(kids.size());
  if (n == 0) return nullptr;
  int at = static_cast<int>(std::find(kids.begin(), kids.end(), control) - kids.begin());
  // A control not among the children starts outside the ring, so forward finds the first stop and
  // backward the last.
  if (at == n) at = previous ? 0 : n - 1;  // from outside: the first (or the last) stop
  for (int step = 1; step <= n; ++step) {
    // The double modulo wraps negative steps. With n of 5 and `at` 0, one step back is (-1 % 5 +
    // 5) % 5 = 4. At step n the control itself is reached, so a lone tab stop returns itself.
    HWND c = kids[static_cast<size_t>(((at + (previous ? -step : step)) % n + n) % n)];
    if (usable(c) && (GetWindowLong(c, GWL_STYLE) & WS_TABSTOP)) return c;
  }
  return nullptr;
}

HWND GetNextDlgGroupItem(HWND dlg, HWND control, BOOL previous) {
  std::vector<HWND> kids = child_windows(dlg);
  auto it = std::find(kids.begin(), kids.end(), control);
  if (it == kids.end()) return nullptr;
  // The group: from the last WS_GROUP control at or before this one up to the
  // next WS_GROUP control.
  size_t first = static_cast<size_t>(it - kids.begin());
  while (first > 0 && !(GetWindowLong(kids[first], GWL_STYLE) & WS_GROUP)) --first;
  size_t end = first + 1;
  while (end < kids.size() && !(GetWindowLong(kids[end], GWL_STYLE) & WS_GROUP)) ++end;
  // Suppose the WS_GROUP controls are at 2 and 5 and the control is at 3. Then first is 2, end is
  // 5, n is 3 and `at` is 1, so forward gives 4 and backward gives 2.
  const int n = static_cast<int>(end - first);
  const int at = static_cast<int>(it - kids.begin()) - static_cast<int>(first);
  for (int step = 1; step < n; ++step) {
    HWND c = kids[first + static_cast<size_t>(((at + (previous ? -step : step)) % n + n) % n)];
    if (usable(c) && !(dlg_code(c) & DLGC_STATIC)) return c;
  }
  // Steps stop short of the control itself, and statics and unusable controls are skipped. If
  // nothing qualifies, the same control is returned.
  return control;
}

LRESULT DefDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogState *d = dialog(dlg);
  switch (message) {
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      // WM_CTLCOLOR is sent to the dialog itself, so its procedure can choose the background.
      HBRUSH brush = reinterpret_cast<HBRUSH>(
          SendMessage(dlg, WM_CTLCOLOR, wParam, MAKELPARAM(from_handle(dlg), CTLCOLOR_DLG)));
      if (!brush) brush = default_control_colours(dc, CTLCOLOR_DLG);
      RECT rc;
      GetClientRect(dlg, &rc);
      FillRect(dc, &rc, brush);
      return 1;
    }
    case WM_CLOSE:
      // Closing a dialog from its frame is its Cancel.
      PostMessage(dlg, WM_COMMAND, IDCANCEL, MAKELPARAM(from_handle(GetDlgItem(dlg, IDCANCEL)), BN_CLICKED));
      return 0;
    case WM_GETFONT:
      return d ? reinterpret_cast<LRESULT>(d->font) : 0;
    case DM_GETDEFID:
      // DC_HASDEFID is reported only when a default id is set.
      return d && d->def_id ? MAKELONG(d->def_id, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      if (d) {
        d->def_id = static_cast<WORD>(wParam);
        // follow_focus restyles the buttons at once for the new default.
        follow_focus(dlg, GetFocus());
      }
      return TRUE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && d) {
        // The last focused control is restored if it still exists and is usable. Otherwise focus
        // goes to the first tab stop, and failing that to the dialog.
        HWND f = d->last_focus && IsWindow(d->last_focus) && usable(d->last_focus) ? d->last_focus
                                                                                   : GetNextDlgTabItem(dlg, nullptr, FALSE);
        if (f)
          SetFocus(f);
        else
          SetFocus(dlg);
      }
      return 0;
    case WM_SETFOCUS:
      if (d && d->last_focus && IsWindow(d->last_focus) && usable(d->last_focus)) SetFocus(d->last_focus);
      return 0;
    case WM_NCDESTROY:
      // The font is deleted only when the dialog created it.
      if (d && d->own_font) DeleteObject(d->font);
      dialogs().drop(dlg);
      return 0;
    default:
      return DefWindowProc(dlg, message, wParam, lParam);
  }
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc || !IsWindow(parent)) return FALSE;
  // The walk is depth-first: each child is followed by its descendants. A false from the callback
  // stops the whole walk, and windows destroyed along the way are skipped.
  for (HWND c : child_windows(parent)) {
    if (!IsWindow(c)) continue;
    if (!proc(c, lParam)) return FALSE;
    if (!EnumChildWindows(c, proc, lParam)) return FALSE;
  }
  return TRUE;
}

BOOL MapDialogRect(HWND dlg, LPRECT rect) {
  int x, y;
  if (!rect || !dialog_base_units(dlg, &x, &y)) return FALSE;
  // Uses the same scaling as creation, with integer division truncating: 5 units across at a base
  // width of 7 give 35 / 4 = 8 pixels.
  rect->left = rect->left * x / 4;
  rect->right = rect->right * x / 4;
  rect->top = rect->top * y / 8;
  rect->bottom = rect->bottom * y / 8;
  return TRUE;
}
