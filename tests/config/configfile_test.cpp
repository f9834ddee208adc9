// MIROVANE.INI: the reader's matching rules, the writer's exact layout, the round
// trip, bad files and things that are no files, and saves that fail, are cut
// short, or must write both files or neither.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/configfile.h"
#include "platform/core/clock.h"
#include "platform/core/settings.h"
#include "platform/kernel/kernel.h"
#include "show/imagelist.h"
#include "tests/support/support.h"

namespace {

// Fixture for the reader and writer. Reset restores every global that LoadConfig and SaveConfig
// touch. TearDown also puts the clock back to real time, because the layout test runs on a virtual
// clock.
class ConfigFile : public testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override {
    Reset();
    plat::clock_set_real();
  }
  static void Reset() {
    if (BlockHandle) GlobalFree(BlockHandle);
    BlockHandle = 0;
    imageindex = 0;
    LastOpenPath[0] = 0;
    LibraryPath[0] = 0;
    DefaultEffect = 10;
    // These are the values the writer prints when nothing has changed them, as the expected file
    // in WriterLayoutIsExact shows.
    DefaultDuration = 10;
    DefaultFirst = 0;
    DefaultSound = 1;
    bPassword = 0;
  }
  static std::string IniPath() { return mirotest::windows_dir() + "/MIROVANE.INI"; }
  // The text is written to the file unchanged, so each test controls its line endings and stray
  // bytes exactly.
  static void Load(const std::string &text) {
    mirotest::write_file(IniPath(), text);
    LoadConfig();
  }
  static IMAGE Entry(uint16_t i) {
    IMAGE image;
    std::memset(&image, 0, sizeof(image));
    EXPECT_TRUE(GetImageBlock(&image, i));
    return image;
  }
  // InsertImageBlock with -1 appends, so entries come back in the order they were added (entry 0
  // is the first Add). The strings are copied with strcpy, so callers must pass names that fit the
  // IMAGE buffers.
  static void Add(const char *file, uint16_t effect, uint16_t duration, uint32_t flags, const char *sound) {
    IMAGE image;
    std::memset(&image, 0, sizeof(image));
    std::strcpy(image.fileName, file);
    std::strcpy(image.soundFile, sound);
    image.effectIndex = effect;
    image.duration = duration;
    image.flags = flags;
    ASSERT_TRUE(InsertImageBlock(&image, -1));
  }
};

}  // namespace

// The name before the equals signs must start the line in exact case and be a prefix of the key.
// Names such as Default and D, which prefix several keys, still set DefaultEffect. Any run of '='
// and blanks is skipped, but a tab is not, and that line gives 0. The number wraps to 16 bits, so
// -1 gives 65535 and 70000 gives 70000 - 65536 = 4464. Reading stops at the first non-digit, so
// "12abc" gives 12. A leading '+' is accepted, and letters give 0.
TEST_F(ConfigFile, KeysMatchByPrefixExactCaseAndAnyEqualsRun) {
  struct Case {
    const char *line;
    uint16_t effect;  // DefaultEffect afterwards; 10 is the built-in value
  } cases[] = {
      {"DefaultEffect=3", 3},     {"DefaultEffect = 3", 3},   {"DefaultEffect == 3", 3},
      {"DefaultEffect===  3", 3}, {"Default = 5", 5},         {"D=7", 7},
      {"  DefaultEffect = 3", 10}, {"defaulteffect = 3", 10}, {"DefaultEffectX = 3", 10},
      {"DefaultEffect\t= 3", 0},  {"DefaultEffect = x", 0},   {"DefaultEffect = -1", 65535},
      {"DefaultEffect = 70000", 4464}, {"DefaultEffect = 12abc", 12}, {"DefaultEffect = +4", 4},
      {";DefaultEffect = 3", 10}, {"= 3", 10},                {"[Mirovane]", 10},
  };
  for (const Case &c : cases) {
    Reset();
    // Each case starts from Reset and gets its own CRLF line, so an ignored line shows up as the
    // built-in 10.
    Load(std::string(c.line) + "\r\n");
    EXPECT_EQ(DefaultEffect, c.effect) << c.line;
  }
}

TEST_F(ConfigFile, StringsNumbersAndRepeatedKeys) {
  // Lines end with CRLF, a bare LF or a lone CR. The comment and section lines are passed over.
  // "Lib" is a prefix of LibraryPath, so the later full LibraryPath line overrides its value. An
  // empty value gives an empty string.
  Load(
      ";comment\r\n[Mirovane]\r\nLib = d:\\x\r\nLastOpenPath = \r\nDefaultDuration = 20\r\n"
      "DefaultDuration = 30\r\nDefaultFirst=6\nDefaultSound = 0\rLibraryPath = /opt/lib dir  \n");
  EXPECT_STREQ(LibraryPath, "/opt/lib dir  ") << "the later line wins, trailing blanks kept";
  EXPECT_STREQ(LastOpenPath, "");
  EXPECT_EQ(DefaultDuration, 30);
  EXPECT_EQ(DefaultFirst, 6);
  EXPECT_EQ(DefaultSound, 0) << "a lone CR ends a line too";
  EXPECT_EQ(DefaultEffect, 10) << "a missing key keeps its value";
  EXPECT_EQ(imageindex, 0);
}

TEST_F(ConfigFile, PictureLinesWithMissingFieldsAndCommas) {
  Load(
      "Image=/p/boat.gif,4,10,257,/s/gong.wav\r\n"
      "Image=/p/only.bmp\r\n"
      "Image=/p/tree.bmp,10,20,0,\r\n"
      "Imag = /p/a,b.png,3,4,5,\r\n"
      "I==/p/c.png,x,4\r\n"
      "Image=/p/d.png,1,70000,4294967295,/s/e.wav,extra\r\n"
      "Images=/p/no.png\r\n");
  // Seven lines give only six entries, because "Images" is longer than the key and is skipped.
  ASSERT_EQ(imageindex, 6);
  IMAGE e = Entry(0);
  EXPECT_STREQ(e.fileName, "/p/boat.gif");
  EXPECT_EQ(e.effectIndex, 4);
  EXPECT_EQ(e.duration, 10);
  EXPECT_EQ(e.flags, 257u);
  EXPECT_STREQ(e.soundFile, "/s/gong.wav");
  e = Entry(1);
  EXPECT_STREQ(e.fileName, "/p/only.bmp");
  EXPECT_EQ(e.effectIndex, 0);
  EXPECT_EQ(e.duration, 0);
  EXPECT_EQ(e.flags, 0u);
  EXPECT_STREQ(e.soundFile, "");
  e = Entry(2);
  EXPECT_EQ(e.duration, 20);
  EXPECT_STREQ(e.soundFile, "");
  e = Entry(3);
  EXPECT_STREQ(e.fileName, "/p/a") << "a comma ends the file name";
  EXPECT_EQ(e.effectIndex, 0) << "\"b.png\" is no number, so reading stops";
  // "x" in the effect field stops the reading, so the duration 4 after it is not taken either.
  e = Entry(4);
  EXPECT_STREQ(e.fileName, "/p/c.png");
  EXPECT_EQ(e.effectIndex, 0);
  EXPECT_EQ(e.duration, 0);
  e = Entry(5);
  // 70000 wraps to 4464 in the 16-bit duration, while flags keeps all 32 bits. The field after the
  // sound name is ignored.
  EXPECT_EQ(e.duration, 4464);
  EXPECT_EQ(e.flags, 4294967295u);
  EXPECT_STREQ(e.soundFile, "/s/e.wav");
}

TEST_F(ConfigFile, WriterLayoutIsExact) {
  // TZ is set to UTC and tzset is called, so the local time the writer prints matches the virtual
  // clock's UTC time on any machine.
  setenv("TZ", "UTC", 1);
  tzset();
  plat::clock_set_virtual(857484309);  // Tue Mar  4 14:05:09 1997 UTC
  std::strcpy(LastOpenPath, "c:\\pictures\\");
  std::strcpy(LibraryPath, "c:\\windows\\system");
  Add("c:\\pictures\\boat.gif", 4, 10, 257, "c:\\sounds\\gong.wav");
  Add("c:\\pictures\\tree.bmp", 10, 20, 0, "");
  // The largest 16-bit duration must appear as 65535. The date line writes the day as 04, and an
  // empty sound name still leaves the trailing comma.
  DefaultDuration = 65535;
  SaveConfig();
  EXPECT_EQ(mirotest::read_file(IniPath()),
            ";Mirovane for Windows configuration file\r\n"
            ";Last updated Tue Mar 04 14:05:09 1997\r\n"
            ";\r\n"
            "[Mirovane]\r\n"
            "LastOpenPath = c:\\pictures\\\r\n"
            "DefaultEffect = 10\r\n"
            "DefaultDuration = 65535\r\n"
            "DefaultFirst = 0\r\n"
            "DefaultSound = 1\r\n"
            "LibraryPath = c:\\windows\\system\r\n"
            "Image=c:\\pictures\\boat.gif,4,10,257,c:\\sounds\\gong.wav\r\n"
            "Image=c:\\pictures\\tree.bmp,10,20,0,\r\n");
  char value[16];
  // The same save writes the password switch to CONTROL.INI, here as 0 because bPassword is 0.
  GetPrivateProfileString("Screen Saver.Mirovane", "PWProtected", "", value, sizeof(value), "CONTROL.INI");
  EXPECT_STREQ(value, "0");
}

TEST_F(ConfigFile, RoundTripKeepsLongPathsAndEveryValue) {
  // longDir is 6 + 180 + 1 = 187 characters long, and the picture path built from it is 187 + 50 +
  // 4 = 241.
  std::string longDir = "/home/" + std::string(180, 'p') + "/";  // paths of 250 characters
  std::strcpy(LastOpenPath, longDir.c_str());
  std::strcpy(LibraryPath, "");
  DefaultEffect = 16;
  DefaultDuration = 0;
  DefaultFirst = 6;
  DefaultSound = 0;
  bPassword = 1;
  std::string longFile = longDir + std::string(50, 'f') + ".png";
  // The flags 6 | 0x100 = 0x106 and the largest duration must both survive the text form.
  Add(longFile.c_str(), 16, 65535, 6 | 0x100, (longDir + "cue.wav").c_str());
  // A name with bytes outside ASCII is written and read back unchanged.
  Add("/p/é ü.gif", 0, 1, 0, "");
  SaveConfig();

  // Everything is reset before loading, so each value checked below can only have come from the
  // files.
  Reset();
  LoadConfig();
  EXPECT_EQ(std::string(LastOpenPath), longDir);
  EXPECT_STREQ(LibraryPath, "");
  EXPECT_EQ(DefaultEffect, 16);
  EXPECT_EQ(DefaultDuration, 0);
  EXPECT_EQ(DefaultFirst, 6);
  EXPECT_EQ(DefaultSound, 0);
  // The password switch is read back from CONTROL.INI, where the save put it.
  EXPECT_EQ(bPassword, 1);
  ASSERT_EQ(imageindex, 2);
  IMAGE e = Entry(0);
  EXPECT_EQ(std::string(e.fileName), longFile);
  EXPECT_EQ(std::string(e.soundFile), longDir + "cue.wav");
  EXPECT_EQ(e.duration, 65535);
  EXPECT_EQ(e.flags, 0x106u);
  EXPECT_STREQ(Entry(1).fileName, "/p/é ü.gif");
}

TEST_F(ConfigFile, NoFileOrNoDirectoryKeepsBuiltInValues) {
  LoadConfig();
  EXPECT_EQ(DefaultEffect, 10);
  EXPECT_EQ(imageindex, 0);
  // With no file, LoadConfig allocates no picture block at all.
  EXPECT_EQ(BlockHandle, nullptr);

  // A Windows directory that cannot exist: nothing is written, nothing crashes.
  std::string file = mirotest::windows_dir() + "/plain";
  mirotest::write_file(file, "x");
  std::string saved = mirotest::windows_dir();
  plat::settings().windows_dir = file + "/sub";
  // Both calls must simply return. The load then finds no file and no pictures.
  SaveConfig();
  LoadConfig();
  EXPECT_EQ(imageindex, 0);
  // The Windows directory is restored for the tests that follow.
  plat::settings().windows_dir = saved;
}

TEST_F(ConfigFile, JunkNulBytesAndHugeLinesAreReadLineByLine) {
  std::string junk;
  for (int i = 0; i < 4096; ++i) {
    // 7919 is odd, so multiplying by it is a bijection mod 256, and each run of 256 steps yields
    // every byte value once.
    int b = (i * 7919) & 0xFF;
    if (std::isalpha(b)) b |= 0x80;  // junk of no key's letters
    junk += static_cast<char>(b);
  }
  std::string text = junk + "\r\nDefaultEffect = 5\0 = 9\r\n";
  // This NUL ends up at the end of the DefaultEffect line, which must still give 5.
  text.push_back('\0');
  // LibraryPath's value is 3 MiB long and the picture name 1 MiB long. The last Image line has no
  // final newline.
  text += "\nLibraryPath = " + std::string(3 << 20, 'L') + "\r\nDefaultFirst = 2\r\nImage=" +
          std::string(1 << 20, 'i') + ",1,2,3,\r\nImage=/ok.png,1,2,3,";
  Load(text);
  EXPECT_EQ(DefaultEffect, 5);
  // The 3 MiB value is cut to the buffer's length less its terminator.
  EXPECT_EQ(std::strlen(LibraryPath), static_cast<size_t>(CONFIGPATHLEN - 1));
  EXPECT_EQ(DefaultFirst, 2) << "a megabyte line does not spill into the next";
  ASSERT_EQ(imageindex, 2);
  // The megabyte name is cut to 259 characters, and the rest of that line is not read as fields.
  EXPECT_EQ(std::strlen(Entry(0).fileName), 259u);
  EXPECT_EQ(Entry(0).effectIndex, 0) << "a cut file name stops the reading";
  EXPECT_STREQ(Entry(1).fileName, "/ok.png") << "no final newline";
  // The last field is read even though the file ends right after its comma.
  EXPECT_EQ(Entry(1).flags, 3u);
}

TEST_F(ConfigFile, SaveKilledMidwayLeavesOldOrNewFileWhole) {
  // 3000 entries make the file larger than 100000 bytes, so a save takes long enough to be killed
  // partway through.
  for (int i = 0; i < 3000; ++i) Add(("/pictures/picture-number-" + std::to_string(i) + ".png").c_str(), 1, 2, 3, "");
  SaveConfig();
  const std::string whole = mirotest::read_file(IniPath());
  ASSERT_GT(whole.size(), 100000u);
  for (int round = 0; round < 20; ++round) {
    // The child saves in an endless loop until SIGKILL. The wait grows by 1.5 ms a round, from 2
    // ms up to 30.5 ms, so kills land at different points in a save.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) SaveConfig();
    }
    usleep(2000 + round * 1500);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    std::string now = mirotest::read_file(IniPath());
    // Only the date line may differ between two whole files.
    ASSERT_EQ(now.size(), whole.size()) << "round " << round;
    ASSERT_EQ(now.substr(now.find("[Mirovane]")), whole.substr(whole.find("[Mirovane]")));
  }
}

// What is in the configuration files' place on a real machine: it may be no
// file at all, may start with a byte-order mark, and a save writes both files
// or neither.
namespace {

// Builds a path in the test Windows directory, where both configuration files are looked for.
std::string FileIn(const char *name) { return mirotest::windows_dir() + "/" + name; }

// Returns only the permission bits. A failed stat leaves st zeroed and gives 0.
mode_t ModeOf(const std::string &path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

}  // namespace

// A FIFO, a directory and an oversized sparse file at MIROVANE.INI's path must each yield an empty
// list and a single stderr line naming the path.
TEST_F(ConfigFile, WhatIsNoRegularFileGivesAnEmptyListAndOneLine) {
  struct Case {
    const char *name;
    void (*make)(const std::string &path);
  } cases[] = {
      {"Fifo", [](const std::string &p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"Directory", [](const std::string &p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }},
      {"Huge",
       [](const std::string &p) {
         mirotest::write_file(p, "Image=a.bmp,1,2,3,\r\n");
         // The size is 64 MiB plus one byte. The valid first line must not be loaded, so the file
         // is refused on size alone.
         ASSERT_EQ(truncate(p.c_str(), (64 << 20) + 1), 0);
       }},
  };
  for (const Case &c : cases) {
    std::string path = FileIn("MIROVANE.INI");
    c.make(path);
    testing::internal::CaptureStderr();
    LoadConfig();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(imageindex, 0) << c.name;
    EXPECT_NE(said.find(path), std::string::npos) << c.name << ": " << said;
    // An empty capture would also pass here (npos on both sides); the path check above rules that
    // out.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << c.name << ": one line, " << said;
    // Both removals run, and the one that does not fit simply fails, leaving the path clear.
    rmdir(path.c_str());
    unlink(path.c_str());
  }
  // A missing file is no fault: nothing is said.
  testing::internal::CaptureStderr();
  LoadConfig();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(ConfigFile, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
  mirotest::write_file(FileIn("MIROVANE.INI"), "\xEF\xBB\xBFImage=a.bmp,3,5,0,\r\nDefaultEffect = 4\r\n");
  LoadConfig();
  ASSERT_EQ(imageindex, 1);
  EXPECT_STREQ(Entry(0).fileName, "a.bmp");
  EXPECT_EQ(Entry(0).effectIndex, 3);
  EXPECT_EQ(Entry(0).duration, 5);
  EXPECT_EQ(DefaultEffect, 4);
  // Only at the very start: anywhere else the bytes are the line's own.
  Reset();
  // Preceded by an empty line, the mark's bytes belong to the Image line, which then matches no
  // key.
  mirotest::write_file(FileIn("MIROVANE.INI"), "\r\n\xEF\xBB\xBFImage=a.bmp,3,5,0,\r\n");
  LoadConfig();
  EXPECT_EQ(imageindex, 0);
}

TEST_F(ConfigFile, ASaveWritesBothFilesOrNeither) {
  mirotest::write_file(FileIn("MIROVANE.INI"), "Image=old.bmp,1,2,3,\r\n");
  mirotest::write_file(FileIn("CONTROL.INI"), "[Screen Saver.Mirovane]\r\nPWProtected=0\r\n");
  LoadConfig();
  ASSERT_EQ(imageindex, 1);
  std::strcpy(LibraryPath, "changed");

  // CONTROL.INI cannot be written (a directory is in its place): the list stays.
  bPassword = 1;
  // The file's bytes before the failed save, to compare after it.
  const std::string list = mirotest::read_file(FileIn("MIROVANE.INI"));
  ASSERT_EQ(rename(FileIn("CONTROL.INI").c_str(), FileIn("saved").c_str()), 0);
  // A directory in CONTROL.INI's place makes that write fail. The real file is restored
  // afterwards.
  ASSERT_EQ(mkdir(FileIn("CONTROL.INI").c_str(), 0700), 0);
  testing::internal::CaptureStderr();
  SaveConfig();
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(mirotest::read_file(FileIn("MIROVANE.INI")), list);
  EXPECT_NE(said.find("not saved"), std::string::npos) << said;
  rmdir(FileIn("CONTROL.INI").c_str());
  ASSERT_EQ(rename(FileIn("saved").c_str(), FileIn("CONTROL.INI").c_str()), 0);

  // MIROVANE.INI cannot be written: the switch stays off.
  ASSERT_EQ(rename(FileIn("MIROVANE.INI").c_str(), FileIn("saved").c_str()), 0);
  ASSERT_EQ(mkdir(FileIn("MIROVANE.INI").c_str(), 0700), 0);
  testing::internal::CaptureStderr();
  SaveConfig();
  said = testing::internal::GetCapturedStderr();
  // The 7 default tells a missing key from a stored 0; the switch must still be 0.
  EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Mirovane", "PWProtected", 7, "CONTROL.INI"), 0u);
  EXPECT_NE(said.find("not saved"), std::string::npos) << said;
  rmdir(FileIn("MIROVANE.INI").c_str());
  ASSERT_EQ(rename(FileIn("saved").c_str(), FileIn("MIROVANE.INI").c_str()), 0);

  // Both can: both change, and nothing is said.
  testing::internal::CaptureStderr();
  SaveConfig();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Mirovane", "PWProtected", 7, "CONTROL.INI"), 1u);
  EXPECT_NE(mirotest::read_file(FileIn("MIROVANE.INI")).find("LibraryPath = changed"), std::string::npos);
  // This fixture's Reset already clears LibraryPath, so this only empties it early.
  LibraryPath[0] = 0;
}

TEST_F(ConfigFile, ANewListFollowsTheUmaskAndTheSwitchIsPrivate) {
  const mode_t old_mask = umask(077);
  SaveConfig();
  EXPECT_EQ(ModeOf(FileIn("MIROVANE.INI")), 0600u);
  EXPECT_EQ(ModeOf(FileIn("CONTROL.INI")), 0600u);
  unlink(FileIn("MIROVANE.INI").c_str());
  umask(022);
  // CONTROL.INI is widened by hand and must come back as 0600 after the save, whatever the umask.
  // The new MIROVANE.INI follows umask 022 and gets 0644.
  chmod(FileIn("CONTROL.INI").c_str(), 0644);
  bPassword = 1;
  SaveConfig();
  umask(old_mask);
  EXPECT_EQ(ModeOf(FileIn("MIROVANE.INI")), 0644u);
  EXPECT_EQ(ModeOf(FileIn("CONTROL.INI")), 0600u);
}
