// The reader of the dialog template format (see dlgtemplate.h).
#include "platform/user/dlgtemplate.h"

#include <cctype>
#include <cstring>

#include "platform/user/user.h"

namespace plat::user {
namespace {

// Reads the dialog template text line by line. Each line goes through split, which breaks it into
// words and records which were quoted. parse_dialog_template then acts on the first word and fills
// a DialogTemplate: style words are looked up in kStyles and ORed together, control classes must
// appear in kClasses, and numbers go through number, which holds them to the signed 16-bit range.
// Any failure puts a message with the 1-based line number in error and returns false.
struct StyleName {
  const char *name;
  uint32_t value;
};

// Names are matched whole and case-sensitively; a word missing from this table fails the whole
// parse.
const StyleName kStyles[] = {
    {"WS_POPUP", WS_POPUP},
    {"WS_CHILD", WS_CHILD},
    {"WS_VISIBLE", WS_VISIBLE},
    {"WS_DISABLED", WS_DISABLED},
    {"WS_CAPTION", WS_CAPTION},
    {"WS_BORDER", WS_BORDER},
    {"WS_DLGFRAME", WS_DLGFRAME},
    {"WS_VSCROLL", WS_VSCROLL},
    {"WS_HSCROLL", WS_HSCROLL},
    {"WS_SYSMENU", WS_SYSMENU},
    {"WS_GROUP", WS_GROUP},
    {"WS_TABSTOP", WS_TABSTOP},
    {"DS_SYSMODAL", DS_SYSMODAL},
    {"DS_MODALFRAME", DS_MODALFRAME},
    {"BS_PUSHBUTTON", BS_PUSHBUTTON},
    {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
    {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
    {"BS_GROUPBOX", BS_GROUPBOX},
    {"SS_LEFT", SS_LEFT},
    {"SS_CENTER", SS_CENTER},
    {"SS_RIGHT", SS_RIGHT},
    {"SS_NOPREFIX", SS_NOPREFIX},
    {"ES_LEFT", ES_LEFT},
    {"ES_LOWERCASE", ES_LOWERCASE},
    {"ES_PASSWORD", ES_PASSWORD},
    {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
    {"LBS_NOTIFY", LBS_NOTIFY},
    {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
};

// Compared exactly, so a lower-case "button" is refused.
const char *const kClasses[] = {"BUTTON", "STATIC", "EDIT", "LISTBOX", "COMBOBOX"};

// Splits a line into words; a quoted word keeps its blanks, "" inside it is one
// quote. `quoted` tells which words were quoted.
bool split(const std::string &line, std::vector<std::string> *words, std::vector<bool> *quoted,
           std::string *error) {
  size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    std::string w;
    if (line[i] == '"') {
      ++i;
      for (;;) {
        if (i >= line.size()) {
          *error = "a quoted text has no closing quote";
          return false;
        }
        if (line[i] == '"') {
          // A doubled quote inside quoted text gives one quote: "say ""hi""" yields the word say
          // "hi".
          if (i + 1 < line.size() && line[i + 1] == '"') {
            w += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        w += line[i++];
      }
      words->push_back(w);
      quoted->push_back(true);
      continue;
    }
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) w += line[i++];
    words->push_back(w);
    quoted->push_back(false);
  }
  return true;
}

bool number(const std::string &s, int *out) {
  // Six characters at most lets "-32768" through and keeps v far from int overflow. A longer
  // string such as "0000001" is refused even though its value is small.
  if (s.empty() || s.size() > 6) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  // A lone "-" has no digits and is refused.
  if (i == s.size()) return false;
  int v = 0;
  for (; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    v = v * 10 + (s[i] - '0');
  }
  *out = s[0] == '-' ? -v : v;
  // "40000" parses but fails here.
  return *out >= -32768 && *out <= 32767;
}

// Adds every word from `from` on; a style line with no words adds nothing, and a repeated name ORs
// the same bits again.
bool style_of(const std::vector<std::string> &words, size_t from, uint32_t *style, std::string *error) {
  for (size_t i = from; i < words.size(); ++i) {
    bool found = false;
    for (const StyleName &s : kStyles)
      if (words[i] == s.name) {
        *style |= s.value;
        found = true;
      }
    if (!found) {
      *error = "unknown style \"" + words[i] + "\"";
      return false;
    }
  }
  return true;
}

bool rect_of(const std::vector<std::string> &words, size_t from, int *x, int *y, int *cx, int *cy) {
  // The size test comes first, so the indexing is in range. X and Y may be negative; CX and CY may
  // not.
  return words.size() >= from + 4 && number(words[from], x) && number(words[from + 1], y) &&
         number(words[from + 2], cx) && number(words[from + 3], cy) && *cx >= 0 && *cy >= 0;
}

}  // namespace

bool parse_dialog_template(const std::string &text, DialogTemplate *out, std::string *error) {
  *out = DialogTemplate{};
  bool have_rect = false;
  int line_number = 0;
  size_t start = 0;
  std::string why;
  auto fail = [&](const std::string &what) {
    *error = "line " + std::to_string(line_number) + ": " + what;
    return false;
  };
  // Using <= means a last line without a newline is still read, and a text ending in a newline
  // yields one more, empty line, which is skipped.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++line_number;
    // Lets files with CRLF line ends parse the same way.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> w;
    std::vector<bool> q;
    if (!split(line, &w, &q, &why)) return fail(why);
    // A line is a comment only when its first word is unquoted and starts with '#'. A quoted first
    // word is tried as a keyword.
    if (w.empty() || (!q[0] && w[0][0] == '#')) continue;
    const std::string &key = w[0];
    if (key == "style") {
      // Style lines accumulate; a later one adds bits and never clears any.
      if (!style_of(w, 1, &out->style, &why)) return fail(why);
    } else if (key == "caption") {
      if (w.size() != 2 || !q[1]) return fail("caption takes one quoted text");
      out->caption = w[1];
    } else if (key == "font") {
      if (w.size() != 3 || !number(w[1], &out->point_size) || out->point_size <= 0 || !q[2])
        return fail("font takes a point size and a quoted face name");
      out->face = w[2];
    } else if (key == "rect") {
      // A later rect line replaces an earlier one.
      if (w.size() != 5 || !rect_of(w, 1, &out->x, &out->y, &out->cx, &out->cy))
        return fail("rect takes X Y CX CY");
      have_rect = true;
    } else if (key == "control") {
      DialogItem item;
      // Eight words are the keyword, class, id, text and four numbers; anything after them is a
      // style.
      if (w.size() < 8) return fail("control takes CLASS ID \"TEXT\" X Y CX CY and styles");
      bool known = false;
      for (const char *c : kClasses) known = known || w[1] == c;
      if (!known) return fail("unknown control class \"" + w[1] + "\"");
      item.cls = w[1];
      if (!number(w[2], &item.id)) return fail("the control id must be a number");
      if (!q[3]) return fail("the control text must be quoted");
      item.text = w[3];
      if (!rect_of(w, 4, &item.x, &item.y, &item.cx, &item.cy)) return fail("bad control rectangle");
      // Listed styles are ORed onto these, so a control can't drop WS_CHILD or WS_VISIBLE.
      item.style = WS_CHILD | WS_VISIBLE;
      if (!style_of(w, 8, &item.style, &why)) return fail(why);
      out->items.push_back(item);
    } else {
      return fail("unknown keyword \"" + key + "\"");
    }
  }
  // Only rect is required. Without a font line, point_size stays 0.
  if (!have_rect) {
    *error = "the template has no rect line";
    return false;
  }
  return true;
}

}  // namespace plat::user
