// The EDIT class, single line: typing, the caret, selection with Shift and the
// mouse, Home/End/arrows/Backspace/Delete, a length limit, password masking,
// scrolling sideways with the caret (ES_AUTOHSCROLL) or refusing what does not
// fit, lower-casing (ES_LOWERCASE), and cut, copy and paste through the
// clipboard (never copied out of a password field).
#include <algorithm>

#include "platform/kernel/internal.h"
#include "platform/user/controls.h"
#include "platform/user/internal.h"

namespace plat::user {
namespace {

// Implements a single-line edit field. Each window's Edit state lives in edits(): it is made at
// WM_NCCREATE and dropped at WM_NCDESTROY, and edit_proc looks it up for every other message. Keys
// and characters go through key_down and character. These end in replace_selection, which changes
// the text, or move_caret, which moves the selection. Both call scroll_to_caret and invalidate the
// window. paint measures character widths from `first` on each call, and position_at maps mouse x
// back to a character index.
constexpr size_t kDefaultLimit = 30000;
constexpr int kMargin = 2;  // between the frame and the text

struct Edit {
  HFONT font = nullptr;
  std::string text;
  size_t caret = 0;
  // The selection runs between caret and anchor in either order; sel_start and sel_end put them in
  // order. When the two are equal, nothing is selected.
  size_t anchor = 0;  // the other end of the selection
  // scroll_to_caret keeps this at or before the caret.
  size_t first = 0;   // the first character shown
  size_t limit = kDefaultLimit;
  // Used only with ES_PASSWORD; EM_SETPASSWORDCHAR with 0 brings back '*'.
  char mask = '*';
  bool focused = false;
  bool selecting = false;  // the mouse button is held
};

ControlStates<Edit> &edits() {
  static ControlStates<Edit> e;
  return e;
}

LONG style_of(HWND h) { return GetWindowLong(h, GWL_STYLE); }

size_t sel_start(const Edit &e) { return std::min(e.caret, e.anchor); }
size_t sel_end(const Edit &e) { return std::max(e.caret, e.anchor); }

// What the field shows: the text, or one mask character per character.
std::string shown(HWND h, const Edit &e) {
  return (style_of(h) & ES_PASSWORD) ? std::string(e.text.size(), e.mask) : e.text;
}

RECT text_area(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  // With a border, one pixel for the frame plus the margin: 3 pixels on each side, against 2
  // without. The inset is horizontal only.
  int inset = (style_of(h) & WS_BORDER) ? 1 + kMargin : kMargin;
  return RECT{rc.left + inset, rc.top, rc.right - inset, rc.bottom};
}

// Runs f with a DC holding the field's font.
template <typename F>
auto with_font(HWND h, const Edit &e, F f) {
  HDC dc = GetDC(h);
  // Without a DC, f gets null and width_of measures everything as 0.
  HGDIOBJ old = dc ? SelectObject(dc, control_font(e.font)) : nullptr;
  auto r = f(dc);
  if (dc) {
    SelectObject(dc, old);
    ReleaseDC(h, dc);
  }
  return r;
}

int width_of(HDC dc, const std::string &s, size_t from, size_t to) {
  if (!dc || to <= from) return 0;
  return LOWORD(GetTextExtent(dc, s.data() + from, static_cast<int>(to - from)));
}

// Keeps the caret inside the visible part.
void scroll_to_caret(HWND h, Edit &e) {
  // When the caret is left of the view, the view jumps straight to it. When it is to the right,
  // the loop below steps `first` forward one character at a time.
  if (e.first > e.caret) e.first = e.caret;
  RECT area = text_area(h);
  // One pixel is kept back for the caret bar drawn at the caret's x, and the minimum of 1 keeps a
  // zero-width field working.
  const int room = std::max<int>(area.right - area.left - 1, 1);
  std::string s = shown(h, e);
  with_font(h, e, [&](HDC dc) {
    while (e.first < e.caret && width_of(dc, s, e.first, e.caret) > room) ++e.first;
    return 0;
  });
}

void changed(HWND h, Edit &e) {
  scroll_to_caret(h, e);
  InvalidateRect(h, nullptr, FALSE);
  notify_parent(h, EN_CHANGE);
}

// Replaces the selection with `in`. False (and a beep) when the limit or, without
// ES_AUTOHSCROLL, the field's width refuses it.
bool replace_selection(HWND h, Edit &e, std::string in) {
  // Only the incoming text is lowered; the existing text stays as it is.
  if (style_of(h) & ES_LOWERCASE)
    for (char &c : in) c = static_cast<char>(lower_1252(static_cast<unsigned char>(c)));
  const size_t a = sel_start(e), b = sel_end(e);
  // Checks the length after the replacement. With text 28, a 2-character selection, 5 new
  // characters and limit 30, 28-2+5=31 is refused.
  if (e.text.size() - (b - a) + in.size() > e.limit) {
    notify_parent(h, EN_MAXTEXT);
    MessageBeep(0);
    return false;
  }
  std::string next = e.text.substr(0, a) + in + e.text.substr(b);
  // The width test applies only when inserting, so deleting is always allowed. It measures the
  // whole text from index 0.
  if (!(style_of(h) & ES_AUTOHSCROLL) && !in.empty()) {
    RECT area = text_area(h);
    std::string look = (style_of(h) & ES_PASSWORD) ? std::string(next.size(), e.mask) : next;
    int w = with_font(h, e, [&](HDC dc) { return width_of(dc, look, 0, look.size()); });
    if (w > area.right - area.left - 1) {
      MessageBeep(0);
      return false;
    }
  }
  // An empty selection replaced by nothing changes nothing and sends no EN_CHANGE.
  if (a == b && in.empty()) return true;
  e.text = next;
  // The selection collapses with the caret just after the inserted text.
  e.caret = e.anchor = a + in.size();
  changed(h, e);
  return true;
}

void copy(HWND h, const Edit &e) {
  if (style_of(h) & ES_PASSWORD) return;  // a password never leaves its field
  if (sel_end(e) > sel_start(e)) set_clipboard_text(e.text.substr(sel_start(e), sel_end(e) - sel_start(e)));
}

void paste(HWND h, Edit &e) {
  std::string in = clipboard_text();
  // One line: the text stops at its first line break.
  in = in.substr(0, in.find_first_of("\r\n"));
  // A refused paste only beeps; the clipboard text is dropped.
  replace_selection(h, e, in);
}

void move_caret(HWND h, Edit &e, size_t to, bool extend) {
  // Clamping lets callers pass caret+1 at the end of the text.
  e.caret = std::min(to, e.text.size());
  if (!extend) e.anchor = e.caret;
  scroll_to_caret(h, e);
  InvalidateRect(h, nullptr, FALSE);
}

// The character boundary nearest to x (client coordinates).
size_t position_at(HWND h, const Edit &e, int x) {
  RECT area = text_area(h);
  std::string s = shown(h, e);
  return with_font(h, e, [&](HDC dc) {
    int at = area.left;
    for (size_t i = e.first; i < s.size(); ++i) {
      int w = width_of(dc, s, i, i + 1);
      // A click in the left half of character i lands before it, and one in the right half lands
      // after it. A click left of the text gives first, and one past the end gives the text
      // length.
      if (x < at + w / 2) return i;
      at += w;
    }
    return s.size();
  });
}

void paint(HWND h, Edit &e) {
  ControlPaint p(h, e.font);
  if (!p.dc) return;
  HDC dc = p.dc;
  const RECT rc = p.rc;
  HBRUSH brush = control_colours(h, dc, CTLCOLOR_EDIT);
  // Reads back the colour control_colours chose by swapping in black; the chosen colour is
  // restored below, or grey when the window is disabled.
  const COLORREF given = SetTextColor(dc, 0);
  const COLORREF text_colour = IsWindowEnabled(h) ? given : GetSysColor(COLOR_GRAYTEXT);
  FillRect(dc, &rc, brush);
  if (style_of(h) & WS_BORDER) draw_field_frame(dc, rc);
  RECT area = text_area(h);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  const int y = area.top + (area.bottom - area.top - tm.tmHeight) / 2;
  std::string s = shown(h, e);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, text_colour);
  // Only the characters from the first shown up to the right edge are drawn.
  size_t last = e.first;
  // xs[k] is the x of the boundary before character first+k. The loop stops once x reaches the
  // right edge, so a partly visible last character is still drawn.
  int x = area.left;
  std::vector<int> xs{x};
  while (last < s.size() && x < area.right) {
    x += width_of(dc, s, last, last + 1);
    xs.push_back(x);
    ++last;
  }
  if (last > e.first)
    ExtTextOut(dc, area.left, y, ETO_CLIPPED, &area, s.data() + e.first, static_cast<UINT>(last - e.first), nullptr);
  // Clamping to [first, last] keeps the xs indices in range.
  const size_t a = std::clamp(sel_start(e), e.first, last), b = std::clamp(sel_end(e), e.first, last);
  if (e.focused && b > a) {
    RECT sel{xs[a - e.first], area.top + 1, xs[b - e.first], area.bottom - 1};
    sel.right = std::min(sel.right, static_cast<int>(area.right));
    SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    ExtTextOut(dc, sel.left, y, ETO_OPAQUE | ETO_CLIPPED, &sel, s.data() + a, static_cast<UINT>(b - a), nullptr);
  }
  // The caret is drawn only with the focus and only while it lies in the shown part.
  if (e.focused && e.caret >= e.first && e.caret <= last) {
    int cx = xs[e.caret - e.first];
    if (cx < area.right) fill_colour(dc, RECT{cx, y, cx + 1, y + tm.tmHeight}, GetSysColor(COLOR_WINDOWTEXT));
  }
}

void key_down(HWND h, Edit &e, WPARAM key) {
  const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  switch (key) {
    case VK_LEFT:
      // Without Shift, an existing selection collapses to its left end instead of the caret
      // moving.
      if (!shift && sel_end(e) > sel_start(e))
        move_caret(h, e, sel_start(e), false);
      else
        move_caret(h, e, e.caret ? e.caret - 1 : 0, shift);
      break;
    case VK_RIGHT:
      if (!shift && sel_end(e) > sel_start(e))
        move_caret(h, e, sel_end(e), false);
      else
        move_caret(h, e, e.caret + 1, shift);
      break;
    case VK_HOME:
      move_caret(h, e, 0, shift);
      break;
    case VK_END:
      move_caret(h, e, e.text.size(), shift);
      break;
    case VK_DELETE:
      if (shift) {  // Shift+Delete cuts
        // In a password field, Shift+Delete does nothing, not even a delete.
        if (style_of(h) & ES_PASSWORD) break;
        copy(h, e);
        replace_selection(h, e, "");
      } else if (sel_end(e) > sel_start(e)) {
        replace_selection(h, e, "");
      } else if (e.caret < e.text.size()) {
        // Deleting one character means selecting it and replacing the selection, so the limit,
        // width and EN_CHANGE handling is shared.
        e.anchor = e.caret + 1;
        replace_selection(h, e, "");
      }
      break;
    case VK_INSERT:
      if (shift)
        paste(h, e);
      else if (ctrl)
        copy(h, e);
      break;
    default:
      break;
  }
}

void character(HWND h, Edit &e, int ch) {
  switch (ch) {
    case 8:  // Backspace
      if (sel_end(e) == sel_start(e)) {
        if (e.caret == 0) return;
        // Same as Delete, but the character before the caret is selected.
        e.anchor = e.caret - 1;
      }
      replace_selection(h, e, "");
      return;
    case 3:  // Ctrl+C
      copy(h, e);
      return;
    case 22:  // Ctrl+V
      paste(h, e);
      return;
    case 24:  // Ctrl+X
      if (style_of(h) & ES_PASSWORD) return;
      copy(h, e);
      replace_selection(h, e, "");
      return;
    default:
      // Other control codes and DEL insert nothing; Ctrl+A (1), for one, is ignored.
      if (ch < 0x20 || ch == 0x7F) return;
      replace_selection(h, e, std::string(1, static_cast<char>(ch)));
  }
}

LRESULT edit_proc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    Edit *e = edits().make(h);
    auto *cs = reinterpret_cast<const CREATESTRUCT *>(lParam);
    // The window's creation text becomes the initial contents.
    if (cs && cs->lpszName) e->text = cs->lpszName;
    return TRUE;
  }
  Edit *e = edits().get(h);
  // Messages without state, whether before WM_NCCREATE or after the drop, get default handling.
  if (!e) return DefWindowProc(h, message, wParam, lParam);
  switch (message) {
    case WM_NCDESTROY:
      edits().drop(h);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT:
      e->text = lParam ? reinterpret_cast<const char *>(lParam) : "";
      // Caret, selection and scroll all go back to the start, and changed sends EN_CHANGE.
      e->caret = e->anchor = e->first = 0;
      changed(h, *e);
      return TRUE;
    case WM_GETTEXT: {
      char *out = reinterpret_cast<char *>(lParam);
      if (!out || wParam == 0) return 0;
      return copy_truncated(e->text, out, static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFF)));
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(e->text.size());
    case EM_LIMITTEXT:
      // A limit of 0 restores the default.
      e->limit = wParam ? static_cast<size_t>(wParam) : kDefaultLimit;
      return 0;
    case EM_SETSEL: {
      WORD start = LOWORD(lParam), end = HIWORD(lParam);
      // A start of 0xFFFF only removes the selection and leaves the caret. An end of 0xFFFF means
      // the end of the text, so (0, 0xFFFF) selects everything with the caret at the end.
      if (start == 0xFFFF) {
        e->anchor = e->caret;
      } else {
        e->anchor = std::min<size_t>(start, e->text.size());
        e->caret = end == 0xFFFF ? e->text.size() : std::min<size_t>(end, e->text.size());
      }
      scroll_to_caret(h, *e);
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    }
    case EM_GETSEL:
      return MAKELONG(sel_start(*e), sel_end(*e));
    case EM_SETPASSWORDCHAR:
      e->mask = wParam ? static_cast<char>(wParam) : '*';
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_CUT:
      if (style_of(h) & ES_PASSWORD) return 0;
      copy(h, *e);
      replace_selection(h, *e, "");
      return 0;
    case WM_COPY:
      copy(h, *e);
      return 0;
    case WM_PASTE:
      paste(h, *e);
      return 0;
    case WM_CLEAR:
      replace_selection(h, *e, "");
      return 0;
    case WM_CHAR:
      character(h, *e, static_cast<unsigned char>(wParam));
      return 0;
    case WM_KEYDOWN:
      key_down(h, *e, wParam);
      return 0;
    case WM_SETFOCUS:
      e->focused = true;
      InvalidateRect(h, nullptr, FALSE);
      notify_parent(h, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      e->focused = false;
      if (e->selecting) {
        e->selecting = false;
        ReleaseCapture();
      }
      InvalidateRect(h, nullptr, FALSE);
      notify_parent(h, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: {
      if (GetFocus() != h) SetFocus(h);
      // Changing the focus can run other code, so the state is looked up again and the click is
      // skipped if it is gone.
      if (!(e = edits().get(h))) return 0;
      size_t at = position_at(h, *e, static_cast<short>(LOWORD(lParam)));
      move_caret(h, *e, at, (wParam & MK_SHIFT) != 0);
      // Capture keeps moves and the release coming here while dragging outside the field.
      SetCapture(h);
      e->selecting = true;
      return 0;
    }
    case WM_MOUSEMOVE:
      if (e->selecting) {
        int x = static_cast<short>(LOWORD(lParam));
        RECT area = text_area(h);
        size_t at = position_at(h, *e, x);
        // Dragging past the left edge scrolls back a character at a time.
        if (x < area.left && e->first > 0) at = e->first - 1;
        move_caret(h, *e, at, true);
      }
      return 0;
    case WM_LBUTTONUP:
      if (e->selecting) {
        e->selecting = false;
        ReleaseCapture();
      }
      return 0;
    case WM_PAINT:
      paint(h, *e);
      return 0;
    default: {
      LRESULT result;
      // Messages not handled here go to common_control_message, which gets e->font, and the rest
      // go to DefWindowProc.
      if (common_control_message(h, &e->font, message, wParam, lParam, &result)) return result;
      return DefWindowProc(h, message, wParam, lParam);
    }
  }
}

// The comma expression runs the registration when this constant is initialised.
const bool registered = (register_system_class("EDIT", edit_proc, 0), true);

}  // namespace
}  // namespace plat::user
