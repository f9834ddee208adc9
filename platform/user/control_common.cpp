// What the control classes share: colours asked of the parent, notifications,
// fonts, and the drawing steps of the Windows 3.1 look.
#include "platform/backend/backend.h"
#include "platform/user/controls.h"
#include "platform/user/internal.h"

namespace plat::user {

// `kind` is ignored, and the white stock brush is returned whatever COLOR_WINDOW is.
HBRUSH default_control_colours(HDC dc, int kind) {
  (void)kind;
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

// Without a parent, or when the parent answers 0, the default colours and brush are used.
HBRUSH control_colours(HWND control, HDC dc, int kind) {
  HWND parent = GetParent(control);
  HBRUSH brush = nullptr;
  if (parent)
    brush = reinterpret_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLOR, reinterpret_cast<WPARAM>(dc),
                                                 MAKELPARAM(from_handle(control), kind)));
  return brush ? brush : default_control_colours(dc, kind);
}

void notify_parent(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (parent)
    SendMessage(parent, WM_COMMAND, GetWindowWord(control, GWW_ID), MAKELPARAM(from_handle(control), code));
}

HFONT control_font(HFONT font) { return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

// Messages not listed return false, and the caller then answers them itself.
bool common_control_message(HWND h, HFONT *font, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) {
  switch (message) {
    case WM_SETFONT:
      *font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(h, nullptr, FALSE);
      *result = 0;
      return true;
    case WM_GETFONT:
      *result = reinterpret_cast<LRESULT>(*font);
      return true;
    case WM_SETTEXT:
      *result = DefWindowProc(h, message, wParam, lParam);
      InvalidateRect(h, nullptr, FALSE);
      return true;
    case WM_ENABLE:
      InvalidateRect(h, nullptr, FALSE);
      *result = 0;
      return true;
    case WM_ERASEBKGND:
      *result = 1;
      return true;
    default:
      return false;
  }
}

// `rc` is filled even if BeginPaint fails.
ControlPaint::ControlPaint(HWND control, HFONT font) : control_(control) {
  dc = BeginPaint(control, &ps_);
  GetClientRect(control, &rc);
  if (!dc) return;
  // SaveDC lets RestoreDC(-1) in the destructor undo the font and any colours the paint code set.
  SaveDC(dc);
  SelectObject(dc, control_font(font));
}

ControlPaint::~ControlPaint() {
  if (dc) RestoreDC(dc, -1);
  // EndPaint is called even when BeginPaint gave no DC.
  EndPaint(control_, &ps_);
}

std::string window_text(HWND window) {
  int n = static_cast<int>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
  // One more byte than the length is reserved for the terminator, and the string is then trimmed
  // to what GetWindowText copied.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  int got = GetWindowText(window, s.data(), n + 1);
  s.resize(static_cast<size_t>(got));
  return s;
}

void set_clipboard_text(const std::string &text) { backend::current().set_clipboard(text); }

std::string clipboard_text() { return backend::current().clipboard(); }

void fill_colour(HDC dc, const RECT &rect, COLORREF colour) {
  // A brush is made for each call and deleted once the fill is done.
  HBRUSH brush = CreateSolidBrush(colour);
  if (!brush) return;
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void frame_colour(HDC dc, const RECT &r, COLORREF colour) {
  // An empty or inverted rectangle draws nothing.
  if (r.right <= r.left || r.bottom <= r.top) return;
  HBRUSH brush = CreateSolidBrush(colour);
  if (!brush) return;
  // Four strips one pixel thick, all inside the rectangle; the strips overlap at the corners.
  RECT sides[4] = {{r.left, r.top, r.right, r.top + 1},
                   {r.left, r.bottom - 1, r.right, r.bottom},
                   {r.left, r.top, r.left + 1, r.bottom},
                   {r.right - 1, r.top, r.right, r.bottom}};
  for (const RECT &s : sides) FillRect(dc, &s, brush);
  DeleteObject(brush);
}

void draw_bevel(HDC dc, const RECT &r, bool pressed) {
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  if (pressed) {
    // Sunken: one line of shadow along the top and the left.
    fill_colour(dc, RECT{r.left, r.top, r.right, r.top + 1}, shadow);
    fill_colour(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, shadow);
    return;
  }
  // Two rings are drawn, the outer one first, light on the top and left and shadow on the bottom
  // and right. The light strips stop one pixel short, and the shadow strips are drawn after them,
  // so shadow owns the corners they share.
  for (int i = 0; i < 2; ++i) {
    fill_colour(dc, RECT{r.left + i, r.top + i, r.right - i - 1, r.top + i + 1}, light);
    fill_colour(dc, RECT{r.left + i, r.top + i, r.left + i + 1, r.bottom - i - 1}, light);
    fill_colour(dc, RECT{r.left + i, r.bottom - i - 1, r.right - i, r.bottom - i}, shadow);
    fill_colour(dc, RECT{r.right - i - 1, r.top + i, r.right - i, r.bottom - i}, shadow);
  }
}

void draw_focus_frame(HDC dc, const RECT &r) {
  // Rectangles narrower or shorter than 2 pixels get no frame.
  if (r.right - r.left < 2 || r.bottom - r.top < 2) return;
  auto invert = [&](int x, int y) {
    COLORREF c = GetPixel(dc, x, y);
    // A pixel GetPixel cannot read (-1) is skipped. The XOR inverts red, green and blue, so a
    // second call restores the pixels.
    if (c != static_cast<COLORREF>(-1)) SetPixel(dc, x, y, c ^ 0x00FFFFFF);
  };
  // One counter runs clockwise around all four sides, visiting each border pixel once, so the dots
  // stay evenly spaced around the corners.
  int n = 0;
  for (int x = r.left; x < r.right; ++x, ++n)
    if (!(n & 1)) invert(x, r.top);
  for (int y = r.top + 1; y < r.bottom; ++y, ++n)
    if (!(n & 1)) invert(r.right - 1, y);
  for (int x = r.right - 2; x >= r.left; --x, ++n)
    if (!(n & 1)) invert(x, r.bottom - 1);
  for (int y = r.bottom - 2; y > r.top; --y, ++n)
    if (!(n & 1)) invert(r.left, y);
}

void draw_field_frame(HDC dc, const RECT &rect) { frame_colour(dc, rect, GetSysColor(COLOR_WINDOWFRAME)); }

}  // namespace plat::user
