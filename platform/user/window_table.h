// The window records shared by the files that keep windows (window.cpp,
// paint.cpp, activation.cpp): the tables, the activation state and the small
// helpers they all use. Nothing outside platform/user includes it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/handles.h"
#include "platform/core/rect.h"
#include "platform/user/user.h"

namespace plat::user {

// The layer's rectangle arithmetic, here too for the API functions that use
// this namespace from outside it.
using plat::empty_rect;
using plat::inside_rect;
using plat::intersect_rect;
using plat::offset_rect;
using plat::union_rect;

struct WndClass {
  std::string name;
  std::string menu;
  WNDCLASS wc{};
  int windows = 0;  // live windows made from it
  bool system = false;  // a class of the layer's own (dialog, controls): never counted or unregistered
};

struct Window {
  WndClass *cls = nullptr;
  WNDPROC proc = nullptr;
  std::string title;
  DWORD style = 0;
  DWORD ex_style = 0;
  HWND parent = nullptr;  // children only
  HWND owner = nullptr;   // top-level windows only
  RECT rect{};            // top-level: screen coordinates; child: the parent's client coordinates
  HMENU menu = nullptr;   // a child's id
  HINSTANCE instance = nullptr;
  std::vector<HWND> children;  // oldest (bottom-most) first
  std::vector<uint8_t> extra;
  bool has_update = false;
  RECT update{};  // client coordinates
  bool erase = false;
  const RECT *erasing = nullptr;  // the part being erased during BeginPaint
  bool destroying = false;
};

// Window handles fit in 16 bits because WM_COMMAND and WM_CTLCOLOR carry them in
// one word of lParam.
using WindowTable = HandleTable<Window, 10, 16>;

WindowTable &table();
std::vector<std::unique_ptr<WndClass>> &classes();
std::vector<HWND> &top_order();  // bottom-most first

extern HWND active;
extern HWND focus;
extern HWND capture;

// The record of a live window; null for a stale or foreign handle.
Window *window_record(HWND h);
// A window can be destroyed during any message it is sent: its procedure, or
// anything that procedure calls, may destroy it, and its record is gone when the
// call returns. So no record pointer is kept across a sent message; code that
// goes on after one looks the window up again. This sends a message whose answer
// does not matter and says whether the window outlived it.
bool send_and_survive(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
// A handle as a message parameter.
WPARAM hwnd_param(HWND h);

int width_of(const Window &w);
int height_of(const Window &w);
RECT client_of(const Window &w);
POINT client_origin(HWND h);
bool shown(HWND h);
void notify_backend(HWND h);
void raise(HWND h);

// ---- paint.cpp ----
void invalidate(HWND h, const RECT *rc, bool erase);
void invalidate_under(HWND child);
void erase_now(HWND h);
void paint_bracket(HWND h, PAINTSTRUCT *ps, bool begin);

// ---- activation.cpp ----
HWND set_focus(HWND h);
HWND set_active(HWND h, int state);
void leave(HWND h);

}  // namespace plat::user
