// Copies between DCs: BitBlt with its raster operations, overlapping copies,
// clipping to source and destination, the window origin, and StretchBlt.
#include <gtest/gtest.h>

#include "tests/gdi/gdi_fixture.h"

using namespace gditest;

class Blit : public DepthTest {};
INSTANTIATE_TEST_SUITE_P(AllDepths, Blit, ::testing::Values(24, 8, 4), depth_name);

// The effects' copy idiom: a bitmap drawn in a memory DC lands on the window.
TEST_P(Blit, MemoryBitmapCopiesToTheWindow) {
  MemoryBitmap mem(dc_, 4, 3);
  ASSERT_TRUE(mem.ok());
  SetPixel(mem.dc(), 0, 0, RGB(255, 0, 0));
  SetPixel(mem.dc(), 3, 2, RGB(255, 255, 255));
  EXPECT_TRUE(BitBlt(dc_, 5, 6, 4, 3, mem.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(at(5, 6), RGB(255, 0, 0));
  EXPECT_EQ(at(8, 8), RGB(255, 255, 255));
  EXPECT_EQ(at(6, 7), RGB(0, 0, 0));
}
