// --add and --list: what a walk over a tree of folders takes and leaves out (and
// says why), the defaults new pictures get, the list's limit, a failed write, the
// one-copy lock, and the lines --list prints.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/picturelist.h"
#include "config/configfile.h"
#include "platform/kernel/internal.h"
#include "platform/kernel/kernel.h"
#include "show/imagelist.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;

namespace {

// Runs `run` with a temporary file as its stream, and gives back what it wrote.
template <typename Run>
std::string Captured(Run run, int *code) {
  std::FILE *f = std::tmpfile();
  *code = run(f);
  std::fflush(f);
  std::rewind(f);
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  return text;
}

std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) lines.push_back(text.substr(at, nl - at));
  return lines;
}

class PictureList : public testing::Test {
 protected:
  void SetUp() override {
    dir = mirotest::windows_dir();
    tree = dir + "/tree";
    // The built-in values, which a file that names none of them keeps.
    DefaultEffect = 10;
    DefaultDuration = 10;
    DefaultFirst = 0;
    DefaultSound = 1;
    LibraryPath[0] = 0;
  }
  void File(const std::string &name) {
    fs::create_directories(fs::path(tree + "/" + name).parent_path());
    mirotest::write_file(tree + "/" + name, "x");
  }
  std::string Add(std::vector<std::string> paths, int *code) {
    return Captured([&](std::FILE *f) { return AddPictures(paths, f); }, code);
  }
  std::vector<std::string> Listed() {
    int code;
    std::string out = Captured([](std::FILE *f) { return ListPictures(f); }, &code);
    EXPECT_EQ(code, 0);
    return Lines(out);
  }
  std::string dir, tree;
};

TEST_F(PictureList, AWalkTakesPicturesInNameOrderAndSaysWhatItLeavesOut) {
  mirotest::write_file(dir + "/MIROVANE.INI",
                       "[Mirovane]\r\nDefaultEffect = 3\r\nDefaultDuration = 7\r\nDefaultFirst = 2\r\n"
                       "DefaultSound = 0\r\nImage=/old.bmp,5,20,1,\r\n");
  for (const char *name : {"b/z.png", "b/a/m.gif", "a.jpg", "B.BMP", "c.pcx", ".hidden.png", ".cache/x.png",
                           "notes.txt", "README", "b/a/deep/deeper/w.tga"})
    File(name);
  fs::create_symlink("..", tree + "/b/up");             // a loop
  fs::create_symlink("b", tree + "/same");              // the same folder again
  fs::create_symlink("gone.png", tree + "/dangling.png");
  mkfifo((tree + "/pipe.gif").c_str(), 0600);
  File("comma,name.gif");
  File("locked.png");
  chmod((tree + "/locked.png").c_str(), 0);
  const bool root = geteuid() == 0;  // root reads a file of mode 0 all the same

  int code;
  std::string err = Add({tree, tree + "/a.jpg", dir + "/missing.gif"}, &code);
  EXPECT_EQ(code, 0);

  // Names in byte order, capitals first.
  std::vector<std::string> expected = {"/old.bmp [Interlace Two]"};
  for (const char *name : {"B.BMP", "a.jpg", "b/a/deep/deeper/w.tga", "b/a/m.gif", "b/z.png", "c.pcx"})
    expected.push_back(tree + "/" + name + " [Horizontal Split]");
  if (root) expected.push_back(tree + "/locked.png [Horizontal Split]");
  expected.push_back(tree + "/a.jpg [Horizontal Split]");  // named twice, added twice
  EXPECT_EQ(Listed(), expected);

  std::vector<std::string> reports = {
      "mirovane: skipped " + tree + "/README: no extension names its type",
      "mirovane: skipped " + tree + "/b/up: a link back to a folder above it, not followed",
      "mirovane: skipped " + tree + "/comma,name.gif: MIROVANE.INI cannot keep a comma in a file name",
      "mirovane: skipped " + tree + "/dangling.png: a link to nothing",
      "mirovane: skipped " + tree + "/notes.txt: no format library reads this type (txtLIB16.DLL)",
      "mirovane: skipped " + tree + "/pipe.gif: neither a file nor a folder",
      "mirovane: skipped " + tree + "/same: a folder already walked by another path",
      "mirovane: skipped " + dir + "/missing.gif: No such file or directory",
  };
  if (!root) reports.insert(reports.begin() + 4, "mirovane: skipped " + tree + "/locked.png: Permission denied");
  std::string count = root ? "mirovane: added 8 pictures, skipped 8" : "mirovane: added 7 pictures, skipped 9";
  reports.push_back(count);
  EXPECT_EQ(Lines(err), reports);

  // The defaults of the file, and what else it held, are kept.
  LoadConfig();
  IMAGE image;
  ASSERT_TRUE(GetImageBlock(&image, 1));
  EXPECT_EQ(image.effectIndex, 3);
  EXPECT_EQ(image.duration, 7);
  EXPECT_EQ(image.flags, 2u);
  EXPECT_STREQ(image.soundFile, "");
  EXPECT_EQ(DefaultEffect, 3);
  GlobalFree(BlockHandle);
  BlockHandle = 0;
  imageindex = 0;
}

TEST_F(PictureList, AFullListTakesNoMore) {
  std::string ini = "[Mirovane]\r\nDefaultSound = 1\r\n";
  for (int i = 0; i < MAXIMAGES - 2; i++) ini += "Image=/p" + std::to_string(i) + ".gif,10,10,256,\r\n";
  mirotest::write_file(dir + "/MIROVANE.INI", ini);
  for (const char *name : {"1.gif", "2.gif", "3.gif", "4.gif"}) File(name);
  int code;
  std::vector<std::string> err = Lines(Add({tree}, &code));
  EXPECT_EQ(code, 0);
  ASSERT_EQ(err.size(), 3u);
  EXPECT_EQ(err[0], "mirovane: skipped " + tree + "/3.gif: the list is full (32767 pictures)");
  EXPECT_EQ(err[2], "mirovane: added 2 pictures, skipped 2");
  std::vector<std::string> listed = Listed();
  ASSERT_EQ(listed.size(), size_t(MAXIMAGES));
  EXPECT_EQ(listed.back(), tree + "/2.gif [Random Effect]");
}

TEST_F(PictureList, AWriteThatFailsIsSaidAndChangesNothing) {
  // A folder where the file should be: it reads as no list and cannot be replaced.
  fs::create_directory(dir + "/MIROVANE.INI");
  File("a.gif");
  int code;
  std::vector<std::string> err = Lines(Add({tree}, &code));
  EXPECT_EQ(code, 1);
  EXPECT_EQ(err, std::vector<std::string>{"mirovane: MIROVANE.INI could not be written; nothing was added"});
  EXPECT_TRUE(fs::is_directory(dir + "/MIROVANE.INI"));
}

TEST_F(PictureList, ListShowsEveryPictureWithItsEffect) {
  mirotest::write_file(dir + "/MIROVANE.INI",
                       "Image=/a.gif,0,10,1,\r\nImage=/b c.png,16,3,256,/x.wav\r\nImage=/c.bmp,99,1,0,\r\n");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"/a.gif [Anonymous]", "/b c.png [Wipe in from Right]",
                                                "/c.bmp [effect 99]"}));
  EXPECT_EQ(BlockHandle, HGLOBAL(0));
}

// The program itself, while this process holds the one-copy lock of the same
// configuration as a running configuration dialog would: it adds nothing and
// says so.
TEST_F(PictureList, AddingWhileAnotherCopyRunsChangesNothing) {
  File("a.gif");
  mirotest::write_file(dir + "/MIROVANE.INI", "[Mirovane]\r\n");
  ASSERT_TRUE(plat::acquire_instance_lock());
  std::string command = MIROVANE_BINARY_DIR "/mirovane --windows-dir " + dir + " --add " + tree + " 2>" + dir + "/err.txt";
  int status = std::system(command.c_str());
  plat::release_instance_lock();
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(mirotest::read_file(dir + "/err.txt"),
            "mirovane: another copy of Mirovane is running with this configuration; nothing was added\n");
  EXPECT_EQ(mirotest::read_file(dir + "/MIROVANE.INI"), "[Mirovane]\r\n");
  // Once the lock is free, the same command adds.
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
  EXPECT_NE(mirotest::read_file(dir + "/MIROVANE.INI").find("Image=" + tree + "/a.gif,"), std::string::npos);
}

}  // namespace
