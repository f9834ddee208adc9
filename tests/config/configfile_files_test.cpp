// MIROVANE.INI and CONTROL.INI as files on a real machine: what is in their
// place may be no file at all, may start with a byte-order mark, and a save
// writes both or neither.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "config/configfile.h"
#include "platform/kernel/kernel.h"
#include "show/imagelist.h"
#include "tests/support/support.h"

namespace {

// Fixture for MIROVANE.INI and CONTROL.INI on disk. SetUp and TearDown both call Reset, so every
// test starts from, and leaves behind, an empty picture list, the password switch off and
// DefaultEffect at 10.
class ConfigFiles : public testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    // The picture list's block is freed before its handle is cleared, so a list loaded by one test
    // is neither leaked nor seen by the next. imageindex is zeroed with it because the tests read
    // it as the number of loaded entries.
    if (BlockHandle) GlobalFree(BlockHandle);
    BlockHandle = 0;
    imageindex = 0;
    bPassword = 0;
    DefaultEffect = 10;
  }
  // LoadConfig and SaveConfig look for both files in the test Windows directory, so every path
  // built here points at the files they read and write.
  static std::string PathOf(const char *name) { return mirotest::windows_dir() + "/" + name; }
  // The IMAGE is zeroed first, so fields that GetImageBlock leaves untouched compare as empty. The
  // expectation fails the test if there is no entry at i.
  static IMAGE Entry(uint16_t i) {
    IMAGE image;
    std::memset(&image, 0, sizeof(image));
    EXPECT_TRUE(GetImageBlock(&image, i));
    return image;
  }
  // Only the permission bits are kept, so results compare directly with 0600 or 0644. A failed
  // stat leaves st zeroed and gives 0.
  static mode_t ModeOf(const std::string &path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
  }
};

}  // namespace

// Each case puts something that is no regular file at MIROVANE.INI's path. LoadConfig must then
// load no pictures and write exactly one line to stderr, and that line must name the path.
TEST_F(ConfigFiles, WhatIsNoRegularFileGivesAnEmptyListAndOneLine) {
  struct Case {
    const char *name;
    void (*make)(const std::string &path);
  } cases[] = {
      {"Fifo", [](const std::string &p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"Directory", [](const std::string &p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }},
      {"Huge",
       [](const std::string &p) {
         mirotest::write_file(p, "Image=a.bmp,1,2,3,\r\n");
         // truncate grows the file sparsely to 64 MiB plus one byte without writing that much
         // data. The valid Image line at its start must still not be loaded, so the file is
         // refused on its size alone.
         ASSERT_EQ(truncate(p.c_str(), (64 << 20) + 1), 0);
       }},
  };
  for (const Case &c : cases) {
    std::string path = PathOf("MIROVANE.INI");
    c.make(path);
    testing::internal::CaptureStderr();
    LoadConfig();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(imageindex, 0) << c.name;
    EXPECT_NE(said.find(path), std::string::npos) << c.name << ": " << said;
    // The first newline must be the last character. An empty capture would also pass this check,
    // because both sides become npos; the path check above rules that case out.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << c.name << ": one line, " << said;
    // Both removals run for every case. The one that does not fit what was made simply fails, and
    // the path is clear for the next case either way.
    rmdir(path.c_str());
    unlink(path.c_str());
  }
  // A missing file is no fault: nothing is said.
  testing::internal::CaptureStderr();
  // With the path cleared the file is missing, and LoadConfig must write nothing at all.
  LoadConfig();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(ConfigFiles, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
  mirotest::write_file(PathOf("MIROVANE.INI"), "\xEF\xBB\xBFImage=a.bmp,3,5,0,\r\nDefaultEffect = 4\r\n");
  LoadConfig();
  ASSERT_EQ(imageindex, 1);
  EXPECT_STREQ(Entry(0).fileName, "a.bmp");
  EXPECT_EQ(Entry(0).effectIndex, 3);
  EXPECT_EQ(Entry(0).duration, 5);
  // A value set on the second line shows that reading goes on normally after the skipped mark.
  EXPECT_EQ(DefaultEffect, 4);
  // Only at the very start: anywhere else the bytes are the line's own.
  Reset();
  // After an empty first line, the mark's bytes begin the Image line, so that line no longer
  // starts with the key and nothing is loaded.
  mirotest::write_file(PathOf("MIROVANE.INI"), "\r\n\xEF\xBB\xBFImage=a.bmp,3,5,0,\r\n");
  LoadConfig();
  EXPECT_EQ(imageindex, 0);
}

TEST_F(ConfigFiles, ASaveWritesBothFilesOrNeither) {
  mirotest::write_file(PathOf("MIROVANE.INI"), "Image=old.bmp,1,2,3,\r\n");
  mirotest::write_file(PathOf("CONTROL.INI"), "[Screen Saver.Mirovane]\r\nPWProtected=0\r\n");
  LoadConfig();
  ASSERT_EQ(imageindex, 1);
  // A changed setting means a save that did succeed would alter MIROVANE.INI, which makes "the
  // list stays" observable.
  std::strcpy(LibraryPath, "changed");

  // CONTROL.INI cannot be written (a directory is in its place): the list stays.
  bPassword = 1;
  // The file's bytes before the failed save, so the check below proves they were left exactly as
  // they were.
  const std::string list = mirotest::read_file(PathOf("MIROVANE.INI"));
  // The real CONTROL.INI is moved aside and a directory takes its place, so writing it must fail.
  // It is moved back before the next step.
  ASSERT_EQ(rename(PathOf("CONTROL.INI").c_str(), PathOf("saved").c_str()), 0);
  ASSERT_EQ(mkdir(PathOf("CONTROL.INI").c_str(), 0700), 0);
  testing::internal::CaptureStderr();
  SaveConfig();
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(mirotest::read_file(PathOf("MIROVANE.INI")), list);
  EXPECT_NE(said.find("not saved"), std::string::npos) << said;
  rmdir(PathOf("CONTROL.INI").c_str());
  ASSERT_EQ(rename(PathOf("saved").c_str(), PathOf("CONTROL.INI").c_str()), 0);

  // MIROVANE.INI cannot be written: the switch stays off.
  ASSERT_EQ(rename(PathOf("MIROVANE.INI").c_str(), PathOf("saved").c_str()), 0);
  ASSERT_EQ(mkdir(PathOf("MIROVANE.INI").c_str(), 0700), 0);
  testing::internal::CaptureStderr();
  SaveConfig();
  said = testing::internal::GetCapturedStderr();
  // The default of 7 tells a missing key from a stored 0. The switch must still read 0 after this
  // failed save, even though bPassword is 1.
  EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Mirovane", "PWProtected", 7, "CONTROL.INI"), 0u);
  EXPECT_NE(said.find("not saved"), std::string::npos) << said;
  rmdir(PathOf("MIROVANE.INI").c_str());
  ASSERT_EQ(rename(PathOf("saved").c_str(), PathOf("MIROVANE.INI").c_str()), 0);

  // Both can: both change, and nothing is said.
  testing::internal::CaptureStderr();
  SaveConfig();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Mirovane", "PWProtected", 7, "CONTROL.INI"), 1u);
  EXPECT_NE(mirotest::read_file(PathOf("MIROVANE.INI")).find("LibraryPath = changed"), std::string::npos);
  // Reset in this fixture leaves LibraryPath alone, so it is cleared here by hand.
  LibraryPath[0] = 0;
}

TEST_F(ConfigFiles, ANewListFollowsTheUmaskAndTheSwitchIsPrivate) {
  const mode_t old_mask = umask(077);
  SaveConfig();
  // With umask 077, both newly created files get 0600.
  EXPECT_EQ(ModeOf(PathOf("MIROVANE.INI")), 0600u);
  EXPECT_EQ(ModeOf(PathOf("CONTROL.INI")), 0600u);
  unlink(PathOf("MIROVANE.INI").c_str());
  umask(022);
  // CONTROL.INI is widened to 0644 by hand. After the next save it must be back at 0600 although
  // the umask now allows 0644, while the new MIROVANE.INI follows the umask.
  chmod(PathOf("CONTROL.INI").c_str(), 0644);
  bPassword = 1;
  SaveConfig();
  // The process-wide umask is restored before the checks, so later tests create files as usual.
  umask(old_mask);
  EXPECT_EQ(ModeOf(PathOf("MIROVANE.INI")), 0644u);
  EXPECT_EQ(ModeOf(PathOf("CONTROL.INI")), 0600u);
}
