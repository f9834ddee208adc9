// The SDL backend: SDL2 windows, input and sound. Only files of this folder
// include SDL.
#pragma once

#include <memory>
#include <string>

#include "platform/backend/backend.h"

namespace plat::backend {

struct SdlOptions {
  // An X window handed over by a screen-saver daemon: the first top-level window
  // is drawn into it, the screen is its size, and no input reaches the program
  // (the daemon watches input itself). 0: none.
  unsigned long foreign_window = 0;
};

// Opens the display and the sound device and installs the backend; the screen
// size of the settings becomes the display's (or the foreign window's). False,
// with a message, when there is no display. No sound device is no error.
bool start_sdl(const SdlOptions &options, std::string *error);

// Whether the SDL window of a shown top-level window was given its class's
// icon: false while it is not shown, or when the class has no icon or one that
// cannot be read.
bool sdl_window_has_icon(HWND window);

// The pixels of the SDL window in which a shown window appears, or nullptr.
const void *sdl_window_pixels(HWND window);

}  // namespace plat::backend
