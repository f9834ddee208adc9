// What the combo box shares with the list box: the scroll bar's width and the
// style of a dropped list.
#pragma once

namespace plat::user {

constexpr int kScrollBarWidth = 16;
// The style of the list a combo box drops: it never takes the focus, which stays
// with the combo box's field.
constexpr long kComboListStyle = 0x8000L;

}  // namespace plat::user
