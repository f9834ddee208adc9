// FitImages in MIROVANE.INI: read like the other switches, and written after them
// only while it is on, so that a file of someone who never turned it on keeps its
// six settings lines.
#include <gtest/gtest.h>

#include <string>

#include "config/configfile.h"
#include "platform/kernel/kernel.h"
#include "show/imagelist.h"
#include "tests/support/support.h"

namespace {

std::string SavedAfterLoading(const std::string &text) {
  const std::string ini = mirotest::windows_dir() + "/MIROVANE.INI";
  mirotest::write_file(ini, text);
  FitImages = 0;
  LoadConfig();
  SaveConfig();
  if (BlockHandle) GlobalFree(BlockHandle);
  BlockHandle = 0;
  imageindex = 0;
  std::string saved = mirotest::read_file(ini);
  return saved.substr(saved.find("[Mirovane]"));
}

TEST(FitImagesSetting, WrittenOnlyWhileOn) {
  EXPECT_EQ(SavedAfterLoading("[Mirovane]\r\nFitImages = 1\r\n"),
            "[Mirovane]\r\nLastOpenPath = \r\nDefaultEffect = 10\r\nDefaultDuration = 10\r\nDefaultFirst = 0\r\n"
            "DefaultSound = 1\r\nLibraryPath = \r\nFitImages = 1\r\n");
  EXPECT_EQ(FitImages, 1);
  EXPECT_EQ(SavedAfterLoading("[Mirovane]\r\nFitImages=0\r\n"),
            "[Mirovane]\r\nLastOpenPath = \r\nDefaultEffect = 10\r\nDefaultDuration = 10\r\nDefaultFirst = 0\r\n"
            "DefaultSound = 1\r\nLibraryPath = \r\n");
  EXPECT_EQ(FitImages, 0);
  FitImages = 0;
}

}  // namespace
