// What the window manager offers the rest of the layer: the backends (which show
// top-level windows and feed input), later dialog code, and tests. The Windows
// calls themselves are in platform/user/user.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/user/user.h"

namespace plat::user {

// ---- Windows (window.cpp) ----

// What a backend needs to show a top-level window.
struct WindowInfo {
  HWND window = nullptr;
  RECT rect{};  // screen coordinates
  DWORD style = 0;
  DWORD ex_style = 0;
  HWND owner = nullptr;
  bool visible = false;
  bool enabled = true;
  std::string title;
  HICON icon = nullptr;
};
bool window_info(HWND window, WindowInfo *info);
// Top-level windows, bottom-most first.
std::vector<HWND> top_level_windows();
// The oldest top-level window still alive: the one that closing the program
// (a signal, the end of a headless run) closes. Null when there is none.
HWND main_window();
bool is_top_level(HWND window);
HWND top_level_of(HWND window);
// The window that gets mouse input at a screen point: the top-most visible
// top-level window holding it and, inside it, the deepest enabled child.
HWND window_at(int x, int y);
// The children of a window, oldest first.
std::vector<HWND> child_windows(HWND parent);
// Windows with something to repaint.
bool needs_paint(HWND window);
// A window that wants WM_PAINT and matches the filter (itself or a descendant of
// `filter` when it is not null), parents before children, or null.
HWND next_window_to_paint(HWND filter);
// Whether `window` is `ancestor` or lies inside it.
bool is_descendant(HWND window, HWND ancestor);
// The procedure of a live window, or null.
WNDPROC window_proc(HWND window);
// The class style of a window (CS_DBLCLKS decides on double clicks).
UINT class_style(HWND window);

// Registers a class of the layer's own (the dialog class, the controls) once;
// such classes are not counted as live and cannot be unregistered.
void register_system_class(const char *name, WNDPROC proc, UINT style);
// What DefWindowProc answers to WM_CTLCOLOR: black text on the window colour and
// a stock brush of that colour.
HBRUSH default_control_colours(HDC dc, int kind);
// The dialog (or null) that treats this window as one of its controls.
HWND dialog_of_control(HWND control);
// A button went down on `clicked`: a dropped combo-box list closes unless the
// click is on it or on its combo box.
void close_dropped_list_unless(HWND clicked);
// The clipboard's text (cut, copy and paste of edit fields).
void set_clipboard_text(const std::string &text);
std::string clipboard_text();
bool is_dialog(HWND window);
// The procedure of a dialog (null for a window that is no dialog), and its change.
DLGPROC dialog_procedure(HWND dialog);
bool set_dialog_procedure(HWND dialog, DLGPROC proc);
// The dialog's average character width and height, from which dialog units
// become pixels; false for a window that is no dialog.
bool dialog_base_units(HWND dialog, int *x, int *y);
// Called after every change of the focus window (the dialog manager keeps its
// default button and remembered focus with it).
using FocusHook = void (*)(HWND focused);
void set_focus_hook(FocusHook hook);
// A window that keeps every other window of the program from being activated
// (a system-modal dialog), or null.
HWND system_modal_window();
void set_system_modal_window(HWND window);
// Whether a window may be activated or clicked while a system-modal window is up.
bool allowed_by_system_modal(HWND window);

// The bytes of an icon loaded by LoadIcon (a whole .ico file), or false.
bool icon_data(HICON icon, const uint8_t **data, size_t *size);

// ---- Activation by the backend (window.cpp) ----

// The program lost the input focus to another program: the active window gets
// WM_ACTIVATE with WA_INACTIVE and nothing is active any more.
void deactivate_application();
// One of the program's windows got the focus back from outside.
void activate_from_outside(HWND window);
// A button went down on a top-level window that is not active.
void activate_by_click(HWND top);

// ---- Input (input.cpp) ----

// Input as the hardware reports it. Events are queued in order and become
// messages when the program reads them; the cursor moves at once.
void input_key(int virtual_key, bool down, int character);  // character 0: none
// A character typed without a key message of its own (text from an input
// method): WM_CHAR to the focus window.
void input_char(int character);
void input_mouse_move(int x, int y);                          // screen coordinates
void input_button(int button, bool down, int x, int y);      // 0 left, 1 right, 2 middle
void input_wheel(int notches, int x, int y);                 // away from the user positive
// Sets a key's state without a message: keys already held when the program
// starts.
void set_key_state(int virtual_key, bool down);
// The program's own end (a signal, the end of a headless run, the daemon's
// window going away): WM_CLOSE is posted to the window, or to the main window
// when `window` is null, and nothing may refuse it.
void request_close(HWND window);
// A close asked for by the user through the window manager (its close button or
// key, a quit request): WM_SYSCOMMAND SC_CLOSE is posted, as a close box does on
// Windows, so the window's procedure decides what closing means.
void request_user_close(HWND window);

// The cursor: where it is and whether it is shown.
POINT cursor_position();
void set_cursor_position(int x, int y);  // without a mouse message (start-up)
bool cursor_visible();

// Forgets every pending message, timer-free queue state, key and button state,
// the quit flag and the cursor position (set to the screen centre). For tests and
// start-up; windows, classes and timers are not touched.
void reset_queue();

// ---- Internal links between the files of the area ----

// The next input message for the filter (see GetMessage); with `remove`, the
// event is taken and the key state, activation and cursor follow it.
bool take_input(MSG *msg, HWND filter, UINT first, UINT last, bool remove);
// The character that TranslateMessage makes of a key message just taken, or 0.
int key_character(const MSG *msg);
void reset_input();
bool message_in_range(UINT message, UINT first, UINT last);
bool window_matches(HWND window, HWND filter);
void purge_window_messages(HWND window);  // posted and queued input of a window
void kill_window_timers(HWND window);
size_t live_timers();
int64_t next_timer_due();  // clock ms, or -1 when no timer runs
void note_beep(UINT type);
long beeps_heard();  // MessageBeep calls so far (headless tests)

}  // namespace plat::user
