// Pictures made to get past the size limits: a TIFF naming its size twice or in
// a form the check does not read, and files far too small for the picture they
// claim (TIFF strips, PNG data, JPEG scans). Each is refused before any block is
// allocated, with the process's peak memory unchanged, while honest pictures of
// the same build still read.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/registry.h"
#include "tests/formats/library_fixture.h"
#include "tests/formats/tiff_writer.h"
#include "tests/support/support.h"

namespace {

using fmttest::grey_tiff;
using fmttest::kData;
using fmttest::Library;
using fmttest::put32be;
using fmttest::tiff;

// flat.jpg made to claim 10950 x 10950 (just under the pixel limit) with its few
// hundred bytes of scan.
std::string jpeg_claiming(uint32_t side) {
  std::string j = fmttest::good_bytes("flat.jpg");
  size_t sof = j.find("\xff\xc0");
  j[sof + 5] = static_cast<char>(side >> 8);
  j[sof + 6] = static_cast<char>(side);
  j[sof + 7] = static_cast<char>(side >> 8);
  j[sof + 8] = static_cast<char>(side);
  return j;
}

// rgb.png made to claim `w` x `h`, its header's checksum made right again.
std::string png_claiming(uint32_t w, uint32_t h) {
  std::string p = fmttest::good_bytes("rgb.png");
  put32be(p, 16, w);
  put32be(p, 20, h);
  put32be(p, 29, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef *>(p.data() + 12), 17)));
  return p;
}

struct Case {
  const char *name;  // the file's name, whose extension picks the library
  std::string bytes;
};

TEST(HostilePictures, HonestPicturesOfTheSameBuildRead) {
  const Case cases[] = {
      {"grey.tif", grey_tiff()},
      {"no_counts.tif", grey_tiff({}, 279)},  // old writers leave out the byte counts
      {"packbits.tif", grey_tiff({}, 0, 8, 4, 32773, std::string("\xe1\x80\xe1\x80", 4))},
      {"jpeg.jpg", jpeg_claiming(16)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = mirotest::windows_dir() + "/" + c.name;
    mirotest::write_file(path, c.bytes);
    Library lib(std::string(c.name).substr(std::string(c.name).size() - 3) == "tif" ? "TIF" : "JPG");
    HGLOBAL mem = lib.read(path);
    EXPECT_NE(mem, nullptr);
    if (mem) GlobalFree(mem);
  }
}

TEST(HostilePictures, AreRefusedBeforeAnyAllocation) {
  const std::string tiny_data(400, '\x55');
  const Case cases[] = {
      // The size named twice, the huge one first or last; width likewise.
      {"height_twice.tif", grey_tiff({{257, 4, 1, 20000}})},
      {"height_twice_huge_first.tif", tiff({{256, 3, 1, 8}, {257, 4, 1, 20000}, {257, 3, 1, 4}, {258, 3, 1, 8},
                                             {262, 3, 1, 1}, {273, 4, 1, kData}, {277, 3, 1, 1},
                                             {279, 4, 1, 32}},
                                            std::string(32, '\x80'))},
      {"width_twice.tif", grey_tiff({{256, 4, 1, 20000}})},
      {"strips_twice.tif", grey_tiff({{273, 4, 1, 0}})},
      // A size in a form the check does not take: two values, a RATIONAL.
      {"width_of_two_values.tif", grey_tiff({{256, 3, 2, 8 | (20000u << 16)}}, 256)},
      {"width_rational.tif", tiff({{256, 5, 1, 0}, {257, 3, 1, 4}, {273, 4, 1, kData}, {279, 4, 1, 32}},
                                  std::string(32, '\x80'))},
      // Far too little data for the picture claimed, by coding.
      {"uncompressed_short.tif", grey_tiff({}, 0, 10000, 10000, 1, tiny_data)},
      {"packbits_short.tif", grey_tiff({}, 0, 10000, 10000, 32773, tiny_data)},
      {"lzw_short.tif", grey_tiff({}, 0, 10000, 10000, 5, tiny_data)},
      {"deflate_short.tif", grey_tiff({}, 0, 10000, 10000, 8, tiny_data)},
      {"strip_past_end.tif", grey_tiff({{279, 4, 1, 1 << 20}}, 279)},
      {"short_scan.jpg", jpeg_claiming(10950)},
      {"short_data.png", png_claiming(10000, 10000)},
  };
  rusage before;
  getrusage(RUSAGE_SELF, &before);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = c.name;
    std::string path = mirotest::windows_dir() + "/" + name;
    mirotest::write_file(path, c.bytes);
    std::string ext = name.substr(name.size() - 3);
    Library lib(ext == "tif" ? "TIF" : ext == "jpg" ? "JPG" : "PNG");
    EXPECT_EQ(lib.read(path), nullptr);
    EXPECT_EQ(lib.read_part(path, 100, 100), nullptr);
  }
  rusage after;
  getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "peak memory grew by "
                                                             << after.ru_maxrss - before.ru_maxrss << " KiB";
  EXPECT_EQ(plat::test::calls_made(plat::Call::GlobalAlloc), 0);
}

// A FIFO, a device, and a file larger than any picture (sparse, so nothing is
// written) are refused at once: nothing blocks, nothing is read or allocated.
TEST(HostilePictures, FilesThatAreNoPictureHoldNothing) {
  const std::string dir = mirotest::windows_dir();
  ASSERT_EQ(mkfifo((dir + "/fifo.png").c_str(), 0600), 0);
  const std::string huge = dir + "/huge.png";
  int fd = open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, (1LL << 30) + 1), 0);
  close(fd);
  Library lib("PNG");
  for (const std::string &path : {dir + "/fifo.png", std::string("/dev/zero"), huge}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(lib.read(path), nullptr);
    EXPECT_EQ(lib.read_part(path, 10, 10), nullptr);
  }
  EXPECT_EQ(plat::test::calls_made(plat::Call::GlobalAlloc), 0);
}

}  // namespace
