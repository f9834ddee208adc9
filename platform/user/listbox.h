// What the combo box takes from the list box: the width of the scroll bar.
#pragma once

namespace plat::user {

constexpr int kScrollBarWidth = 16;

}  // namespace plat::user
