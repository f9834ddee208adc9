// Splitting and joining paths with either separator.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "show/paths.h"

// One case: a path and the four parts fnsplitEx should give for it.
struct Split {
  std::string path, drive, dir, name, ext;
};

TEST(Fnsplit, SplitsWithBothSeparators) {
  // The directory ends at the last separator of either kind, even a mixed one. The extension
  // begins at the last dot of the name and keeps four characters with its dot, so ".JPEG" gives
  // ".JPE". A dot in a directory or in ".." is no extension, and leading spaces are dropped.
  const Split cases[] = {
      {"c:\\pictures\\boat.gif", "c:", "\\pictures\\", "boat", ".gif"},
      {"/home/ann/Pictures/Boat Trip.JPEG", "", "/home/ann/Pictures/", "Boat Trip", ".JPE"},
      {"  /srv/a.b/photo", "", "/srv/a.b/", "photo", ""},
      {"relative/dir\\mixed.png", "", "relative/dir\\", "mixed", ".png"},
      {"d:name.tga", "d:", "", "name", ".tga"},
      {"/tmp/archive.tar.gz", "", "/tmp/", "archive.tar", ".gz"},
      {"noext", "", "", "noext", ""},
      {"/tmp/..", "", "/tmp/", "..", ""},
      {"", "", "", "", ""},
  };
  for (const Split &c : cases) {
    // fnsplitEx gets no buffer sizes, so each buffer is sized by the header's MAX constant.
    char drive[MAXDRIVE], dir[MAXDIR], name[MAXFILE], ext[MAXEXT];
    fnsplitEx(c.path.c_str(), drive, dir, name, ext);
    EXPECT_EQ(drive, c.drive) << c.path;
    EXPECT_EQ(dir, c.dir) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
    EXPECT_EQ(ext, c.ext) << c.path;
  }
}

// A 150-character directory and a 90-character name come back whole. A null drive or extension
// pointer means that part is not wanted.
TEST(Fnsplit, LongNamesAreKeptAndNullPartsAllowed) {
  std::string dir = "/" + std::string(150, 'd') + "/";
  std::string name(90, 'n');
  std::string path = dir + name + ".png";
  char d[MAXDIR], n[MAXFILE];
  fnsplitEx(path.c_str(), nullptr, d, n, nullptr);
  EXPECT_EQ(d, dir);
  EXPECT_EQ(n, name);
  EXPECT_TRUE(UseLongFileNames());
}

// fnmergeEx adds a colon after a bare drive letter, a separator after a directory without one and
// a dot before an extension without one; null or empty parts are left out.
TEST(Fnmerge, JoinsPartsAddingSeparatorAndDot) {
  char path[MAXPATH];
  fnmergeEx(path, "c:", "\\pictures", "boat", "gif");
  EXPECT_STREQ(path, "c:\\pictures\\boat.gif");
  fnmergeEx(path, nullptr, "/home/ann/Pictures", "tree", ".bmp");
  EXPECT_STREQ(path, "/home/ann/Pictures/tree.bmp");
  fnmergeEx(path, "", "/srv/", nullptr, nullptr);
  EXPECT_STREQ(path, "/srv/");
  fnmergeEx(path, "d", nullptr, "x", "");
  EXPECT_STREQ(path, "d:x");

  // Splitting and then merging with an empty name and extension gives the directory alone.
  char drive[MAXDRIVE], dir[MAXDIR], name[MAXFILE], ext[MAXEXT];
  fnsplitEx("/home/ann/last.png", drive, dir, name, ext);
  fnmergeEx(path, drive, dir, "", "");
  EXPECT_STREQ(path, "/home/ann/") << "the directory of the last picture, as remembered";
}

TEST(Fnmerge, ADirectoryGoesOnWithItsOwnSeparator) {
  // Backslashes only keep them; anything else, a directory written without any
  // separator included, goes on with "/", which this platform opens.
  const struct {
    const char *dir;
    char separator;  // what SeparatorAfter gives; 0: none needed
    const char *joined;
  } cases[] = {
      {"\\pictures", '\\', "\\pictures\\boat.gif"},
      {"c:\\a\\b\\", 0, "c:\\a\\b\\boat.gif"},
      {"/home/ann", '/', "/home/ann/boat.gif"},
      {"/srv/", 0, "/srv/boat.gif"},
      {"a\\mixed/dir", '/', "a\\mixed/dir/boat.gif"},
      {"pictures", '/', "pictures/boat.gif"},
      {".", '/', "./boat.gif"},
      {"", 0, "boat.gif"},
  };
  for (const auto &c : cases) {
    char path[MAXPATH];
    fnmergeEx(path, nullptr, c.dir, "boat", ".gif");
    EXPECT_STREQ(path, c.joined) << c.dir;
    EXPECT_EQ(SeparatorAfter(c.dir), c.separator) << c.dir;
  }
  EXPECT_TRUE(IsPathSeparator('/'));
  EXPECT_TRUE(IsPathSeparator('\\'));
  EXPECT_FALSE(IsPathSeparator(':'));
}

// A 400-character directory and name are cut to MAXPATH - 1 characters plus the terminator. The
// '#' still at path[MAXPATH] shows that nothing was written in the eight spare marker bytes.
TEST(Fnmerge, NeverWritesPastAPathBuffer) {
  std::string huge(400, 'x');
  char path[MAXPATH + 8];
  std::memset(path, '#', sizeof(path));
  fnmergeEx(path, nullptr, huge.c_str(), huge.c_str(), "png");
  EXPECT_EQ(std::strlen(path), static_cast<size_t>(MAXPATH - 1));
  EXPECT_EQ(path[MAXPATH], '#');
}
