// A plain pop-up window for tests and benchmarks that drive the show without the
// saver window: a window of its own class with DefWindowProc and a black
// background, and its removal together with the class.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/kernel/internal.h"
#include "platform/user/user.h"

namespace mirotest {

inline const char kPopupClass[] = "MirovaneTestPopup";

inline HWND make_popup(int width, int height) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hInstance = plat::program_instance();
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = kPopupClass;
  RegisterClass(&wc);
  return CreateWindow(kPopupClass, "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                      plat::program_instance(), nullptr);
}

inline void destroy_popup(HWND window) {
  DestroyWindow(window);
  UnregisterClass(kPopupClass, plat::program_instance());
}

}  // namespace mirotest
