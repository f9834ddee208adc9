// The headless backend: the input script, scripted input arriving at its time
// on the virtual clock, the end of a timed run, and frames written as PNG.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <filesystem>

#include "platform/core/clock.h"
#include "tests/support/support.h"
#include "tests/user/user_fixture.h"

using namespace usertest;
using plat::backend::ScriptEvent;

TEST(InputScript, ReadsEveryKindOfEvent) {
  std::vector<ScriptEvent> ev;
  std::string error;
  // One event per line, as "time kind arguments"; "#" lines and blank lines are skipped and "\r\n"
  // ends a line as well, so these eleven lines give nine events.
  ASSERT_TRUE(plat::backend::parse_input_script("# comment\n"
                                                "0 key a\n"
                                                "10 key Escape\r\n"
                                                "\n"
                                                "20 key F12\n"
                                                "30 text  two words\n"
                                                "40 move 5 -6\n"
                                                "40 click 7 8\n"
                                                "50 rclick 1 2\n"
                                                "60 deactivate\n"
                                                "70 control -1\n",
                                                &ev, &error))
      << error;
  ASSERT_EQ(ev.size(), 9u);
  // "key a" gives both the virtual key, which is upper case, and the character typed, which is
  // lower case.
  EXPECT_EQ(ev[0].vk, 'A');
  EXPECT_EQ(ev[0].ch, 'a');
  EXPECT_EQ(ev[1].vk, VK_ESCAPE);
  EXPECT_EQ(ev[2].vk, VK_F12);
  EXPECT_EQ(ev[3].kind, ScriptEvent::Kind::Text);
  // Only the single space after "text" is taken off; the rest is kept as it is, leading space
  // included.
  EXPECT_EQ(ev[3].text, " two words");  // everything after one space
  EXPECT_EQ(ev[4].y, -6);
  EXPECT_EQ(ev[5].kind, ScriptEvent::Kind::Click);
  EXPECT_EQ(ev[6].kind, ScriptEvent::Kind::RightClick);
  EXPECT_EQ(ev[7].kind, ScriptEvent::Kind::Deactivate);
  // Two events at 40 ms are allowed; only a time smaller than the one before is an error.
  EXPECT_EQ(ev[7].ms, 60);
  EXPECT_EQ(ev[8].kind, ScriptEvent::Kind::Control);
  EXPECT_EQ(ev[8].id, -1);
}

TEST(InputScript, NamesTheLineOfAnError) {
  const char *bad[][2] = {
      {"x key a", "line 1: expected a time"},
      {"0 key a\n5 key Hyper", "line 2: unknown key"},
      {"10 key a\n5 key b", "line 2: times must not go backwards"},
      {"0 move 1", "line 1: move needs two coordinates"},
      {"0 click 1 2 3", "line 1: click needs two coordinates"},
      {"0 jump", "line 1: unknown event"},
      {"0 text", "line 1: text needs a string"},
      {"0", "line 1: an event is missing"},
      {"0 control", "line 1: control needs one control id"},
      {"0 control 1 2", "line 1: control needs one control id"},
  };
  for (auto &b : bad) {
    std::vector<ScriptEvent> ev;
    std::string error;
    EXPECT_FALSE(plat::backend::parse_input_script(b[0], &ev, &error)) << b[0];
    // Errors start with "line N:" counted from 1, and the test checks only that prefix.
    EXPECT_EQ(error.rfind(b[1], 0), 0u) << b[0] << " gave: " << error;
  }
}

TEST_F(UserTest, ScriptedInputArrivesAtItsTimeAndTheRunEndsOnTime) {
  plat::backend::HeadlessOptions o;
  std::string error;
  // The key is due at 40 ms and the move at 70 ms; with run_ms = 100, a WM_CLOSE ends the run at
  // 100 ms.
  ASSERT_TRUE(plat::backend::parse_input_script("40 key Space\n70 move 3 4\n", &o.input, &error));
  o.run_ms = 100;
  use_headless(o);
  // Times are read from the virtual clock and taken relative to this start, so the expected values
  // are exact and do not depend on wall time.
  const int64_t start = plat::clock_ms();
  HWND h = popup();
  SetTimer(h, 1, 1, nullptr);
  std::vector<std::pair<UINT, int64_t>> seen;
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0)) {
    if (m.message == WM_KEYDOWN || m.message == WM_MOUSEMOVE || m.message == WM_CLOSE)
      seen.emplace_back(m.message, plat::clock_ms() - start);
    DispatchMessage(&m);
  }
  std::vector<std::pair<UINT, int64_t>> want = {
      {WM_KEYDOWN, 40}, {WM_MOUSEMOVE, 70}, {WM_CLOSE, 100}};
  // The messages arrive in the order of their times, each at its exact time, and the close at the
  // end destroys the window.
  EXPECT_EQ(seen, want);
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(UserTest, FramesShowTheScreenAtTheirTimes) {
  plat::backend::HeadlessOptions o;
  o.run_ms = 100;
  o.frames_dir = mirotest::windows_dir();
  // With frames every 30 ms in a 100 ms run, frames are written at 0, 30, 60 and 90 ms; 120 falls
  // past the end.
  o.frames_every_ms = 30;
  use_headless(o);
  // A window that turns its top-left pixel red on its first timer message (16 ms).
  WNDCLASS wc{};
  // Posting quit on WM_DESTROY is what ends the GetMessage loop below once the close at the end of
  // the run destroys the window.
  wc.lpfnWndProc = [](HWND h, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
    if (msg == WM_TIMER) {
      HDC dc = GetDC(h);
      SetPixel(dc, 0, 0, RGB(255, 0, 0));
      ReleaseDC(h, dc);
    }
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProc(h, msg, w, l);
  };
  // The white brush erases the window to white, so any pixel the timer does not paint stays
  // 0xFFFFFF.
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "Framed";
  ASSERT_NE(RegisterClass(&wc), 0);
  // The window is placed at (10, 10), so screen pixel (10, 10) is its client pixel (0, 0), the one
  // the timer paints.
  HWND h = CreateWindow("Framed", "", WS_POPUP | WS_VISIBLE, 10, 10, 20, 20, nullptr, nullptr, nullptr, nullptr);
  SetTimer(h, 1, 1, nullptr);
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0)) DispatchMessage(&m);
  UnregisterClass("Framed", nullptr);

  std::vector<std::string> names;
  for (auto &e : std::filesystem::directory_iterator(o.frames_dir))
    if (e.path().extension() == ".png") names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  // Each name is the frame's time in milliseconds, padded with zeros to eight digits, so sorting
  // by name also sorts by time.
  EXPECT_EQ(names, (std::vector<std::string>{"00000000.png", "00000030.png", "00000060.png", "00000090.png"}));
  auto pixel = [&](const std::string &name, int x, int y) {
    int w, hgt, n;
    unsigned char *rgb = stbi_load((o.frames_dir + "/" + name).c_str(), &w, &hgt, &n, 3);
    EXPECT_NE(rgb, nullptr);
    if (!rgb) return 0u;
    EXPECT_EQ(w, 320);
    EXPECT_EQ(hgt, 200);
    const unsigned char *p = rgb + (static_cast<size_t>(y) * w + x) * 3;
    // Packs the red, green and blue bytes into 0xRRGGBB so the checks can compare against RGB
    // constants.
    unsigned v = (p[0] << 16) | (p[1] << 8) | p[2];
    stbi_image_free(rgb);
    return v;
  };
  // At 0 ms no timer has fired yet, so the window is white; (9, 10) is just left of it and shows
  // black desktop; by 30 ms the pixel is red; (11, 10) is never painted and stays white.
  EXPECT_EQ(pixel("00000000.png", 10, 10), 0xFFFFFFu);  // erased white, not yet ticked
  EXPECT_EQ(pixel("00000000.png", 9, 10), 0u);          // the desktop
  EXPECT_EQ(pixel("00000030.png", 10, 10), 0xFF0000u);
  EXPECT_EQ(pixel("00000090.png", 11, 10), 0xFFFFFFu);
}
