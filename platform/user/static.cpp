// The STATIC class: text left-aligned, centred or right-aligned, broken between
// words and cut at the control's bottom, on the colours its parent gives.
#include "platform/user/controls.h"
#include "platform/user/internal.h"

namespace plat::user {
namespace {

// Per-window state of a static control. The font's address is handed to common_control_message on
// every message.
struct Static {
  HFONT font = nullptr;
};

// A function-local static, so the registry of static controls is built on first use, whenever that
// happens.
ControlStates<Static> &statics() {
  static ControlStates<Static> s;
  return s;
}

void paint(HWND h, const Static &s) {
  ControlPaint p(h, s.font);
  if (!p.dc) return;
  HDC dc = p.dc;
  RECT rc = p.rc;
  HBRUSH brush = control_colours(h, dc, CTLCOLOR_STATIC);
  FillRect(dc, &rc, brush);
  const LONG style = GetWindowLong(h, GWL_STYLE);
  UINT format = DT_WORDBREAK;
  // The low four bits of the style choose the alignment. SS_LEFT (0) and any other value add no
  // flag, which leaves DrawText's default left alignment.
  if ((style & 0x0F) == SS_CENTER) format |= DT_CENTER;
  if ((style & 0x0F) == SS_RIGHT) format |= DT_RIGHT;
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  // Only a disabled control overrides the text colour. Otherwise the colour set by control_colours
  // stands.
  if (!IsWindowEnabled(h)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, TRANSPARENT);
  std::string text = window_text(h);
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &rc, format);
}

LRESULT static_proc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    statics().make(h);
    return DefWindowProc(h, message, wParam, lParam);
  }
  Static *s = statics().get(h);
  if (!s) return DefWindowProc(h, message, wParam, lParam);
  LRESULT result;
  if (common_control_message(h, &s->font, message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_NCDESTROY:
      // WM_NCDESTROY is the window's last message, so the record is dropped here.
      statics().drop(h);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_PAINT:
      paint(h, *s);
      return 0;
    default:
      return DefWindowProc(h, message, wParam, lParam);
  }
}

const bool registered = (register_system_class("STATIC", static_proc, 0), true);

}  // namespace
}  // namespace plat::user
