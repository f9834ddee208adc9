// The picture list store: order, the zero spare entry, limits and refused resizes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/registry.h"
#include "platform/kernel/kernel.h"
#include "show/imagelist.h"

namespace {

// Zeroes the whole IMAGE first, so every byte except the name and the effect is zero and entries
// can be compared byte for byte; the name must fit fileName, since strcpy is given no size.
IMAGE Entry(const char *name, uint16_t effect = 0) {
  IMAGE image;
  std::memset(&image, 0, sizeof(image));
  std::strcpy(image.fileName, name);
  image.effectIndex = effect;
  return image;
}

class ImageList : public testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  // Frees the block and zeroes the count and the current position. It runs before and after each
  // test, so every test starts from an empty list and leaves no global block for the leak check in
  // main to find.
  static void Reset() {
    if (BlockHandle) GlobalFree(BlockHandle);
    BlockHandle = 0;
    imageindex = 0;
    currentimage = 0;
  }

  // The names in list order, after checking that the spare entry is all zero.
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (uint16_t i = 0; i < imageindex; ++i) {
      IMAGE image;
      EXPECT_TRUE(GetImageBlock(&image, i));
      names.push_back(image.fileName);
    }
    // The spare entry sits at index imageindex, one past the last name, and must read back as all
    // zero. The block holds exactly that many entries plus the spare: with three names it is 4 *
    // sizeof(IMAGE).
    if (BlockHandle) {
      IMAGE spare, zero;
      std::memset(&zero, 0, sizeof(zero));
      EXPECT_TRUE(GetImageBlock(&spare, imageindex));
      EXPECT_EQ(std::memcmp(&spare, &zero, sizeof(IMAGE)), 0) << "spare entry is not zero";
      EXPECT_EQ(GlobalSize(BlockHandle), (imageindex + 1u) * sizeof(IMAGE));
    }
    return names;
  }
};

using V = std::vector<std::string>;

}  // namespace

// Position 0 on an empty list, -1, and a position equal to the count each put the entry at the
// end.
TEST_F(ImageList, InsertAtMinusOneZeroOrCountAllAppend) {
  IMAGE a = Entry("a"), b = Entry("b"), c = Entry("c");
  ASSERT_TRUE(InsertImageBlock(&a, 0));
  EXPECT_EQ(Names(), V({"a"}));
  ASSERT_TRUE(InsertImageBlock(&b, -1));
  // imageindex is 2 here, so position 2 is just past "b" and c goes last.
  ASSERT_TRUE(InsertImageBlock(&c, (int16_t)imageindex));
  EXPECT_EQ(Names(), V({"a", "b", "c"}));
  // With the block freed, -1 is tried again with no block at all.
  Reset();
  ASSERT_TRUE(InsertImageBlock(&a, -1));
  EXPECT_EQ(Names(), V({"a"}));
}

// Inserting at 0 moves "A" and "B" up one place. Each delete at 1 closes the gap: the first leaves
// {new, B}, and the second removes "B".
TEST_F(ImageList, InsertAndDeleteKeepOrderAndZeroSpare) {
  IMAGE a = Entry("A"), b = Entry("B"), n = Entry("new");
  InsertImageBlock(&a, -1);
  InsertImageBlock(&b, -1);
  ASSERT_TRUE(InsertImageBlock(&n, 0));
  EXPECT_EQ(Names(), V({"new", "A", "B"}));
  ASSERT_TRUE(DeleteImageBlock(1));
  EXPECT_EQ(Names(), V({"new", "B"}));
  ASSERT_TRUE(DeleteImageBlock(1));
  ASSERT_TRUE(DeleteImageBlock(0));
  EXPECT_EQ(imageindex, 0);
  // Deleting the last entry shrinks the block to the spare alone rather than freeing it, so Names
  // still checks the spare and a one-entry size.
  EXPECT_NE(BlockHandle, nullptr) << "the block with its spare stays";
  EXPECT_EQ(Names(), V{});
  EXPECT_FALSE(DeleteImageBlock(0)) << "deleting from an empty list";
}

// With two entries, index 2 is the spare: GetImageBlock may read it, but PutImageBlock and
// DeleteImageBlock refuse it. Index 3 lies past the block, and insert position 5 lies past the
// count of 2.
TEST_F(ImageList, GetPutAndCurrentEntry) {
  IMAGE image;
  EXPECT_FALSE(GetImageBlock(&image, 0)) << "no block";
  EXPECT_FALSE(GetCurrentImage(&image));
  IMAGE a = Entry("a", 3), b = Entry("b", 4);
  InsertImageBlock(&a, -1);
  InsertImageBlock(&b, -1);
  IMAGE c = Entry("c", 16);
  ASSERT_TRUE(PutImageBlock(&c, 1));
  // Set directly, as the show sets it, so that GetCurrentImage reads entry 1.
  currentimage = 1;
  ASSERT_TRUE(GetCurrentImage(&image));
  EXPECT_STREQ(image.fileName, "c");
  EXPECT_EQ(image.effectIndex, 16);
  EXPECT_FALSE(PutImageBlock(&c, 2)) << "the spare entry is not writable";
  EXPECT_FALSE(GetImageBlock(&image, 3)) << "nothing past the block is read";
  EXPECT_FALSE(InsertImageBlock(&c, 5)) << "a position past the end";
  EXPECT_FALSE(DeleteImageBlock(2));
  EXPECT_EQ(Names(), V({"a", "c"}));
}

// fail_nth makes the next call of the named platform function fail. After each refused resize or
// lock, the list, its zero spare and the block size must be as they were.
TEST_F(ImageList, RefusedResizeOrLockLeavesTheListAsItWas) {
  IMAGE a = Entry("a"), b = Entry("b"), c = Entry("c");
  InsertImageBlock(&a, -1);
  InsertImageBlock(&b, -1);
  plat::test::fail_nth(plat::Call::GlobalReAlloc, 1);
  EXPECT_FALSE(InsertImageBlock(&c, 0));
  EXPECT_EQ(Names(), V({"a", "b"}));
  plat::test::fail_nth(plat::Call::GlobalReAlloc, 1);
  EXPECT_FALSE(DeleteImageBlock(0));
  EXPECT_EQ(Names(), V({"a", "b"}));
  plat::test::fail_nth(plat::Call::GlobalLock, 1);
  EXPECT_FALSE(InsertImageBlock(&c, 1)) << "a lock failure is not a success";
  EXPECT_EQ(Names(), V({"a", "b"}));
  plat::test::fail_nth(plat::Call::GlobalLock, 1);
  EXPECT_FALSE(DeleteImageBlock(1));
  EXPECT_EQ(Names(), V({"a", "b"}));
  plat::test::fail_nth(plat::Call::GlobalLock, 1);
  IMAGE image;
  EXPECT_FALSE(GetImageBlock(&image, 0));
}

// When the first GlobalAlloc fails, no handle may be kept and the count stays at 0.
TEST_F(ImageList, FirstAllocationFailingLeavesTheListEmpty) {
  IMAGE a = Entry("a");
  plat::test::fail_nth(plat::Call::GlobalAlloc, 1);
  EXPECT_FALSE(InsertImageBlock(&a, -1));
  EXPECT_EQ(BlockHandle, nullptr);
  EXPECT_EQ(imageindex, 0);
}

// The full list is allocated zero-filled, which makes the spare zero without writing it. While
// full, inserting at -1 or at 0 fails and the count stays. Deleting the last entry frees one
// place, and -1 then writes the new entry at index MAXIMAGES - 1.
TEST_F(ImageList, HoldsAtMost32767Entries) {
  // A full list laid out directly: 32,767 entries and the spare.
  BlockHandle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (MAXIMAGES + 1u) * sizeof(IMAGE));
  ASSERT_NE(BlockHandle, nullptr);
  imageindex = MAXIMAGES;
  IMAGE *list = static_cast<IMAGE *>(GlobalLock(BlockHandle));
  for (int i = 0; i < MAXIMAGES; ++i) std::strcpy(list[i].fileName, "x");
  GlobalUnlock(BlockHandle);

  IMAGE b = Entry("one too many");
  EXPECT_FALSE(InsertImageBlock(&b, -1));
  EXPECT_FALSE(InsertImageBlock(&b, 0));
  EXPECT_EQ(imageindex, MAXIMAGES);
  ASSERT_TRUE(DeleteImageBlock(MAXIMAGES - 1));
  EXPECT_EQ(imageindex, MAXIMAGES - 1);
  ASSERT_TRUE(InsertImageBlock(&b, -1));
  IMAGE last;
  ASSERT_TRUE(GetImageBlock(&last, MAXIMAGES - 1));
  EXPECT_STREQ(last.fileName, "one too many");
  EXPECT_EQ(Names().size(), static_cast<size_t>(MAXIMAGES));
}
