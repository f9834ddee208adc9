// The LISTBOX class: an unsorted list of lines with one selected, a vertical
// scroll bar with arrows, a thumb and the wheel, the keyboard (Up, Down, Page
// Up, Page Down, Home, End, a letter), LBS_NOTIFY's LBN_SELCHANGE and LBN_DBLCLK.
// Painting draws only the lines in view, so a long list costs no more than a
// short one.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/kernel/internal.h"
#include "platform/user/controls.h"
#include "platform/user/internal.h"
#include "platform/user/listbox.h"

namespace plat::user {
namespace {

// Lines are counted in 16 bits: the list takes at most this many.
constexpr size_t kMaxLines = 32767;
// Lines scrolled per wheel notch. WM_MOUSEWHEEL divides the delta by 120 before multiplying, so a
// delta of 120 moves the top up 3 lines, -240 moves it down 6, and a partial delta under 120 moves
// nothing.
constexpr int kWheelLines = 3;

// Per-window state of one list box. It is made on WM_NCCREATE and dropped on WM_NCDESTROY through
// boxes(). `top` is the first line in view and is kept in 0..max_top by set_top. `drag` says what
// a held left button does until it is released or the focus leaves.
struct ListBox {
  HFONT font = nullptr;
  std::vector<std::string> lines;
  // Index into `lines`, or -1 when nothing is selected.
  int sel = -1;
  int top = 0;
  bool focused = false;
  enum class Drag { None, Select, Thumb } drag = Drag::None;
  int thumb_grab = 0;  // where in the thumb the mouse took it
};

// One table for every list box, keyed by window handle and created on first call.
ControlStates<ListBox> &boxes() {
  static ControlStates<ListBox> b;
  return b;
}

LONG style_of(HWND h) { return GetWindowLong(h, GWL_STYLE); }
// The border is one pixel when WS_BORDER is set, and both areas below are inset by it.
int border(HWND h) { return (style_of(h) & WS_BORDER) ? 1 : 0; }
bool has_bar(HWND h) { return style_of(h) & WS_VSCROLL; }

// Measures the control's font through a window DC on every call, so it follows font changes. It is
// 16 when no DC can be had and never below 1, so the divisions by it cannot divide by zero.
int line_height(HWND h, const ListBox &b) {
  HDC dc = GetDC(h);
  if (!dc) return 16;
  HGDIOBJ old = SelectObject(dc, control_font(b.font));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return std::max(tm.tmHeight, 1);
}

// The area the lines are drawn in, and the scroll bar's.
RECT lines_area(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  int b = border(h);
  // Example: a 100x80 client area with WS_BORDER and WS_VSCROLL gives {1,1,83,79}, leaving 16
  // pixels on the right for the bar.
  return RECT{rc.left + b, rc.top + b, rc.right - b - (has_bar(h) ? kScrollBarWidth : 0), rc.bottom - b};
}

RECT bar_area(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  int b = border(h);
  // Same example: {83,1,99,79}, the strip that lines_area leaves out.
  return RECT{rc.right - b - kScrollBarWidth, rc.top + b, rc.right - b, rc.bottom - b};
}

int visible_lines(HWND h, const ListBox &b) {
  RECT a = lines_area(h);
  // At least 1 even when the area is shorter than one line, so paging always moves. Example: 78
  // pixels high with 16-pixel lines gives 4.
  return std::max((a.bottom - a.top) / line_height(h, b), 1);
}

int max_top(HWND h, const ListBox &b) {
  // The largest top that still fills the view. 10 lines with 4 in view give 6; a list that fits
  // entirely gives 0.
  return std::max(static_cast<int>(b.lines.size()) - visible_lines(h, b), 0);
}

void set_top(HWND h, ListBox &b, int top) {
  // max_top is recomputed on each call, so the clamp follows the current size and font. The
  // repaint happens only when the top really moves.
  top = std::clamp(top, 0, max_top(h, b));
  if (top == b.top) return;
  b.top = top;
  InvalidateRect(h, nullptr, FALSE);
}

// Scrolls the least needed: a line above the view becomes the top, and a line below becomes the
// last one in view. With top 0, 4 in view and i 6, the top becomes 3.
void show_line(HWND h, ListBox &b, int i) {
  if (i < 0) return;
  if (i < b.top) set_top(h, b, i);
  else if (i >= b.top + visible_lines(h, b)) set_top(h, b, i - visible_lines(h, b) + 1);
}

// Selects a line (or none with -1) and, when it changed and the user did it,
// tells the parent.
void select(HWND h, ListBox &b, int i, bool by_user) {
  // An index past the end becomes the last line; on an empty list that is -1, which clears the
  // selection.
  if (i >= static_cast<int>(b.lines.size())) i = static_cast<int>(b.lines.size()) - 1;
  show_line(h, b, i);
  // The scroll comes before this check, so reselecting the same line still brings it into view.
  if (i == b.sel) return;
  b.sel = i;
  InvalidateRect(h, nullptr, FALSE);
  // Only user actions notify; LB_SETCURSEL passes false.
  if (by_user && (style_of(h) & LBS_NOTIFY)) notify_parent(h, LBN_SELCHANGE);
}

// The scroll bar: its shaft between two square arrow buttons, and the thumb's
// place in the shaft for the current top line.
struct Bar {
  RECT up, down, shaft, thumb;
};

Bar bar_parts(HWND h, const ListBox &b) {
  RECT a = bar_area(h);
  // Arrow buttons and thumb are squares of side min(bar width, half the bar height).
  int side = std::min(kScrollBarWidth, (a.bottom - a.top) / 2);
  Bar p;
  p.up = RECT{a.left, a.top, a.right, a.top + side};
  p.down = RECT{a.left, a.bottom - side, a.right, a.bottom};
  p.shaft = RECT{a.left, p.up.bottom, a.right, p.down.top};
  int room = std::max(static_cast<int>(p.shaft.bottom - p.shaft.top) - side, 0);
  int mt = max_top(h, b);
  // The thumb moves over `room` in proportion to top/max_top, with a 64-bit product against
  // overflow. Example: a bar from 1 to 79 gives a shaft from 17 to 63 and room 30, so max_top 6
  // and top 3 put the thumb at y 32.
  int y = p.shaft.top + (mt ? static_cast<int>(static_cast<long long>(room) * b.top / mt) : 0);
  p.thumb = RECT{a.left, y, a.right, y + side};
  return p;
}

bool inside(const RECT &r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

void paint_bar(HWND h, HDC dc, const ListBox &b) {
  Bar p = bar_parts(h, b);
  fill_colour(dc, p.shaft, GetSysColor(COLOR_SCROLLBAR));
  // The frame runs one pixel past the shaft at each end, onto the arrow buttons' edges.
  frame_colour(dc, RECT{p.shaft.left, p.shaft.top - 1, p.shaft.right, p.shaft.bottom + 1},
               GetSysColor(COLOR_WINDOWFRAME));
  paint_arrow_button(dc, p.up, true, false);
  paint_arrow_button(dc, p.down, false, false);
  // The thumb is drawn only when the list can scroll.
  if (max_top(h, b) > 0) {
    fill_colour(dc, p.thumb, GetSysColor(COLOR_BTNFACE));
    frame_colour(dc, p.thumb, GetSysColor(COLOR_WINDOWFRAME));
    draw_bevel(dc, RECT{p.thumb.left + 1, p.thumb.top + 1, p.thumb.right - 1, p.thumb.bottom - 1}, false);
  }
}

void paint(HWND h, ListBox &b) {
  ControlPaint p(h, b.font);
  if (!p.dc) return;
  HDC dc = p.dc;
  const RECT rc = p.rc;
  HBRUSH brush = control_colours(h, dc, CTLCOLOR_LISTBOX);
  // Setting black returns the colour control_colours chose, which is kept as the text colour of
  // enabled, unselected lines.
  const COLORREF text = SetTextColor(dc, 0);
  RECT area = lines_area(h);
  FillRect(dc, &area, brush);
  if (border(h)) draw_field_frame(dc, rc);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  const int lh = std::max(tm.tmHeight, 1);
  // Rounds up so that a partly visible last line is drawn too, cut at area.bottom below. Example:
  // 78 pixels with 16-pixel lines draws 5.
  const int shown = (area.bottom - area.top + lh - 1) / lh;
  const int last = std::min(static_cast<int>(b.lines.size()), b.top + shown);
  for (int i = b.top; i < last; ++i) {
    const std::string &line = b.lines[static_cast<size_t>(i)];
    RECT r{area.left, area.top + (i - b.top) * lh, area.right, area.top + (i - b.top + 1) * lh};
    r.bottom = std::min(r.bottom, static_cast<int>(area.bottom));
    const bool selected = i == b.sel;
    SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : IsWindowEnabled(h) ? text : GetSysColor(COLOR_GRAYTEXT));
    // Only the selected line fills its own background (highlight); the others rely on the FillRect
    // above.
    ExtTextOut(dc, r.left + 2, r.top, (selected ? ETO_OPAQUE : 0) | ETO_CLIPPED, &r, line.data(),
               static_cast<UINT>(line.size()), nullptr);
    if (selected && b.focused) draw_focus_frame(dc, r);
  }
  if (has_bar(h)) paint_bar(h, dc, b);
}

void key_down(HWND h, ListBox &b, WPARAM key) {
  const int count = static_cast<int>(b.lines.size());
  if (count == 0) return;
  // A page is one line less than the view, so one line stays in sight.
  const int page = std::max(visible_lines(h, b) - 1, 1);
  int at = b.sel;
  switch (key) {
    case VK_UP: at = at < 0 ? 0 : at - 1; break;
    case VK_DOWN: at = at + 1; break;
    case VK_PRIOR: at = (at < 0 ? 0 : at) - page; break;
    case VK_NEXT: at = (at < 0 ? 0 : at) + page; break;
    case VK_HOME: at = 0; break;
    case VK_END: at = count - 1; break;
    default: return;
  }
  select(h, b, std::clamp(at, 0, count - 1), true);
}

// A letter selects the next line that starts with it.
void letter(HWND h, ListBox &b, int ch) {
  int i = next_line_starting_with(b.lines, b.sel, ch);
  if (i >= 0) select(h, b, i, true);
}

void button_down(HWND h, ListBox &b, int x, int y, bool twice) {
  // A combo box's dropped list, marked with kComboListStyle, leaves the focus where it is.
  if (GetFocus() != h && !(style_of(h) & kComboListStyle)) SetFocus(h);
  // SetFocus sends messages, so the state is looked up again before it is used.
  if (!boxes().get(h)) return;
  if (has_bar(h) && inside(bar_area(h), x, y)) {
    Bar p = bar_parts(h, b);
    const int page = std::max(visible_lines(h, b) - 1, 1);
    // Arrows scroll one line, the thumb starts a drag that keeps the grab offset, and the shaft
    // above or below the thumb scrolls a page.
    if (inside(p.up, x, y)) set_top(h, b, b.top - 1);
    else if (inside(p.down, x, y)) set_top(h, b, b.top + 1);
    else if (max_top(h, b) > 0 && inside(p.thumb, x, y)) {
      b.drag = ListBox::Drag::Thumb;
      b.thumb_grab = y - p.thumb.top;
      SetCapture(h);
    } else if (y < p.thumb.top) set_top(h, b, b.top - page);
    else set_top(h, b, b.top + page);
    return;
  }
  RECT area = lines_area(h);
  if (!inside(area, x, y)) return;
  int i = b.top + (y - area.top) / line_height(h, b);
  if (i >= static_cast<int>(b.lines.size())) return;
  select(h, b, i, true);
  // A double click notifies LBN_DBLCLK and starts no drag.
  if (twice) {
    if (style_of(h) & LBS_NOTIFY) notify_parent(h, LBN_DBLCLK);
    return;
  }
  b.drag = ListBox::Drag::Select;
  SetCapture(h);
}

void mouse_move(HWND h, ListBox &b, int y) {
  if (b.drag == ListBox::Drag::Thumb) {
    Bar p = bar_parts(h, b);
    int room = (p.shaft.bottom - p.shaft.top) - (p.thumb.bottom - p.thumb.top);
    if (room <= 0) return;
    long long pos = std::clamp(y - b.thumb_grab - static_cast<int>(p.shaft.top), 0, room);
    // The inverse of bar_parts, rounded to the nearest line. Example: room 30, max_top 6 and pos
    // 17 give (102+15)/30 = 3.
    set_top(h, b, static_cast<int>((pos * max_top(h, b) + room / 2) / room));
  } else if (b.drag == ListBox::Drag::Select) {
    RECT area = lines_area(h);
    int lh = line_height(h, b);
    // Above the area the line before the top is picked, so select's show_line scrolls up; below it
    // the index passes the view and scrolls down.
    int i = y < area.top ? b.top - 1 : b.top + (y - area.top) / lh;
    if (!b.lines.empty()) select(h, b, std::clamp(i, 0, static_cast<int>(b.lines.size()) - 1), true);
  }
}

// -1 appends. An index past the end fails with LB_ERR, and a full list fails with LB_ERRSPACE.
// Null text inserts an empty line. The result is the new line's index.
LRESULT insert_line(HWND h, ListBox &b, int at, const char *text) {
  if (b.lines.size() >= kMaxLines) return LB_ERRSPACE;
  if (at < 0) at = static_cast<int>(b.lines.size());
  if (at > static_cast<int>(b.lines.size())) return LB_ERR;
  b.lines.insert(b.lines.begin() + at, text ? text : "");
  // A selection at or after the insertion shifts down, so the same line stays selected.
  if (b.sel >= at) ++b.sel;
  InvalidateRect(h, nullptr, FALSE);
  return at;
}

LRESULT listbox_proc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    boxes().make(h);
    return DefWindowProc(h, message, wParam, lParam);
  }
  ListBox *b = boxes().get(h);
  if (!b) return DefWindowProc(h, message, wParam, lParam);
  const int count = static_cast<int>(b->lines.size());
  // The index is the low word read as signed, so 0xFFFF is -1.
  const int index = static_cast<int>(static_cast<short>(LOWORD(wParam)));
  switch (message) {
    case WM_NCDESTROY:
      boxes().drop(h);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING:
      return insert_line(h, *b, -1, reinterpret_cast<const char *>(lParam));
    case LB_INSERTSTRING:
      return insert_line(h, *b, index, reinterpret_cast<const char *>(lParam));
    case LB_DELETESTRING:
      if (index < 0 || index >= count) return LB_ERR;
      b->lines.erase(b->lines.begin() + index);
      // Deleting the selected line clears the selection, and later lines shift up. The result is
      // the new count.
      if (b->sel == index) b->sel = -1;
      else if (b->sel > index) --b->sel;
      b->top = std::min(b->top, max_top(h, *b));
      InvalidateRect(h, nullptr, FALSE);
      return count - 1;
    case LB_RESETCONTENT:
      b->lines.clear();
      b->sel = -1;
      b->top = 0;
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case LB_SETCURSEL:
      // Out of range, and -1 too, clear the selection and return LB_ERR.
      if (index < -1 || index >= count) {
        select(h, *b, -1, false);
        return LB_ERR;
      }
      select(h, *b, index, false);
      return index < 0 ? LB_ERR : index;
    case LB_GETCURSEL:
      return b->sel < 0 ? LB_ERR : b->sel;
    case LB_GETTEXT: {
      if (index < 0 || index >= count || !lParam) return LB_ERR;
      const std::string &line = b->lines[static_cast<size_t>(index)];
      // Copies the line with its terminator; the buffer must hold LB_GETTEXTLEN plus one bytes.
      std::memcpy(reinterpret_cast<char *>(lParam), line.c_str(), line.size() + 1);
      return static_cast<LRESULT>(line.size());
    }
    case LB_GETTEXTLEN:
      if (index < 0 || index >= count) return LB_ERR;
      return static_cast<LRESULT>(b->lines[static_cast<size_t>(index)].size());
    case LB_GETCOUNT:
      return count;
    case LB_GETTOPINDEX:
      return b->top;
    case LB_SETTOPINDEX:
      // On an empty list index 0 is accepted and leaves the top at 0.
      if (index < 0 || index >= std::max(count, 1)) return LB_ERR;
      set_top(h, *b, index);
      return 0;
    case WM_KEYDOWN:
      key_down(h, *b, wParam);
      return 0;
    case WM_CHAR:
      // Only characters above space pick a line.
      if (wParam > ' ') letter(h, *b, static_cast<int>(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      set_top(h, *b, b->top - static_cast<short>(HIWORD(wParam)) / 120 * kWheelLines);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      button_down(h, *b, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)),
                  message == WM_LBUTTONDBLCLK);
      return 0;
    case WM_MOUSEMOVE:
      mouse_move(h, *b, static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_LBUTTONUP:
      if (b->drag != ListBox::Drag::None) {
        b->drag = ListBox::Drag::None;
        ReleaseCapture();
      }
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      b->focused = message == WM_SETFOCUS;
      // Losing the focus mid-drag ends the drag and frees the capture, as a button up does.
      if (!b->focused && b->drag != ListBox::Drag::None) {
        b->drag = ListBox::Drag::None;
        ReleaseCapture();
      }
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_SIZE:
      // A taller view lowers max_top, so the top is pulled back within it.
      b->top = std::min(b->top, max_top(h, *b));
      return 0;
    case WM_PAINT:
      paint(h, *b);
      return 0;
    default: {
      LRESULT result;
      if (common_control_message(h, &b->font, message, wParam, lParam, &result)) return result;
      return DefWindowProc(h, message, wParam, lParam);
    }
  }
}

// Registered during static initialisation. CS_DBLCLKS makes double clicks arrive as
// WM_LBUTTONDBLCLK.
const bool registered = (register_system_class("LISTBOX", listbox_proc, CS_DBLCLKS), true);

}  // namespace

int next_line_starting_with(const std::vector<std::string> &lines, int from, int ch) {
  const int count = static_cast<int>(lines.size());
  const unsigned char want = upper_1252(static_cast<unsigned char>(ch));
  for (int step = 1; step <= count; ++step) {
    // Starts after `from` and wraps, testing each line once with `from` itself last. Example: 5
    // lines from 3 check 4, 0, 1, 2, 3. An empty list skips the loop and gives -1.
    int i = ((from < 0 ? -1 : from) + step) % count;
    const std::string &line = lines[static_cast<size_t>(i)];
    // Both characters pass through upper_1252 before they are compared.
    if (!line.empty() && upper_1252(static_cast<unsigned char>(line[0])) == want) return i;
  }
  return -1;
}

void paint_arrow_button(HDC dc, const RECT &r, bool up, bool pressed) {
  fill_colour(dc, r, GetSysColor(COLOR_BTNFACE));
  frame_colour(dc, r, GetSysColor(COLOR_WINDOWFRAME));
  draw_bevel(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, pressed);
  // A solid triangle in the middle.
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  for (int row = 0; row < 4; ++row) {
    // Rows 1, 3, 5 and 7 pixels wide centred on cx. Up puts the 1-pixel apex at cy-2, and down
    // puts it at cy+1.
    int y = up ? cy - 2 + row : cy + 1 - row;
    fill_colour(dc, RECT{cx - row, y, cx + row + 1, y + 1}, GetSysColor(COLOR_BTNTEXT));
  }
}

}  // namespace plat::user
