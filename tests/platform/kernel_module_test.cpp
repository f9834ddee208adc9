// Libraries, the program's module name and version, and the one-copy lock.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/core/registry.h"
#include "platform/core/settings.h"
#include "platform/kernel/internal.h"
#include "platform/kernel/kernel.h"
#include "tests/support/support.h"

namespace {

uintptr_t code(HINSTANCE h) { return reinterpret_cast<uintptr_t>(h); }

std::string module_name(HINSTANCE h) {
  char buf[4096];
  int n = GetModuleFileName(h, buf, sizeof buf);
  EXPECT_EQ(n, static_cast<int>(std::strlen(buf)));
  return buf;
}

}  // namespace

TEST(Library, LoadFindShareAndFree) {
  HINSTANCE bare = LoadLibrary("kprobe16.dll");
  ASSERT_GE(code(bare), 32u) << "a bare name is found beside the executable, in any case";
  EXPECT_EQ(module_name(bare), MIROVANE_BINARY_DIR "/KPROBE16.DLL");

  // The same file by a path (with '\\' separators and other case) is the same module.
  std::string dos = std::string(MIROVANE_BINARY_DIR) + "\\kProbe16.Dll";
  HINSTANCE again = LoadLibrary(dos.c_str());
  EXPECT_EQ(again, bare);
  EXPECT_EQ(plat::live_count(plat::Kind::Library), 1u);

  auto answer = reinterpret_cast<int (*)()>(GetProcAddress(bare, "ProbeAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(GetProcAddress(bare, "NoSuchExport"), nullptr);
  EXPECT_EQ(GetProcAddress(bare, MAKEINTRESOURCE(1)), nullptr);

  // The library's GlobalAlloc is the program's: the block is counted and freed here.
  auto alloc = reinterpret_cast<HGLOBAL (*)(DWORD)>(GetProcAddress(bare, "ProbeAlloc"));
  ASSERT_NE(alloc, nullptr);
  HGLOBAL block = alloc(10);
  EXPECT_EQ(GlobalSize(block), 10u);
  EXPECT_EQ(GlobalFree(block), nullptr);

  FreeLibrary(again);
  EXPECT_EQ(answer(), 42) << "still loaded while one reference is left";
  EXPECT_EQ(plat::live_count(plat::Kind::Library), 1u);
  FreeLibrary(bare);
  EXPECT_EQ(plat::live_count(plat::Kind::Library), 0u);
  EXPECT_EQ(GetProcAddress(bare, "ProbeAnswer"), nullptr) << "a freed module is stale";
  EXPECT_EQ(GetModuleFileName(bare, nullptr, 0), 0);
  FreeLibrary(bare);  // harmless
}

TEST(Library, Failures) {
  std::string dir = mirotest::windows_dir();
  mirotest::write_file(dir + "/NOTALIB.DLL", "this is text, not a library");
  // A copy of the library in the current directory must not be found by bare name.
  mirotest::write_file(dir + "/COPY16.DLL", mirotest::read_file(MIROVANE_BINARY_DIR "/KPROBE16.DLL"));
  char old_cwd[4096];
  ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);

  struct Case {
    std::string name;
    uintptr_t want;
  } cases[] = {
      {"MISSING16.DLL", 2},
      {"COPY16.DLL", 2},
      {dir + "/notalib.dll", 11},
      {dir + "/nodir/X.DLL", 3},
      {"", 2},
  };
  for (const Case &c : cases) EXPECT_EQ(code(LoadLibrary(c.name.c_str())), c.want) << c.name;
  EXPECT_EQ(code(LoadLibrary(nullptr)), 2u);

  // A relative path starts beside the executable too, never here.
  EXPECT_EQ(code(LoadLibrary("./copy16.dll")), 2u);
  ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0700), 0);
  mirotest::write_file(dir + "/sub/COPY16.DLL", mirotest::read_file(MIROVANE_BINARY_DIR "/KPROBE16.DLL"));
  EXPECT_EQ(code(LoadLibrary("sub/copy16.dll")), 3u);
  HINSTANCE beside = LoadLibrary("./kprobe16.dll");
  EXPECT_GE(code(beside), 32u) << "by a relative path from the executable's directory it is found";
  EXPECT_EQ(module_name(beside), MIROVANE_BINARY_DIR "/KPROBE16.DLL");
  FreeLibrary(beside);
  ASSERT_EQ(chdir(old_cwd), 0);

  plat::test::fail_nth(plat::Call::LoadLibrary, 1);
  EXPECT_EQ(code(LoadLibrary("KPROBE16.DLL")), 8u);
  EXPECT_EQ(plat::live_count(plat::Kind::Library), 0u);
}

TEST(Module, ProgramNameAndVersion) {
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  exe[n] = '\0';
  EXPECT_EQ(module_name(plat::program_instance()), exe);
  char small[5];
  EXPECT_EQ(GetModuleFileName(plat::program_instance(), small, 5), 4);
  EXPECT_EQ(std::string(small), std::string(exe, 4));

  DWORD v = GetVersion();
  EXPECT_EQ(LOBYTE(LOWORD(v)), 3);
  EXPECT_EQ(HIBYTE(LOWORD(v)), 10);
  EXPECT_EQ(HIWORD(v), 0x0500);
}

namespace {

// Another copy of the program: a child process that takes the lock of the
// current configuration directory and holds it until it is ended.
class OtherCopy {
 public:
  OtherCopy() {
    if (pipe(ready_) != 0 || pipe(done_) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      char c = plat::acquire_instance_lock() ? 'y' : 'n';
      if (write(ready_[1], &c, 1) != 1) _exit(2);
      if (read(done_[0], &c, 1) < 0) _exit(2);  // hold the lock until ended
      plat::release_instance_lock();
      _exit(0);
    }
    char c = 0;
    took_ = child_ > 0 && read(ready_[0], &c, 1) == 1 && c == 'y';
  }
  ~OtherCopy() {
    end();
    for (int fd : {ready_[0], ready_[1], done_[0], done_[1]})
      if (fd >= 0) close(fd);
  }
  bool took() const { return took_; }
  void end() {
    if (child_ <= 0) return;
    if (write(done_[1], "x", 1) != 1) ADD_FAILURE();
    waitpid(child_, nullptr, 0);
    child_ = -1;
  }

 private:
  int ready_[2] = {-1, -1}, done_[2] = {-1, -1};
  pid_t child_ = -1;
  bool took_ = false;
};

}  // namespace

TEST(InstanceLock, HeldByAnotherProcessPerDirectory) {
  OtherCopy other_copy;
  ASSERT_TRUE(other_copy.took());
  EXPECT_FALSE(plat::acquire_instance_lock()) << "another copy holds it";

  // The same directory spelt another way (through a link, with "..") is the
  // same copy's.
  std::string dir = mirotest::windows_dir();
  ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0700), 0);
  ASSERT_EQ(symlink(dir.c_str(), (dir + "/link").c_str()), 0);
  for (std::string spelling : {dir + "/link", dir + "/sub/..", dir + "/"}) {
    plat::settings().windows_dir = spelling;
    EXPECT_FALSE(plat::acquire_instance_lock()) << spelling;
  }

  // Another configuration directory has a lock of its own.
  std::string other = dir + "/other";
  plat::settings().windows_dir = other;
  EXPECT_TRUE(plat::acquire_instance_lock());
  EXPECT_TRUE(plat::acquire_instance_lock()) << "taking it again in the same process is fine";
  plat::release_instance_lock();
  plat::settings().windows_dir = dir;

  other_copy.end();
  EXPECT_TRUE(plat::acquire_instance_lock()) << "free once the other copy has ended";
  plat::release_instance_lock();
}

// A configuration directory that cannot be made or written to still keeps a
// second copy out: the lock lives in the runtime directory.
TEST(InstanceLock, AnUnwritableConfigurationDirectoryStillKeepsOneCopy) {
  std::string file = mirotest::windows_dir() + "/plain";
  mirotest::write_file(file, "x");
  plat::settings().windows_dir = file + "/config";  // can never be made
  {
    OtherCopy other_copy;
    ASSERT_TRUE(other_copy.took());
    EXPECT_FALSE(plat::acquire_instance_lock()) << "another copy holds it";
  }
  plat::settings().windows_dir = mirotest::windows_dir();
}

TEST(Module, FreeMemoryAndResources) {
  DWORD free_bytes = GetFreeSpace(0);
  EXPECT_GT(free_bytes, 0u);
  // Nothing is alive in the GDI and USER tables between tests: all of them free.
  for (UINT which : {GFSR_SYSTEMRESOURCES, GFSR_GDIRESOURCES, GFSR_USERRESOURCES})
    EXPECT_EQ(GetFreeSystemResources(which), 100u);
}
