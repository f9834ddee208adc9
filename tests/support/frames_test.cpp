// The whole-frame comparison the pixel tests use: a difference is named by its
// first wrong pixel and shown in three images.
#include "tests/support/frames.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

COLORREF checker(int x, int y) { return (x + y) % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0); }

}  // namespace

TEST(FrameCompare, AFailureNamesTheFirstWrongPixelAndWritesThreeImages) {
  namespace fs = std::filesystem;
  const mirotest::Frame expected = mirotest::make_frame(8, 8, checker);
  EXPECT_TRUE(mirotest::SameFrame(expected, mirotest::make_frame(8, 8, checker)));

  mirotest::Frame actual = expected;
  actual.pixels[3 * 8 + 5] = RGB(255, 0, 0);
  actual.pixels[6 * 8 + 1] = RGB(0, 255, 0);
  const std::string base =
      mirotest::failed_frames_dir() + "/FrameCompare.AFailureNamesTheFirstWrongPixelAndWritesThreeImages";
  for (const char *kind : {".actual.png", ".expected.png", ".difference.png"}) fs::remove(base + kind);
  ::testing::AssertionResult r = mirotest::SameFrame(actual, expected);
  ASSERT_FALSE(r);
  EXPECT_NE(std::string(r.message())
                .find("2 of 64 pixels differ; the first at (5, 3): RGB(255, 0, 0), expected RGB(0, 0, 0)"),
            std::string::npos)
      << r.message();
  for (const char *kind : {".actual.png", ".expected.png", ".difference.png"})
    EXPECT_TRUE(fs::is_regular_file(base + kind)) << base + kind;

  ::testing::AssertionResult sized = mirotest::SameFrame(mirotest::make_frame(4, 8, checker), expected);
  ASSERT_FALSE(sized);
  EXPECT_NE(std::string(sized.message()).find("the frame is 4x8, expected 8x8"), std::string::npos)
      << sized.message();
  // The images of this deliberate failure are not left for anyone to look at.
  for (const std::string &name : {base, base + ".2"})
    for (const char *kind : {".actual.png", ".expected.png", ".difference.png"}) fs::remove(name + kind);
}
