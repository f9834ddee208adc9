// Dialog templates: the program's own small text format, one file per template
// in resources/, embedded as DIALOG resources and read when a dialog is made.
//
//   # a comment line
//   style   WS_POPUP WS_CAPTION DS_MODALFRAME
//   caption "Screen Saver Password"
//   font    8 "MS Sans Serif"          (points and face; none: the system font)
//   rect    X Y CX CY                  (dialog units)
//   control CLASS ID "TEXT" X Y CX CY [STYLE ...]
//
// Words are separated by blanks; a quoted text holds "" for one quote. Styles are
// the Windows names (WS_, DS_, BS_, SS_, ES_, LBS_, CBS_). Controls are listed in
// tab order and are always WS_CHILD and WS_VISIBLE. The reader depends on nothing
// but the standard library, so that the build can check every template with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::user {

struct DialogItem {
  std::string cls;  // BUTTON, STATIC, EDIT, LISTBOX or COMBOBOX
  int id = 0;
  std::string text;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  uint32_t style = 0;
};

struct DialogTemplate {
  uint32_t style = 0;
  std::string caption;
  int point_size = 0;  // 0: no font of its own
  std::string face;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  std::vector<DialogItem> items;
};

// Reads a template; on an error, false and a message naming the line.
bool parse_dialog_template(const std::string &text, DialogTemplate *out, std::string *error);

}  // namespace plat::user
