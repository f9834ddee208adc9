// The program's own options: what each sets, what is handed on to WINMAIN, and
// the messages for what is wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"

namespace {

// Puts "mirovane" in front as the program name, so the list given holds only the options; `xs` is
// passed on as the XSCREENSAVER_WINDOW value that --root reads, and nullptr stands for its being
// unset.
bool parse(std::vector<const char *> args, ProgramOptions *o, std::string *error, const char *xs = nullptr) {
  args.insert(args.begin(), "mirovane");
  return ParseProgramOptions(static_cast<int>(args.size()), args.data(), xs, o, error);
}

}  // namespace

TEST(Options, HeadlessRunWithEverySetting) {
  ProgramOptions o;
  std::string error;
  // "out/f:250" splits at the colon into the frames directory and the interval in milliseconds;
  // the trailing "/s" is the first word that is not an option, so it becomes the command line.
  ASSERT_TRUE(parse({"--headless", "--screen", "320x200", "--depth=8", "--windows-dir", "/tmp/w", "--timer-ms",
                     "10", "--clock", "1000", "--run-ms", "5000", "--frames", "out/f:250", "--input", "keys.txt",
                     "/s"},
                    &o, &error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.screen_width, 320);
  EXPECT_EQ(o.screen_height, 200);
  EXPECT_EQ(o.depth, 8);
  EXPECT_EQ(o.windows_dir, "/tmp/w");
  EXPECT_EQ(o.timer_ms, 10);
  // clock_given is checked on its own, apart from clock_epoch, because a clock given as 0 would
  // otherwise look the same as no clock at all.
  EXPECT_TRUE(o.clock_given);
  EXPECT_EQ(o.clock_epoch, 1000);
  EXPECT_EQ(o.run_ms, 5000);
  EXPECT_EQ(o.frames_dir, "out/f");
  EXPECT_EQ(o.frames_every_ms, 250);
  EXPECT_EQ(o.input_file, "keys.txt");
  EXPECT_EQ(o.command_line, "/s");
}

TEST(Options, TheRestGoesToWinmainAsGiven) {
  struct Case {
    std::vector<const char *> args;
    const char *line;
  };
  // Cases: the words from the first non-option on are joined by single spaces, so "-s" is passed
  // on here; options after that word are still parsed and kept out of the line ("/s --depth 4"
  // gives "/s"); "--" makes the next word part of the line; a value may follow "=".
  const Case cases[] = {
      {{}, ""},
      {{"/c"}, "/c"},
      {{"-s", "extra", "words"}, "-s extra words"},
      {{"/s", "--depth", "4"}, "/s"},
      {{"--", "--not-an-option"}, "--not-an-option"},
      {{"--frames=d", "--headless", "x"}, "x"},
  };
  for (const Case &c : cases) {
    ProgramOptions o;
    std::string error;
    ASSERT_TRUE(parse(c.args, &o, &error)) << error;
    EXPECT_EQ(o.command_line, c.line);
  }
}

TEST(Options, ADaemonsWindowRunsTheShow) {
  ProgramOptions o;
  std::string error;
  // A hex id with 0x is accepted, and choosing the window forces the command line to "/s"; in the
  // --root case the id comes from the decimal "12345", and "-s" is passed on as "/s".
  ASSERT_TRUE(parse({"--window-id", "0x1a00003"}, &o, &error)) << error;
  EXPECT_EQ(o.window_id, 0x1a00003u);
  EXPECT_EQ(o.command_line, "/s");
  ProgramOptions r;
  ASSERT_TRUE(parse({"--root", "-s"}, &r, &error, "12345")) << error;
  EXPECT_EQ(r.window_id, 12345u);
  EXPECT_EQ(r.command_line, "/s");
}

TEST(Options, MistakesAreNamed) {
  struct Case {
    std::vector<const char *> args;
    const char *xscreensaver_window;
    const char *message;
  };
  // Each message is only the start of the error text, so details may follow it; several cases add
  // --headless so that only the named mistake is left to fail.
  const Case cases[] = {
      {{"--bogus"}, nullptr, "unknown option --bogus"},
      {{"--screen"}, nullptr, "--screen needs a value"},
      {{"--headless", "--screen", "640"}, nullptr, "--screen wants WIDTHxHEIGHT"},
      {{"--headless", "--screen", "0x480"}, nullptr, "--screen wants WIDTHxHEIGHT"},
      {{"--depth", "16"}, nullptr, "--depth wants 4, 8 or 24"},
      {{"--timer-ms", "0"}, nullptr, "--timer-ms wants"},
      {{"--headless", "--run-ms", "-5"}, nullptr, "--run-ms wants"},
      {{"--headless", "--frames", "d:0"}, nullptr, "--frames wants"},
      {{"--headless", "--frames", ":100"}, nullptr, "--frames needs a directory"},
      {{"--frames", "d"}, nullptr, "--frames works only with --headless"},
      {{"--input", "f"}, nullptr, "--input works only with --headless"},
      {{"--clock", "5"}, nullptr, "--clock works only with --headless"},
      {{"--help=yes"}, nullptr, "--help takes no value"},
      {{"--window-id", "zz"}, nullptr, "--window-id wants"},
      {{"--root"}, nullptr, "--root needs XSCREENSAVER_WINDOW"},
      {{"--root", "--window-id", "5"}, "7", "--root and --window-id cannot go together"},
      {{"--window-id", "5", "--headless"}, nullptr, "--window-id and --root draw on a real window"},
      {{"--window-id", "5", "/c"}, nullptr, "--window-id and --root run the show"},
  };
  for (const Case &c : cases) {
    ProgramOptions o;
    std::string error;
    EXPECT_FALSE(parse(c.args, &o, &error, c.xscreensaver_window)) << c.message;
    // rfind with position 0 is true only when the error starts with the message.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error;
  }
}

TEST(Options, DefaultsAreTheOnesHelpShows) {
  ProgramOptions o;
  std::string error;
  // Only "/s" is given, so every setting checked here keeps its default.
  ASSERT_TRUE(parse({"/s"}, &o, &error)) << error;
  EXPECT_EQ(o.screen_width, 640);
  EXPECT_EQ(o.screen_height, 480);
  EXPECT_EQ(o.depth, 24);
  EXPECT_EQ(o.timer_ms, 16);
  const std::string usage = ProgramUsage();
  // The help lines must match byte for byte, spacing included, so a changed default has to be
  // changed in the usage text too.
  for (const char *line : {"  --screen WxH         headless screen size (default 640x480)\n",
                           "  --depth 4|8|24       display depth in bits per pixel (default 24)\n",
                           "  --timer-ms N         timer resolution in milliseconds (default 16)\n"})
    EXPECT_NE(usage.find(line), std::string::npos) << line;
}
