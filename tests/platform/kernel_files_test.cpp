// Files the layer reads and writes: no file can hold a reader (FIFOs, devices,
// directories, huge files), temporary files of killed writers go with the next
// write, and who may read what is written.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "tests/support/support.h"

namespace {

// The expectations assume that a bare profile name such as CONTROL.INI and path_of of that name
// reach the same file in this directory.
std::string path_of(const std::string &name) { return mirotest::windows_dir() + "/" + name; }

// Only the permission bits, setuid, setgid and sticky included, are kept, so the result compares
// directly with octal modes such as 0600; a failed stat leaves st zeroed and gives 0.
mode_t mode_of(const std::string &path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// A file of `size` bytes that takes no room on disk.
void make_sparse(const std::string &path, off_t size) {
  // O_TRUNC empties any earlier file first, so ftruncate leaves exactly the requested size either
  // way.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, size), 0);
  close(fd);
}

// A process id that no process has: a child's, once it is gone.
pid_t dead_pid() {
  // The child exits at once and waitpid reaps it, so the returned id no longer names a running
  // process or an unreaped one.
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

}  // namespace

// The ceiling passed is 1000 bytes: "just" sits exactly at it and opens, "huge" is one byte over
// and fails with EFBIG, while a FIFO, a directory and a device all fail with EINVAL.
TEST(ReadingFiles, OnlyARegularFileWithinTheCeilingIsOpened) {
  mirotest::write_file(path_of("small"), "twelve bytes");
  ASSERT_EQ(mkfifo(path_of("fifo").c_str(), 0600), 0);
  make_sparse(path_of("huge"), 1001);
  make_sparse(path_of("just"), 1000);
  struct Case {
    std::string path;
    int error;  // 0: opened
  } cases[] = {
      {path_of("small"), 0},   {path_of("just"), 0},        {path_of("fifo"), EINVAL}, {mirotest::windows_dir(), EINVAL},
      {"/dev/zero", EINVAL},   {path_of("huge"), EFBIG},    {path_of("missing"), ENOENT},
  };
  for (const Case &c : cases) {
    uint64_t size = 7;
    // errno is cleared first so that each refusal must set the expected code itself.
    errno = 0;
    // A FIFO without a writer would hold a plain open forever.
    int fd = plat::open_for_reading(c.path.c_str(), 1000, &size);
    if (c.error == 0) {
      EXPECT_GE(fd, 0) << c.path;
      // A descriptor that was opened must be handed back in blocking mode, ready for ordinary
      // reads.
      EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << c.path;
      if (fd >= 0) close(fd);
    } else {
      EXPECT_EQ(fd, -1) << c.path;
      EXPECT_EQ(errno, c.error) << c.path;
    }
  }
  std::string bytes;
  // The second argument is a byte limit: 12 holds the 12-byte file, 11 is one short and refused,
  // and /dev/urandom is refused even under a 1 MiB limit.
  EXPECT_TRUE(plat::read_whole_file(path_of("small").c_str(), 12, &bytes));
  EXPECT_EQ(bytes, "twelve bytes");
  EXPECT_FALSE(plat::read_whole_file(path_of("small").c_str(), 11, &bytes));
  EXPECT_FALSE(plat::read_whole_file("/dev/urandom", 1 << 20, &bytes));
}

// A FIFO and a file one byte over 64 MiB both read as a missing profile, so lookups return the
// caller's defaults and writes fail instead of replacing the file.
TEST(ReadingFiles, AProfileThatIsNoFileReadsAsMissingAndIsNeverReplaced) {
  ASSERT_EQ(mkfifo(path_of("CONTROL.INI").c_str(), 0600), 0);
  make_sparse(path_of("HUGE.INI"), (64 << 20) + 1);
  for (const char *file : {"CONTROL.INI", "HUGE.INI"}) {
    char buf[32];
    // The 4 returned is the length of the default "none" copied into buf.
    EXPECT_EQ(GetPrivateProfileString("ScreenSaver", "Password", "none", buf, sizeof buf, file), 4) << file;
    EXPECT_STREQ(buf, "none");
    EXPECT_EQ(GetPrivateProfileInt("ScreenSaver", "PWProtected", 5, file), 5u) << file;
    EXPECT_FALSE(WritePrivateProfileString("ScreenSaver", "Password", "x", file)) << file;
  }
  struct stat st {};
  // lstat checks the path itself, so this shows the refused write left the FIFO in place and put
  // no regular file there.
  ASSERT_EQ(lstat(path_of("CONTROL.INI").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Staging writes the new contents to a temporary file and leaves the profile untouched; committing
// then replaces the profile. Both files end up mode 0600 even though the profile started at 0666.
TEST(WritingFiles, ProfileFilesAndTheirTemporariesAreTheOwnersAlone) {
  mirotest::write_file(path_of("CONTROL.INI"), "[ScreenSaver]\r\nPassword=OLD\r\n");
  chmod(path_of("CONTROL.INI").c_str(), 0666);
  plat::StagedFile staged;
  ASSERT_EQ(plat::stage_profile_string("ScreenSaver", "Password", "NEW", "CONTROL.INI", &staged), 1);
  EXPECT_EQ(mode_of(staged.temp), 0600u) << "the temporary file holds the password too";
  EXPECT_EQ(mirotest::read_file(path_of("CONTROL.INI")), "[ScreenSaver]\r\nPassword=OLD\r\n");
  ASSERT_TRUE(plat::commit_staged(&staged, 1));
  EXPECT_EQ(mode_of(path_of("CONTROL.INI")), 0600u);
  // After the commit only the profile is left, so the temporary file is not left lying beside it.
  EXPECT_EQ(mirotest::windows_dir_entries(), std::vector<std::string>{"CONTROL.INI"});
  // Staging returns 1 when it has staged a change and 0 when the stored value already matches.
  EXPECT_EQ(plat::stage_profile_string("ScreenSaver", "Password", "NEW", "CONTROL.INI", &staged), 0)
      << "nothing to change, nothing staged";

  // A staged file that is discarded leaves the file as it was.
  ASSERT_EQ(plat::stage_profile_string("ScreenSaver", "Password", "OTHER", "CONTROL.INI", &staged), 1);
  // Discarding removes the temporary file, so the profile keeps the NEW value committed earlier.
  plat::discard_staged(&staged);
  EXPECT_EQ(mirotest::windows_dir_entries(), std::vector<std::string>{"CONTROL.INI"});
  EXPECT_EQ(mirotest::read_file(path_of("CONTROL.INI")), "[ScreenSaver]\r\nPassword=NEW\r\n");
}

// A new Shared file takes its mode from the umask, so under 077 "a" ends up 0600; an existing file
// keeps its mode when it is replaced, so the 0640 set by chmod on "b" survives the second write.
TEST(WritingFiles, SharedFilesFollowTheUmaskWhenNewAndKeepTheirModeAfter) {
  const mode_t old_mask = umask(077);
  EXPECT_TRUE(plat::replace_file(path_of("a").c_str(), "x", 1, plat::FileAccess::Shared));
  umask(022);
  EXPECT_TRUE(plat::replace_file(path_of("b").c_str(), "x", 1, plat::FileAccess::Shared));
  chmod(path_of("b").c_str(), 0640);
  EXPECT_TRUE(plat::replace_file(path_of("b").c_str(), "y", 1, plat::FileAccess::Shared));
  // The umask is process-wide, so the old one is put back before the checks.
  umask(old_mask);
  EXPECT_EQ(mode_of(path_of("a")), 0600u);
  EXPECT_EQ(mode_of(path_of("b")), 0640u);
  EXPECT_EQ(mirotest::read_file(path_of("b")), "y");
}

// Temporary names are either .NAME.PID.suffix or the shorter .NAME.suffix. The write must remove
// the one whose pid is dead and the short-form one with an old modification time, and must keep
// the one of a live process (the parent, through getppid), the recent short-form one and the
// temporary of another profile.
TEST(WritingFiles, TheNextWriteRemovesTemporariesThatNoLiveWriterHolds) {
  mirotest::write_file(path_of("CONTROL.INI"), "[S]\r\nk=1\r\n");
  const std::string dead = ".CONTROL.INI." + std::to_string(dead_pid()) + ".Ab12Cd";
  const std::string live = ".CONTROL.INI." + std::to_string(getppid()) + ".Ef34Gh";
  const std::string old_style = ".CONTROL.INI.Xy56Zw", fresh_old_style = ".CONTROL.INI.Qr78St";
  const std::string someone_elses = ".OTHER.INI." + std::to_string(dead_pid()) + ".Ab12Cd";
  for (const std::string &name : {dead, live, old_style, fresh_old_style, someone_elses})
    mirotest::write_file(path_of(name), "Password=secret");
  // Access and modification times set to 1000 seconds after the epoch make this short-form
  // temporary look long abandoned, unlike its fresh twin.
  struct timeval long_ago[2] = {{1000, 0}, {1000, 0}};
  utimes(path_of(old_style).c_str(), long_ago);

  ASSERT_TRUE(WritePrivateProfileString("S", "k", "2", "CONTROL.INI"));
  // The directory listing is compared with a sorted list, so windows_dir_entries is expected to
  // return its names sorted.
  std::vector<std::string> want{live, fresh_old_style, someone_elses, "CONTROL.INI"};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(mirotest::windows_dir_entries(), want);
}

TEST(WritingFiles, WritersKilledHalfwayLeaveNothingAfterTheNextWrite) {
  std::string big(200000, 'v');
  // Each child rewrites a value of about 200 KB over and over and is killed after 5 to 30 ms, a
  // longer wait each round; one clean write afterwards must clear every temporary file the dead
  // writers left.
  for (int round = 0; round < 6; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
      for (int i = 0;; ++i) WritePrivateProfileString("S", "k", (big + std::to_string(i)).c_str(), "CONTROL.INI");
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + round * 5));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "done", "CONTROL.INI"));
  EXPECT_EQ(mirotest::windows_dir_entries(), std::vector<std::string>{"CONTROL.INI"});
}
