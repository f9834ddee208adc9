// What the dialog manager and the control classes share: the state table each
// control class keeps, the colours a control asks its parent for, the font it
// was given, and the few drawing steps of the Windows 3.1 look.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/handles.h"
#include "platform/gdi/text.h"
#include "platform/user/user.h"

namespace plat::user {

// A click made by the dialog manager (a mnemonic): the button acts as if
// clicked with the mouse.
constexpr UINT kButtonClick = WM_USER + 0x7F0;

// The state a control class keeps per window, made at WM_NCCREATE and dropped at
// WM_NCDESTROY.
template <typename T>
class ControlStates {
 public:
  T *get(HWND h) {
    auto it = map_.find(from_handle(h));
    return it == map_.end() ? nullptr : it->second.get();
  }
  T *make(HWND h) { return (map_[from_handle(h)] = std::make_unique<T>()).get(); }
  void drop(HWND h) { map_.erase(from_handle(h)); }

 private:
  std::unordered_map<uint32_t, std::unique_ptr<T>> map_;
};

// Asks the parent for the control's colours with WM_CTLCOLOR (setting the DC's
// colours) and returns the brush to paint its background with.
HBRUSH control_colours(HWND control, HDC dc, int kind);
// The notification a control sends its parent: WM_COMMAND with its id and the
// code in the high word of lParam.
void notify_parent(HWND control, WORD code);
// The font a control paints with: the one given by WM_SETFONT, else the system font.
HFONT control_font(HFONT font);
std::string window_text(HWND window);

// The messages every control answers alike: its font (WM_SETFONT, WM_GETFONT),
// a repaint when its text or enabled state changes, and no erasing (a control
// paints its whole self). True when handled, with the answer in *result.
bool common_control_message(HWND control, HFONT *font, UINT message, WPARAM wParam, LPARAM lParam,
                            LRESULT *result);

// BeginPaint with the control's font selected and its client rectangle at
// hand; the DC is restored and EndPaint called when it goes.
class ControlPaint {
 public:
  ControlPaint(HWND control, HFONT font);
  ~ControlPaint();
  ControlPaint(const ControlPaint &) = delete;
  ControlPaint &operator=(const ControlPaint &) = delete;
  HDC dc = nullptr;
  RECT rc{};

 private:
  HWND control_;
  PAINTSTRUCT ps_{};
};

// Drawing.
void fill_colour(HDC dc, const RECT &rect, COLORREF colour);
// A one-pixel frame inside the rectangle.
void frame_colour(HDC dc, const RECT &rect, COLORREF colour);
// The raised (or, when `pressed`, sunken) bevel of a push button inside its frame.
void draw_bevel(HDC dc, const RECT &rect, bool pressed);
// The dotted focus frame, drawn by inverting every other pixel.
void draw_focus_frame(HDC dc, const RECT &rect);
// The thin black frame of a bordered edit field or list box.
void draw_field_frame(HDC dc, const RECT &rect);

}  // namespace plat::user
