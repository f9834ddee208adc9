// Shared by the shell tests: a small headless screen, the shell's globals as at
// program start, pictures and cues written in code, and ways to run the saver
// (whole, through WINMAIN with scripted input, or window by window).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/backend/headless/headless.h"
#include "platform/core/settings.h"
#include "platform/user/user.h"

namespace shelltest {

constexpr int kScreenWidth = 160;
constexpr int kScreenHeight = 120;

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A 24-bit BMP of w x h in one colour, written into the configuration
  // directory; returns its path.
  std::string write_picture(const std::string &name, int w, int h, COLORREF colour);
  // A WAVE file of 8-bit mono samples; returns its path.
  std::string write_cue(const std::string &name);
  // Writes MIROVANE.INI with these picture lines ("file,effect,seconds,flags,sound").
  void write_list(const std::vector<std::string> &images);
  // Switches password protection on with a stored password.
  void protect_with_password();

  // Runs WINMAIN with the command line on a headless backend that plays the
  // script and ends the run after `run_ms`; returns the exit code and sets
  // `ran_ms_` to the virtual time the program took.
  int run_winmain(const char *command_line, const std::string &script = "", int64_t run_ms = 5000,
                  HINSTANCE previous = nullptr);

  // A saver window as WINMAIN makes it, for driving message by message.
  HWND open_saver();
  // Dispatches messages until `done` holds (false when it never did).
  bool pump_until(const std::function<bool()> &done, int limit = 100000);

  int64_t ran_ms_ = 0;

 private:
  plat::Settings saved_;
  bool class_registered_ = false;
};

}  // namespace shelltest
