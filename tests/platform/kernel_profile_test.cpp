// Profile files: lookup rules, listing, writing that keeps the rest of the file,
// permissions, and the atomic replace under failure and under a killed writer.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/settings.h"
#include "platform/kernel/kernel.h"
#include "tests/support/support.h"

namespace {

// Profile names resolve inside the configuration directory the tests point at, so this gives the
// on-disk path that a test writes or inspects.
std::string path_of(const std::string &name) { return mirotest::windows_dir() + "/" + name; }

// Every lookup also checks the return rule: the count returned must equal the length of the string
// copied into the 256-byte buffer. The default is "dflt" so that a miss can be seen, and a null
// default is passed through unchanged.
std::string get(const char *section, const char *key, const char *file = "TEST.INI", const char *def = "dflt") {
  char buf[256];
  int n = GetPrivateProfileString(section, key, def, buf, sizeof buf, file);
  EXPECT_EQ(n, static_cast<int>(std::strlen(buf)));
  return buf;
}

// The entries of a double-NUL list, joined with '|'.
std::string list(const char *section, const char *file = "TEST.INI", int size = 256, int *ret = nullptr) {
  // Only size bytes are offered to the call. The 'X' filler in the 8 bytes beyond that limit makes
  // any byte written past it show up in the result.
  std::vector<char> buf(static_cast<size_t>(size) + 8, 'X');
  // A null key asks for the list of keys in the section, or of section names when the section is
  // null too. As the empty-section case shows, the default text is never copied in this mode.
  int n = GetPrivateProfileString(section, nullptr, "ignored", buf.data(), size, file);
  if (ret) *ret = n;
  std::string out;
  // The walk stops at the empty entry that ends the list; "long\0k2\0\0" gives "long|k2|".
  for (const char *p = buf.data(); *p; p += std::strlen(p) + 1) out += std::string(p) + "|";
  return out;
}

// Only the permission and special bits are kept. A failed stat leaves st zeroed, so a missing path
// reads as 0.
mode_t mode_of(const std::string &path) {
  struct stat st{};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

}  // namespace

TEST(Profile, LookupRules) {
  // Mixed line ends, blanks and tabs, comments, accented names, no final newline.
  mirotest::write_file(path_of("TEST.INI"),
                       "top=before any section\r\n"
                       "[First]\r\n"
                       "  Alpha =  one \t\n"
                       ";Beta=commented\r"
                       "Beta=two\n"
                       "noequals\n"
                       "Alpha=second copy\n"
                       "\t[ \xC9t\xC9 ]  trailing\r\n"
                       "\xE9T\xE9 key=accent\r\n"
                       "Empty=\r\n"
                       "Num=-12abc\r\n"
                       "Word=abc\r\n"
                       "[first]\r\n"
                       "Gamma=hidden by the first section\r\n"
                       "[Last]\r\n"
                       "Tail=no newline");
  struct Case {
    const char *section, *key, *want;
  } cases[] = {
      {"first", "ALPHA", "one"},            // case-insensitive, trimmed, first key wins
      {"FIRST", "beta", "two"},             // a CR-ended comment is not the key
      {"First", "Gamma", "dflt"},           // the first section of a name hides the others
      {"First", "top", "dflt"},             // lines before any section belong to none
      {"First", "noequals", "dflt"},
      {"\xE9t\xE9", "\xC9T\xC9 KEY", "accent"},  // Windows-1252 folding of names and keys
      {"\xC9T\xC9", "Empty", ""},
      {"Last", "tail", "no newline"},
      {"Missing", "x", "dflt"},
  };
  for (const Case &c : cases) EXPECT_EQ(get(c.section, c.key), c.want) << c.section << "/" << c.key;

  EXPECT_EQ(get("First", "Alpha", "test.ini"), "one") << "the file name is matched without regard to case";
  EXPECT_EQ(get("First", "Alpha", "NONE.INI"), "dflt");
  // With a null default, a miss yields the empty string.
  EXPECT_EQ(get("First", "Alpha", "NONE.INI", nullptr), "");

  // "-12abc" yields its leading signed digits, -12, which wraps when returned as UINT. "abc" has
  // no digits and gives 0 rather than the default; only an empty or absent value falls back to 7.
  EXPECT_EQ(GetPrivateProfileInt("\xC9T\xC9", "Num", 7, "TEST.INI"), static_cast<UINT>(-12));
  EXPECT_EQ(GetPrivateProfileInt("\xC9T\xC9", "Word", 7, "TEST.INI"), 0u);
  EXPECT_EQ(GetPrivateProfileInt("\xC9T\xC9", "Empty", 7, "TEST.INI"), 7u);
  EXPECT_EQ(GetPrivateProfileInt("\xC9T\xC9", "Absent", 7, "TEST.INI"), 7u);
}

TEST(Profile, TruncationAndLists) {
  // K2 repeats k2 in another case and [s] repeats [S], so the lists show whether duplicates are
  // dropped: each key appears once and the later section is ignored.
  mirotest::write_file(path_of("TEST.INI"), "[S]\nlong=abcdefgh\nk2=v\nK2=dup\n[T]\n[s]\nk3=x\n");
  char buf[5];
  // A 5-byte buffer takes 4 characters plus the NUL and the call returns 4, whether the text is a
  // value or a default. A zero-size buffer returns 0.
  EXPECT_EQ(GetPrivateProfileString("S", "long", "", buf, 5, "TEST.INI"), 4);
  EXPECT_STREQ(buf, "abcd");
  EXPECT_EQ(GetPrivateProfileString("S", "none", "defaultvalue", buf, 5, "TEST.INI"), 4);
  EXPECT_STREQ(buf, "defa");
  EXPECT_EQ(GetPrivateProfileString("S", "long", "", buf, 0, "TEST.INI"), 0);

  int n = 0;
  EXPECT_EQ(list("S", "TEST.INI", 256, &n), "long|k2|");
  // "long\0k2\0" is 5 + 3 = 8 bytes; the closing NUL is not counted.
  EXPECT_EQ(n, 8);
  EXPECT_EQ(list(nullptr, "TEST.INI", 256, &n), "S|T|");
  EXPECT_EQ(n, 4);
  EXPECT_EQ(list("T", "TEST.INI", 256, &n), "");
  EXPECT_EQ(n, 0);
  // With 8 bytes, "long\0" takes 5, "k2" is cut to "k\0" and the final NUL fills the last byte.
  // The call then returns 6, two less than the size.
  EXPECT_EQ(list("S", "TEST.INI", 8, &n), "long|k|") << "cut, still double-NUL terminated";
  EXPECT_EQ(n, 6);
}

TEST(Profile, WritesKeepTheRestOfTheFile) {
  // The file mixes LF and CR-LF line ends, has comments and a blank line, and ends without a
  // newline; the expected text shows what a rewrite keeps.
  mirotest::write_file(path_of("CONTROL.INI"),
                       "; keep me\n[ScreenSaver]\nPassword=OLD\n;note\nOther=1\n\n[Screen Saver.Mirovane]\r\nPWProtected=0");
  // The file starts out readable by everyone, so the mode check after the writes shows that a
  // write narrows it.
  chmod(path_of("CONTROL.INI").c_str(), 0666);
  // Section and key match without regard to case. The existing line keeps its spelling "Password"
  // and its place; only the value changes.
  ASSERT_TRUE(WritePrivateProfileString("screensaver", "PASSWORD", "N\xE9W", "CONTROL.INI"));
  // A new key goes at the end of its section, before the blank line that separates it from the
  // next one.
  ASSERT_TRUE(WritePrivateProfileString("ScreenSaver", "Added", "2", "CONTROL.INI"));
  ASSERT_TRUE(WritePrivateProfileString("Screen Saver.Mirovane", "PWProtected", "1", "CONTROL.INI"));
  ASSERT_TRUE(WritePrivateProfileString("New", "key", "v", "CONTROL.INI"));
  EXPECT_EQ(mirotest::read_file(path_of("CONTROL.INI")),
            "; keep me\r\n[ScreenSaver]\r\nPassword=N\xE9W\r\n;note\r\nOther=1\r\nAdded=2\r\n\r\n"
            "[Screen Saver.Mirovane]\r\nPWProtected=1\r\n\r\n[New]\r\nkey=v\r\n");
  EXPECT_EQ(mode_of(path_of("CONTROL.INI")), 0600u) << "a profile holds the password: its owner's alone after a write";

  // A null value deletes one key and a null key deletes a whole section with its lines. Deleting
  // an absent section still reports success.
  ASSERT_TRUE(WritePrivateProfileString("ScreenSaver", "other", nullptr, "CONTROL.INI"));
  ASSERT_TRUE(WritePrivateProfileString("screen saver.mirovane", nullptr, nullptr, "CONTROL.INI"));
  ASSERT_TRUE(WritePrivateProfileString("Absent", nullptr, nullptr, "CONTROL.INI"));
  EXPECT_EQ(mirotest::read_file(path_of("CONTROL.INI")),
            "; keep me\r\n[ScreenSaver]\r\nPassword=N\xE9W\r\n;note\r\nAdded=2\r\n\r\n[New]\r\nkey=v\r\n");

  // Text that would break the file's structure is refused and changes nothing.
  EXPECT_FALSE(WritePrivateProfileString("ScreenSaver", "Password", "a\r\n[x]", "CONTROL.INI"));
  // A key holding '=', a section name holding ']' and a value holding a line break are all
  // refused.
  EXPECT_FALSE(WritePrivateProfileString("ScreenSaver", "a=b", "v", "CONTROL.INI"));
  EXPECT_FALSE(WritePrivateProfileString("Sec]", "k", "v", "CONTROL.INI"));
  EXPECT_EQ(get("ScreenSaver", "Password", "CONTROL.INI"), "N\xE9W");
}

TEST(Profile, NewFileIsPrivateAndDirectoryIsMadeOnWrite) {
  std::string dir = mirotest::windows_dir() + "/nested/config";
  // The directory does not exist yet, neither in its nested level nor in its leaf.
  plat::settings().windows_dir = dir;
  EXPECT_EQ(get("S", "k", "NEW.INI"), "dflt");
  ASSERT_TRUE(WritePrivateProfileString("S", "k", nullptr, "NEW.INI"));
  EXPECT_NE(access(dir.c_str(), F_OK), 0) << "deleting from a missing file writes nothing";
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", "NEW.INI"));
  // Both missing levels are created by the write; the leaf is checked for owner-only access.
  EXPECT_EQ(mode_of(dir), 0700u);
  EXPECT_EQ(mode_of(dir + "/NEW.INI"), 0600u);
  EXPECT_EQ(mirotest::read_file(dir + "/NEW.INI"), "[S]\r\nk=v\r\n");
  plat::settings().windows_dir = mirotest::windows_dir();
}

TEST(Profile, FailedWriteChangesNothing) {
  const std::string original = "[S]\r\nk=old\r\n";
  mirotest::write_file(path_of("TEST.INI"), original);

  // Root bypasses permission checks, so these cases only run for other users.
  if (geteuid() != 0) {  // permissions do not stop root
    chmod(path_of("TEST.INI").c_str(), 0400);
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "new", "TEST.INI")) << "a read-only file stays so";
    chmod(path_of("TEST.INI").c_str(), 0600);
    // A writable file in a directory without write permission is refused too.
    chmod(mirotest::windows_dir().c_str(), 0500);
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "new", "TEST.INI"));
    chmod(mirotest::windows_dir().c_str(), 0700);
  }

  // A write that fails half-way (the file size limit) leaves the old file and no
  // temporary file behind.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // With SIGXFSZ ignored, going over the limit makes the write fail with an error instead of
    // killing the child.
    signal(SIGXFSZ, SIG_IGN);
    // A 100-byte limit means the 5000-byte value can never be written.
    rlimit lim{100, 100};
    setrlimit(RLIMIT_FSIZE, &lim);
    std::string big(5000, 'v');
    // Exit status 0 reports the expected FALSE and 1 an unexpected success.
    _exit(WritePrivateProfileString("S", "k", big.c_str(), "TEST.INI") ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failing write reports FALSE";
  EXPECT_EQ(mirotest::read_file(path_of("TEST.INI")), original);
  // Only TEST.INI remains, so no temporary file was left behind.
  EXPECT_EQ(mirotest::windows_dir_entries(), std::vector<std::string>{"TEST.INI"});
}

TEST(Profile, KilledWriterLeavesOldOrNewFileWhole) {
  // A big file in which one long value flips between two forms: whatever moment
  // the writer dies at, the file must be one of the two whole versions.
  std::string base = "[S]\r\n";
  // The 3000 filler keys make every rewrite large, so a kill is likely to land in the middle of
  // one.
  for (int i = 0; i < 3000; ++i) base += "key" + std::to_string(i) + "=value number " + std::to_string(i) + "\r\n";
  const std::string a(20000, 'a'), b(20000, 'b');
  const std::string file_a = base + "flip=" + a + "\r\n", file_b = base + "flip=" + b + "\r\n";
  mirotest::write_file(path_of("BIG.INI"), file_a);

  for (int round = 0; round < 8; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child rewrites the value forever, alternating b, a, b, ..., and is only ever ended by
      // the kill.
      for (int i = 0;; ++i) WritePrivateProfileString("S", "flip", (i % 2 ? a : b).c_str(), "BIG.INI");
    }
    // The delays grow from 3 to 52 ms over the 8 rounds, so each kill lands at a different point
    // of a write.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 + round * 7));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    std::string now = mirotest::read_file(path_of("BIG.INI"));
    // Each round starts from whichever version the last one left, so either whole version is
    // accepted.
    ASSERT_TRUE(now == file_a || now == file_b) << "round " << round << ": " << now.size() << " bytes";
  }
}

TEST(WindowsDirectory, ResolutionOrderAndBufferRules) {
  struct Env {
    const char *name;
    std::string old;
    bool had;
  };
  std::vector<Env> saved;
  // The three variables are saved, including whether each was set at all, so they can be restored
  // or unset at the end.
  for (const char *n : {"MIROVANE_HOME", "XDG_CONFIG_HOME", "HOME"}) {
    const char *v = getenv(n);
    saved.push_back({n, v ? v : "", v != nullptr});
  }
  auto dir = [] {
    char buf[512];
    UINT n = GetWindowsDirectory(buf, sizeof buf);
    EXPECT_EQ(n, std::strlen(buf));
    return std::string(buf);
  };

  // The option wins over every environment variable, and its trailing slash is dropped.
  plat::settings().windows_dir = "/set/by/option/";
  setenv("MIROVANE_HOME", "/mh", 1);
  setenv("XDG_CONFIG_HOME", "/xdg", 1);
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(dir(), "/set/by/option") << "no trailing slash";
  plat::settings().windows_dir.clear();
  // MIROVANE_HOME comes next and is used as it stands.
  EXPECT_EQ(dir(), "/mh");
  unsetenv("MIROVANE_HOME");
  // Next is XDG_CONFIG_HOME with "/mirovane" appended.
  EXPECT_EQ(dir(), "/xdg/mirovane");
  setenv("XDG_CONFIG_HOME", "relative", 1);
  // Only an absolute XDG_CONFIG_HOME counts; otherwise HOME plus "/.config/mirovane" is used.
  EXPECT_EQ(dir(), "/home/u/.config/mirovane") << "a relative XDG_CONFIG_HOME is ignored";
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(dir(), "/home/u/.config/mirovane");

  char small[10] = "unchanged";
  // The path is 24 characters long, so a 10-byte buffer gets the size needed including the NUL,
  // 25, and is left untouched.
  EXPECT_EQ(GetWindowsDirectory(small, 10), std::strlen("/home/u/.config/mirovane") + 1);
  EXPECT_STREQ(small, "unchanged") << "too small: the size needed, nothing copied";

  // Variables that were unset before the test are removed again rather than set to empty.
  for (const Env &e : saved) {
    if (e.had) setenv(e.name, e.old.c_str(), 1);
    else unsetenv(e.name);
  }
  // The configuration directory goes back to the per-test one that the other tests expect.
  plat::settings().windows_dir = mirotest::windows_dir();
}
