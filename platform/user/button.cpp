// The BUTTON class: push and default push buttons, auto check boxes and group
// boxes, in the Windows 3.1 look. A button clicks when the mouse button or the
// space bar is released over it, or when the dialog manager clicks it for a
// mnemonic; it then tells its parent BN_CLICKED.
#include "platform/user/controls.h"
#include "platform/user/internal.h"

namespace plat::user {
namespace {

// Per-window state, made on WM_NCCREATE and dropped on WM_NCDESTROY; a window that has none gets
// only DefWindowProc. The checked flag changes on a click only for auto check boxes, and through
// BM_SETCHECK only for BS_AUTOCHECKBOX and BS_CHECKBOX.
struct Button {
  HFONT font = nullptr;
  bool checked = false;
  bool pushed = false;   // drawn pressed
  bool focused = false;
  bool tracking = false;  // the mouse button went down on it and is held
};

// A function-local static, so the table is built on its first use.
ControlStates<Button> &buttons() {
  static ControlStates<Button> b;
  return b;
}

// The low four bits of the style pick the kind; BM_SETSTYLE replaces only those bits.
UINT kind_of(HWND h) { return static_cast<UINT>(GetWindowLong(h, GWL_STYLE)) & 0x0F; }

bool is_push(UINT kind) { return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON; }

// Repaints only when the state really changes, so each WM_MOUSEMOVE that stays inside the button
// costs no redraw.
void set_pushed(HWND h, Button *b, bool pushed) {
  if (b->pushed == pushed) return;
  b->pushed = pushed;
  InvalidateRect(h, nullptr, FALSE);
}

// An auto check box flips before the parent hears BN_CLICKED, so the parent reads the new state
// with BM_GETCHECK; every other kind only notifies.
void click(HWND h) {
  Button *b = buttons().get(h);
  if (!b) return;
  if (kind_of(h) == BS_AUTOCHECKBOX) {
    b->checked = !b->checked;
    InvalidateRect(h, nullptr, FALSE);
  }
  notify_parent(h, BN_CLICKED);
}

// The text's rectangle when drawn with `format` inside `area`.
RECT text_rect(HDC dc, const std::string &text, RECT area, UINT format) {
  RECT r = area;
  // DT_CALCRECT gives the size as measured from the top-left corner, so the centring flags are
  // left out here and applied by hand below. For example, an area 100 wide and text 40 wide gives
  // left = area.left + 30.
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, (format & ~(DT_CENTER | DT_VCENTER)) | DT_CALCRECT);
  int w = r.right - r.left, hgt = r.bottom - r.top;
  if (format & DT_CENTER) r.left = area.left + (area.right - area.left - w) / 2;
  if (format & DT_VCENTER) r.top = area.top + (area.bottom - area.top - hgt) / 2;
  r.right = r.left + w;
  r.bottom = r.top + hgt;
  return r;
}

void paint_push(HWND h, HDC dc, const Button &b, const RECT &rc, const std::string &text) {
  HBRUSH brush = control_colours(h, dc, CTLCOLOR_BTN);
  FillRect(dc, &rc, brush);
  // A default push button gets a frame two pixels thick; the other push buttons get one pixel.
  const int frame = kind_of(h) == BS_DEFPUSHBUTTON ? 2 : 1;
  const COLORREF black = GetSysColor(COLOR_WINDOWFRAME);
  // The black frame with its corners left out, so that the button looks round.
  for (int i = 0; i < frame; ++i) {
    // Pass i paints ring i, with each edge one pixel short at both ends.
    fill_colour(dc, RECT{rc.left + 1, rc.top + i, rc.right - 1, rc.top + i + 1}, black);
    fill_colour(dc, RECT{rc.left + 1, rc.bottom - i - 1, rc.right - 1, rc.bottom - i}, black);
    fill_colour(dc, RECT{rc.left + i, rc.top + 1, rc.left + i + 1, rc.bottom - 1}, black);
    fill_colour(dc, RECT{rc.right - i - 1, rc.top + 1, rc.right - i, rc.bottom - 1}, black);
  }
  RECT face{rc.left + frame, rc.top + frame, rc.right - frame, rc.bottom - frame};
  fill_colour(dc, face, GetSysColor(COLOR_BTNFACE));
  draw_bevel(dc, face, b.pushed);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(h) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  RECT area = face;
  // A pressed button moves its caption one pixel right and down.
  if (b.pushed) area = RECT{area.left + 1, area.top + 1, area.right + 1, area.bottom + 1};
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &area, format);
  if (b.focused) {
    RECT t = text_rect(dc, text, area, format);
    // The focus frame sits 2 pixels beside the text and 1 pixel above and below it, kept at least
    // 2 pixels inside the face.
    RECT f{std::max(t.left - 2, face.left + 2), std::max(t.top - 1, face.top + 2), std::min(t.right + 2, face.right - 2),
           std::min(t.bottom + 1, face.bottom - 2)};
    draw_focus_frame(dc, f);
  }
}

void paint_check(HWND h, HDC dc, const Button &b, const RECT &rc, const std::string &text) {
  HBRUSH brush = control_colours(h, dc, CTLCOLOR_BTN);
  FillRect(dc, &rc, brush);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // The box is 12 pixels square, centred vertically, and the text starts 4 pixels right of it.
  const int box = 12;
  const int top = rc.top + (rc.bottom - rc.top - box) / 2;
  RECT square{rc.left, top, rc.left + box, top + box};
  fill_colour(dc, square, GetSysColor(COLOR_WINDOW));
  frame_colour(dc, square, GetSysColor(COLOR_WINDOWFRAME));
  if (b.checked) {
    // The cross of a ticked Windows 3.1 check box.
    for (int i = 2; i < box - 2; ++i) {
      SetPixel(dc, square.left + i, square.top + i, GetSysColor(COLOR_WINDOWTEXT));
      SetPixel(dc, square.left + i, square.bottom - 1 - i, GetSysColor(COLOR_WINDOWTEXT));
    }
  }
  SetBkMode(dc, TRANSPARENT);
  if (!IsWindowEnabled(h)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  const UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
  RECT area{rc.left + box + 4, rc.top, rc.right, rc.bottom};
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &area, format);
  if (b.focused) {
    RECT t = text_rect(dc, text, area, format);
    draw_focus_frame(dc, RECT{t.left - 1, t.top, std::min(t.right + 1, rc.right), t.bottom});
  }
}

void paint_group(HWND h, HDC dc, const RECT &rc, const std::string &text) {
  HBRUSH brush = control_colours(h, dc, CTLCOLOR_BTN);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // The frame runs through the middle of the text's line; the inside is left as it is.
  RECT frame{rc.left, rc.top + tm.tmHeight / 2, rc.right, rc.bottom};
  frame_colour(dc, frame, GetSysColor(COLOR_WINDOWFRAME));
  if (text.empty()) return;
  // The caption sits 8 pixels in from each side on the top line; its background, 2 pixels wider on
  // each side, is filled over the frame line so the line stops at the text.
  RECT t = text_rect(dc, text, RECT{rc.left + 8, rc.top, rc.right - 8, rc.top + tm.tmHeight}, DT_LEFT | DT_SINGLELINE);
  RECT back{t.left - 2, t.top, std::min(t.right + 2, rc.right - 1), t.bottom};
  FillRect(dc, &back, brush);
  SetBkMode(dc, TRANSPARENT);
  if (!IsWindowEnabled(h)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &t, DT_LEFT | DT_SINGLELINE);
}

// Every kind that is neither a push button nor a group box is drawn as a check box.
void paint(HWND h, Button &b) {
  ControlPaint p(h, b.font);
  if (!p.dc) return;
  std::string text = window_text(h);
  UINT kind = kind_of(h);
  if (is_push(kind))
    paint_push(h, p.dc, b, p.rc, text);
  else if (kind == BS_GROUPBOX)
    paint_group(h, p.dc, p.rc, text);
  else
    paint_check(h, p.dc, b, p.rc, text);
}

// Messages that common_control_message takes, the font among them, are answered before the switch.
LRESULT button_proc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    buttons().make(h);
    return DefWindowProc(h, message, wParam, lParam);
  }
  Button *b = buttons().get(h);
  if (!b) return DefWindowProc(h, message, wParam, lParam);
  LRESULT result;
  if (common_control_message(h, &b->font, message, wParam, lParam, &result)) return result;
  // The kind is read once per message, so a BM_SETSTYLE takes effect from the next message.
  const UINT kind = kind_of(h);
  switch (message) {
    case WM_NCDESTROY:
      buttons().drop(h);
      return 0;
    case WM_GETDLGCODE:
      if (kind == BS_GROUPBOX) return DLGC_STATIC;
      if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (kind == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      return DLGC_BUTTON;
    case WM_PAINT:
      paint(h, *b);
      return 0;
    case BM_SETSTYLE: {
      LONG style = GetWindowLong(h, GWL_STYLE);
      SetWindowLong(h, GWL_STYLE, (style & ~0x0F) | static_cast<LONG>(wParam & 0x0F));
      if (lParam) InvalidateRect(h, nullptr, FALSE);
      return 0;
    }
    case BM_GETCHECK:
      return b->checked ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
      // Other kinds ignore the request and keep their checked flag.
      if (kind == BS_AUTOCHECKBOX || kind == BS_CHECKBOX) {
        bool now = wParam != 0;
        if (now != b->checked) {
          b->checked = now;
          InvalidateRect(h, nullptr, FALSE);
        }
      }
      return 0;
    case BM_GETSTATE:
      // Bit 1 is checked, 4 is pushed and 8 is focused.
      return (b->checked ? 1 : 0) | (b->pushed ? 4 : 0) | (b->focused ? 8 : 0);
    case BM_SETSTATE:
      set_pushed(h, b, wParam != 0);
      return 0;
    case WM_SETFOCUS:
      b->focused = true;
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_KILLFOCUS:
      b->focused = false;
      // Losing the focus in the middle of a press ends the press, so the later button-up finds no
      // tracking and gives no click.
      if (b->tracking) {
        b->tracking = false;
        ReleaseCapture();
      }
      b->pushed = false;
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
      if (kind == BS_GROUPBOX) return 0;
      // SetFocus sends messages that may destroy this button, so the state is looked up again
      // rather than using b.
      SetFocus(h);
      if (!(b = buttons().get(h))) return 0;
      // With the capture, moves and the release outside the button still arrive here.
      SetCapture(h);
      b->tracking = true;
      set_pushed(h, b, true);
      return 0;
    case WM_MOUSEMOVE:
      if (b->tracking) {
        RECT rc;
        GetClientRect(h, &rc);
        // The coordinates are signed 16-bit, so a pointer left of or above the client area gives
        // negative values. For example, 0xFFFF becomes -1, which is outside.
        int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
        set_pushed(h, b, x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom);
      }
      return 0;
    case WM_LBUTTONUP:
      if (b->tracking) {
        b->tracking = false;
        ReleaseCapture();
        // A click happens only if the button was still drawn pressed, that is, if the pointer was
        // over it at the release.
        if (b->pushed) {
          set_pushed(h, b, false);
          click(h);
        }
      }
      return 0;
    case WM_KEYDOWN:
      // A group box never becomes pushed, so the space bar's WM_KEYUP gives it no click.
      if (wParam == VK_SPACE && kind != BS_GROUPBOX) set_pushed(h, b, true);
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && b->pushed) {
        set_pushed(h, b, false);
        click(h);
      }
      return 0;
    case kButtonClick:
      // A group box ignores the click that the dialog manager sends for a mnemonic.
      if (kind != BS_GROUPBOX) click(h);
      return 0;
    default:
      return DefWindowProc(h, message, wParam, lParam);
  }
}

// The comma expression registers the class during static initialization and stores true.
const bool registered = (register_system_class("BUTTON", button_proc, 0), true);

}  // namespace
}  // namespace plat::user
