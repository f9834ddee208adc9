// Resources: finding by number, by name and by "#n", loading into counted global
// blocks, and refusing wrong handles.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/registry.h"
#include "platform/kernel/internal.h"
#include "platform/kernel/kernel.h"

namespace {

const unsigned char kWave[] = {'R', 'I', 'F', 'F', 1, 2, 3};
const unsigned char kDialog[] = {9, 8, 7};
// Each row gives a type number, a name or null, a number used when the name is null, and the bytes
// with their length. Number 100 appears under types 10 and 2 so that the lookups can be told
// apart, and the type-2 row exposes only 2 of kDialog's 3 bytes.
const plat::ModuleResource kTable[] = {
    {10, nullptr, 100, kWave, sizeof kWave},
    {5, "EditImageProc", 0, kDialog, sizeof kDialog},
    {2, nullptr, 100, kDialog, 2},
    {10, "EMPTY", 0, kWave, 0},
};

// Puts a small table in place of the program's for the test, and back after it.
class Resources : public testing::Test {
 protected:
  void SetUp() override {
    // The current table is saved so that TearDown can restore it after this test's table has stood
    // in for the program's.
    saved_ = plat::current_module_resources();
    plat::register_module_resources(kTable, std::size(kTable));
  }
  void TearDown() override { plat::register_module_resources(saved_.rows, saved_.count); }
  plat::ResourceTable saved_;
};

}  // namespace

TEST_F(Resources, FindByNumberNameAndHashString) {
  HINSTANCE self = plat::program_instance();
  HRSRC wave = FindResource(self, MAKEINTRESOURCE(100), RT_RCDATA);
  ASSERT_NE(wave, nullptr);
  // "#100" as a name equals number 100 and "#10" as a type matches RT_RCDATA; a null instance
  // means the program.
  EXPECT_EQ(FindResource(self, "#100", RT_RCDATA), wave);
  EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(100), "#10"), wave);
  EXPECT_EQ(SizeofResource(self, wave), sizeof kWave);

  HRSRC bitmap = FindResource(self, MAKEINTRESOURCE(100), RT_BITMAP);
  ASSERT_NE(bitmap, nullptr) << "the same number under another type";
  EXPECT_NE(bitmap, wave);
  // The size comes from the row's length, 2, not from the 3 bytes of kDialog.
  EXPECT_EQ(SizeofResource(self, bitmap), 2u);

  HRSRC dialog = FindResource(self, "EDITIMAGEPROC", RT_DIALOG);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(FindResource(self, "editimageproc", RT_DIALOG), dialog);

  struct Miss {
    HINSTANCE inst;
    LPCSTR name, type;
  } misses[] = {
      {self, MAKEINTRESOURCE(101), RT_RCDATA}, {self, "EditImageProc", RT_RCDATA},
      {self, "EditImage", RT_DIALOG},          {self, "#", RT_RCDATA},
      {self, "#10x", RT_RCDATA},                {self, MAKEINTRESOURCE(100), "RCDATA"},
      {self, nullptr, RT_RCDATA},               {reinterpret_cast<HINSTANCE>(uintptr_t{0x50005}), "#100", RT_RCDATA},
  };
  // Misses cover a wrong number, a name under another type, a name prefix, "#" with no digits or
  // with trailing text, a type spelt as a plain name, a null name and an unknown instance.
  for (const Miss &m : misses) EXPECT_EQ(FindResource(m.inst, m.name, m.type), nullptr);
}

TEST_F(Resources, LoadLockFree) {
  HINSTANCE self = plat::program_instance();
  HRSRC wave = FindResource(self, MAKEINTRESOURCE(100), RT_RCDATA);
  HGLOBAL a = LoadResource(self, wave);
  HGLOBAL b = LoadResource(self, wave);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Each LoadResource makes its own global block and resource record, so two loads of one resource
  // count twice.
  EXPECT_EQ(plat::live_count(plat::Kind::GlobalBlock), 2u);
  EXPECT_EQ(plat::live_count(plat::Kind::Resource), 2u);
  const void *p = LockResource(a);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::memcmp(p, kWave, sizeof kWave), 0);
  EXPECT_EQ(GlobalSize(a), sizeof kWave);
  GlobalUnlock(a);
  // FreeResource returns FALSE on success and TRUE for a handle it refuses.
  EXPECT_FALSE(FreeResource(a)) << "FALSE means freed";
  EXPECT_TRUE(FreeResource(a)) << "a stale handle is refused";
  EXPECT_FALSE(FreeResource(b));
  EXPECT_EQ(plat::live_count(plat::Kind::Resource), 0u);

  HGLOBAL empty = LoadResource(self, FindResource(self, "empty", RT_RCDATA));
  ASSERT_NE(empty, nullptr);
  EXPECT_NE(LockResource(empty), nullptr) << "an empty resource still has an address";
  GlobalUnlock(empty);
  EXPECT_FALSE(FreeResource(empty));

  EXPECT_EQ(LoadResource(self, reinterpret_cast<HRSRC>(uintptr_t{99})), nullptr);
  EXPECT_EQ(LoadResource(self, nullptr), nullptr);
  EXPECT_EQ(SizeofResource(self, reinterpret_cast<HRSRC>(uintptr_t{99})), 0u);
  // The first GlobalAlloc is made to fail, so the load returns null.
  plat::test::fail_nth(plat::Call::GlobalAlloc, 1);
  EXPECT_EQ(LoadResource(self, wave), nullptr) << "a load fails like any allocation";
}
