// The COMBOBOX class as a drop-down list (CBS_DROPDOWNLIST): a field showing the
// chosen line with an arrow button, and a list that drops below it, as a window
// of its own above the dialog, by a click or Alt+Down. The list closes by a
// choice (click or Enter), Escape, Alt+Up, or a click anywhere else. While
// closed, Up, Down and letters change the choice in place.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/kernel/internal.h"
#include "platform/user/controls.h"
#include "platform/user/internal.h"
#include "platform/user/listbox.h"

namespace plat::user {
namespace {

// Class name of the popup that holds the dropped list. It is registered at the end of the
// anonymous namespace with CS_SAVEBITS.
const char kDropClass[] = "ComboLBox";
// Id of the list box inside the popup. list_of finds the list by this id, and drop_proc accepts
// WM_COMMAND only from it.
constexpr int kListId = 1000;
// Posted to the combo box when a line of its list was clicked: the list closes
// once the click is over.
constexpr UINT kChosen = WM_USER + 0x7F1;

// Per-window state, made at WM_NCCREATE and dropped at WM_NCDESTROY. `lines` is the combo's own
// copy of the strings. The list box is refilled from it each time the list opens, and CB_ADDSTRING
// keeps it in step while open. `sel` is -1 when nothing is chosen.
struct Combo {
  HFONT font = nullptr;
  std::vector<std::string> lines;
  int sel = -1;
  bool focused = false;
  int full_height = 0;  // the template's height: the field and the dropped list
  HWND drop = nullptr;  // the dropped list's window, while open
  int sel_before = -1;  // the choice when the list dropped
};

// A function-local static, so the table is built on first use by any combo message.
ControlStates<Combo> &combos() {
  static ControlStates<Combo> c;
  return c;
}

// Set by open_list. It is cleared by close_list and WM_DESTROY only when it names the window being
// closed. drop_proc posts the choice to it, and close_dropped_list_unless starts from it.
HWND open_combo = nullptr;  // the combo box whose list is dropped

// The closed field's height is the font's line height plus 6 pixels; a font with tmHeight 16 gives
// 22. control_font stands in the system font when none was set, and 20 is used when no DC can be
// had.
int field_height(HWND h, const Combo &c) {
  HDC dc = GetDC(h);
  if (!dc) return 20;
  HGDIOBJ old = SelectObject(dc, control_font(c.font));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return tm.tmHeight + 6;
}

// Null while the list is closed, which is how callers tell open from closed.
HWND list_of(const Combo &c) { return c.drop ? GetDlgItem(c.drop, kListId) : nullptr; }

// Indexes below -1 or past the last line are ignored. Choosing the current line again does
// nothing, so CBN_SELCHANGE goes out only on a real change, and only when the user made it.
void set_choice(HWND h, Combo &c, int i, bool by_user) {
  if (i < -1 || i >= static_cast<int>(c.lines.size())) return;
  if (i == c.sel) return;
  c.sel = i;
  InvalidateRect(h, nullptr, FALSE);
  if (by_user) notify_parent(h, CBN_SELCHANGE);
}

// Closes the dropped list and, when `take` is true, adopts the line the list had selected.
void close_list(HWND h, Combo &c, bool take) {
  if (!c.drop) return;
  HWND list = list_of(c);
  // The list's selection must be read before DestroyWindow, because the list box is a child of the
  // popup and goes with it.
  int chosen = list ? static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0)) : LB_ERR;
  HWND drop = c.drop;
  // The combo is marked closed before the popup is destroyed, so anything reached during the
  // destruction sees no open list.
  c.drop = nullptr;
  if (open_combo == h) open_combo = nullptr;
  DestroyWindow(drop);
  // The state is looked up again after DestroyWindow and after CBN_CLOSEUP. Handlers reached by
  // either may have destroyed the combo, which would leave `c` dangling.
  Combo *again = combos().get(h);
  if (!again) return;
  InvalidateRect(h, nullptr, FALSE);
  notify_parent(h, CBN_CLOSEUP);
  // CBN_CLOSEUP is sent before any CBN_SELCHANGE. A list with no selection (LB_ERR) leaves the
  // choice as it was.
  if ((again = combos().get(h)) && take && chosen != LB_ERR) set_choice(h, *again, chosen, true);
}

// Does nothing when already open or disabled. CBN_DROPDOWN goes out first, so lines the parent
// adds in answer land in c.lines, and the loop below puts them in the list.
void open_list(HWND h, Combo &c) {
  if (c.drop || !IsWindowEnabled(h)) return;
  notify_parent(h, CBN_DROPDOWN);
  RECT r;
  GetWindowRect(h, &r);
  // The list's height is the template height minus the field's present height, and never less than
  // one field. For a template height of 100 and a field of 22 the list is 78; for a template of 22
  // it is 22.
  const int list_height = std::max(c.full_height - (r.bottom - r.top), field_height(h, c));
  HWND top = top_level_of(h);
  // GetWindowRect gave screen coordinates, so the popup sits just under the field. It is owned by
  // the top-level window rather than being a child of the dialog.
  HWND drop = CreateWindowEx(0, kDropClass, "", WS_POPUP, r.left, r.bottom, r.right - r.left, list_height, top,
                             nullptr, nullptr, nullptr);
  // On failure nothing is recorded, but CBN_DROPDOWN has already been sent.
  if (!drop) return;
  HWND list = CreateWindowEx(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | kComboListStyle, 0, 0,
                             r.right - r.left, list_height, drop,
                             reinterpret_cast<HMENU>(static_cast<uintptr_t>(kListId)), nullptr, nullptr);
  if (!list) {
    DestroyWindow(drop);
    return;
  }
  SendMessage(list, WM_SETFONT, reinterpret_cast<WPARAM>(c.font), FALSE);
  for (const std::string &line : c.lines) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(c.sel), 0);
  // The open state is recorded only once the list is fully built and filled.
  c.drop = drop;
  c.sel_before = c.sel;
  open_combo = h;
  // The list shows without taking the activation: the keyboard stays with the field.
  ShowWindow(drop, SW_SHOWNOACTIVATE);
  // Brings the popup to the top of the z-order without activating it.
  SetWindowPos(drop, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  InvalidateRect(h, nullptr, FALSE);
}

// The dropped list's window: it hands a clicked line to its combo box.
LRESULT drop_proc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  // Clicks on the popup do not activate it, so the combo keeps the focus; losing it would close
  // the list through WM_KILLFOCUS.
  if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  // Only a selection change made with the left button down counts as a choice. Keys forwarded by
  // key_down also make the list send LBN_SELCHANGE, but they fail the button test and leave the
  // list open.
  if (message == WM_COMMAND && LOWORD(wParam) == kListId && HIWORD(lParam) == LBN_SELCHANGE &&
      GetKeyState(VK_LBUTTON) < 0 && open_combo)
    PostMessage(open_combo, kChosen, 0, 0);
  return DefWindowProc(h, message, wParam, lParam);
}

void paint(HWND h, Combo &c) {
  ControlPaint p(h, c.font);
  if (!p.dc) return;
  HDC dc = p.dc;
  const RECT rc = p.rc;
  HBRUSH brush = control_colours(h, dc, CTLCOLOR_LISTBOX);
  // SetTextColor returns the colour control_colours left in the DC. It is kept in `text` and used
  // for the choice when enabled and not highlighted.
  const COLORREF text = SetTextColor(dc, 0);
  // The field ends one pixel inside the arrow button, so its right frame line lies under the
  // button's left edge.
  RECT field{rc.left, rc.top, rc.right - kScrollBarWidth + 1, rc.bottom};
  FillRect(dc, &field, brush);
  draw_field_frame(dc, field);
  paint_arrow_button(dc, RECT{rc.right - kScrollBarWidth, rc.top, rc.right, rc.bottom}, false, c.drop != nullptr);
  RECT inner{field.left + 2, field.top + 2, field.right - 2, field.bottom - 2};
  if (c.sel >= 0) {
    const std::string &line = c.lines[static_cast<size_t>(c.sel)];
    // The choice is highlighted only while focused and closed. While the list is open, the
    // highlight is the list's own.
    const bool lit = c.focused && !c.drop;
    SetBkColor(dc, GetSysColor(lit ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetTextColor(dc, lit ? GetSysColor(COLOR_HIGHLIGHTTEXT) : IsWindowEnabled(h) ? text : GetSysColor(COLOR_GRAYTEXT));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // The text is centred vertically: an inner height of 18 and tmHeight 16 put it one pixel down.
    // ETO_CLIPPED keeps long lines inside `inner`.
    ExtTextOut(dc, inner.left + 1, inner.top + (inner.bottom - inner.top - tm.tmHeight) / 2,
               (lit ? ETO_OPAQUE : 0) | ETO_CLIPPED, &inner, line.data(), static_cast<UINT>(line.size()), nullptr);
  }
  // The focus frame is drawn even when nothing is chosen.
  if (c.focused) draw_focus_frame(dc, inner);
}

// While open, Alt+Up/Down, F4 and Enter take the list's selection and Escape closes without it.
// Any other key goes to the list box to move its own selection.
void key_down(HWND h, Combo &c, WPARAM key, bool alt) {
  if (c.drop) {
    if ((alt && (key == VK_UP || key == VK_DOWN)) || key == VK_F4 || key == VK_RETURN) close_list(h, c, true);
    else if (key == VK_ESCAPE) close_list(h, c, false);
    else if (HWND list = list_of(c)) SendMessage(list, WM_KEYDOWN, key, 0);
    return;
  }
  if ((alt && key == VK_DOWN) || key == VK_F4) {
    open_list(h, c);
    return;
  }
  const int count = static_cast<int>(c.lines.size());
  if (count == 0) return;
  int at = c.sel;
  switch (key) {
    case VK_UP: at = std::max(at - 1, 0); break;
    case VK_DOWN: at = std::min(at + 1, count - 1); break;
    case VK_HOME: at = 0; break;
    case VK_END: at = count - 1; break;
    default: return;
  }
  set_choice(h, c, at, true);
}

// While open, characters go to the list box. While closed, next_line_starting_with searches from
// the current choice, and a result of -1 changes nothing.
void letter(HWND h, Combo &c, int ch) {
  if (HWND list = list_of(c)) {
    SendMessage(list, WM_CHAR, static_cast<WPARAM>(ch), 0);
    return;
  }
  int i = next_line_starting_with(c.lines, c.sel, ch);
  if (i >= 0) set_choice(h, c, i, true);
}

LRESULT combo_proc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  // State is made at WM_NCCREATE so every later creation message finds it. cy is the template's
  // full height, kept before WM_CREATE shrinks the window to the field.
  if (message == WM_NCCREATE) {
    Combo *c = combos().make(h);
    auto *cs = reinterpret_cast<const CREATESTRUCT *>(lParam);
    c->full_height = cs ? cs->cy : 0;
    return DefWindowProc(h, message, wParam, lParam);
  }
  Combo *c = combos().get(h);
  if (!c) return DefWindowProc(h, message, wParam, lParam);
  const int count = static_cast<int>(c->lines.size());
  // The low word is sign-extended, so 0xFFFF reads as -1 for CB_SETCURSEL and CB_GETLBTEXT.
  const int index = static_cast<short>(LOWORD(wParam));
  switch (message) {
    case WM_CREATE: {
      RECT r;
      GetClientRect(h, &r);
      SetWindowPos(h, nullptr, 0, 0, r.right, field_height(h, *c), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_DESTROY:
      // While the combo is being destroyed, the popup goes without CBN_CLOSEUP or any choice.
      if (c->drop) {
        HWND drop = c->drop;
        c->drop = nullptr;
        if (open_combo == h) open_combo = nullptr;
        DestroyWindow(drop);
      }
      return 0;
    case WM_NCDESTROY:
      combos().drop(h);
      return 0;
    case WM_GETDLGCODE:
      // While open, DLGC_WANTALLKEYS makes IsDialogMessage hand Enter, Escape and Tab to the
      // combo. While closed, those keys still press buttons and move focus.
      return c->drop ? DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS : DLGC_WANTARROWS | DLGC_WANTCHARS;
    // Handled here rather than by common_control_message, because the field's height follows the
    // font.
    case WM_SETFONT: {
      c->font = reinterpret_cast<HFONT>(wParam);
      RECT r;
      GetClientRect(h, &r);
      SetWindowPos(h, nullptr, 0, 0, r.right, field_height(h, *c), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      if (lParam) InvalidateRect(h, nullptr, FALSE);
      return 0;
    }
    case CB_ADDSTRING:
      // The line count is capped at 32767. The return value is the new line's index, since `count`
      // was taken before push_back. A null string is stored as empty.
      if (c->lines.size() >= 32767) return CB_ERRSPACE;
      c->lines.push_back(lParam ? reinterpret_cast<const char *>(lParam) : "");
      if (HWND list = list_of(*c)) SendMessage(list, LB_ADDSTRING, 0, lParam);
      return count;
    case CB_RESETCONTENT:
      // The list is closed first, and the state looked up again, because CBN_CLOSEUP may have
      // destroyed the combo.
      close_list(h, *c, false);
      if (!(c = combos().get(h))) return 0;
      c->lines.clear();
      c->sel = -1;
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case CB_SETCURSEL:
      // Both -1 and an out-of-range index clear the choice and return CB_ERR. No notification is
      // sent.
      if (index < -1 || index >= count) {
        set_choice(h, *c, -1, false);
        return CB_ERR;
      }
      set_choice(h, *c, index, false);
      if (HWND list = list_of(*c)) SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
      return index < 0 ? CB_ERR : index;
    case CB_GETCURSEL:
      return c->sel < 0 ? CB_ERR : c->sel;
    case CB_GETCOUNT:
      return count;
    case CB_GETLBTEXT:
      // Copies the line with its terminator, so the caller's buffer must hold size()+1 bytes. The
      // return value excludes the terminator.
      if (index < 0 || index >= count || !lParam) return CB_ERR;
      std::memcpy(reinterpret_cast<char *>(lParam), c->lines[static_cast<size_t>(index)].c_str(),
                  c->lines[static_cast<size_t>(index)].size() + 1);
      return static_cast<LRESULT>(c->lines[static_cast<size_t>(index)].size());
    case CB_SHOWDROPDOWN:
      if (wParam)
        open_list(h, *c);
      else
        close_list(h, *c, false);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return c->drop != nullptr;
    // Posted by drop_proc after a mouse choice in the list.
    case kChosen:
      close_list(h, *c, true);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Alt with any key but Up or Down goes to DefWindowProc. Alt+Up/Down reach key_down with
      // `alt` set.
      if (message == WM_SYSKEYDOWN && wParam != VK_UP && wParam != VK_DOWN)
        return DefWindowProc(h, message, wParam, lParam);
      key_down(h, *c, wParam, message == WM_SYSKEYDOWN);
      return 0;
    case WM_CHAR:
      // Control characters and space are ignored.
      if (wParam > ' ') letter(h, *c, static_cast<int>(wParam));
      return 0;
    case WM_LBUTTONDOWN:
      // SetFocus can run other windows' handlers, so the state is looked up again before the click
      // toggles the list.
      if (GetFocus() != h) SetFocus(h);
      if (!(c = combos().get(h))) return 0;
      if (c->drop)
        close_list(h, *c, false);
      else
        open_list(h, *c);
      return 0;
    case WM_SETFOCUS:
      c->focused = true;
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_KILLFOCUS:
      c->focused = false;
      // Losing the focus closes the list without taking its selection.
      close_list(h, *c, false);
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_ENABLE:
      if (!wParam) close_list(h, *c, false);
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_PAINT:
      paint(h, *c);
      return 0;
    default: {
      LRESULT result;
      if (common_control_message(h, &c->font, message, wParam, lParam, &result)) return result;
      return DefWindowProc(h, message, wParam, lParam);
    }
  }
}

// Both classes are registered during static initialisation; the comma expression yields true.
const bool registered = (register_system_class("COMBOBOX", combo_proc, 0),
                         register_system_class(kDropClass, drop_proc, CS_SAVEBITS), true);

}  // namespace

// Closes the open list without a choice unless the click fell in the combo or its popup. A null
// `clicked` always closes it.
void close_dropped_list_unless(HWND clicked) {
  if (!open_combo) return;
  Combo *c = combos().get(open_combo);
  if (!c || !c->drop) return;
  if (clicked && (is_descendant(clicked, open_combo) || is_descendant(clicked, c->drop))) return;
  close_list(open_combo, *c, false);
}

}  // namespace plat::user
