// Shared by the window manager and backend tests: a fresh headless backend and
// queue for every test, a window class whose procedure records every message it
// gets, and helpers to read the queue.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/headless/headless.h"
#include "platform/core/settings.h"
#include "platform/user/internal.h"
#include "platform/user/user.h"

namespace usertest {

struct Seen {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Every message the recording procedure got, in order.
std::vector<Seen> &log();
// The messages of the log, without the parameters.
std::vector<UINT> messages();
// The recording procedure: logs, then DefWindowProc.
LRESULT CALLBACK_record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

class UserTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Installs a headless backend with these options in place of the default one.
  void use_headless(plat::backend::HeadlessOptions options);
  // A visible pop-up of the recording class.
  HWND popup(int x = 0, int y = 0, int w = 64, int h = 48, DWORD style = WS_POPUP | WS_VISIBLE);
  // Takes the next message with GetMessage and dispatches it.
  MSG pump();
  // Dispatches every message that is there now, without waiting.
  void drain();

  static constexpr const char *kClass = "RecordingClass";
  plat::Settings saved_;
};

}  // namespace usertest
