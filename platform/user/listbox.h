// What the combo box shares with the list box: the scroll bar's width and the
// style of a dropped list.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace plat::user {

constexpr int kScrollBarWidth = 16;
// The style of the list a combo box drops: it never takes the focus, which stays
// with the combo box's field.
constexpr long kComboListStyle = 0x8000L;

// The next line after `from` (-1: from the top), round to the start, whose first
// character is `ch` in any letter case; -1 when none is.
int next_line_starting_with(const std::vector<std::string> &lines, int from, int ch);
// A scroll-bar arrow button with its triangle pointing up or down.
void paint_arrow_button(HDC dc, const RECT &rect, bool up, bool pressed);

}  // namespace plat::user
