// The graphic format libraries, opened as shared objects the way the program opens
// them: their names and export, every picture of tests/data/formats/good against
// the DIB worked out for it, and every damaged file giving 0, silently, without a
// global block.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/core/registry.h"
#include "platform/gdi/dibtypes.h"
#include "platform/kernel/kernel.h"
#include "tests/formats/library_fixture.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;

namespace {

using fmttest::Library;
typedef HGLOBAL (*ReadGraphicFile)(LPSTR);

const char *const kLibraries[] = {"BMP", "GIF", "PCX", "PNG", "JPG", "JPE", "TIF", "TGA", "WEB"};

std::string data_dir(const char *sub) { return std::string(MIROVANE_SOURCE_DIR) + "/tests/data/formats/" + sub; }

// The library the program would ask for: the extension's first three letters.
std::string library_for(const std::string &file) {
  std::string ext = fs::path(file).extension().string().substr(1, 3);
  std::transform(ext.begin(), ext.end(), ext.begin(), ::toupper);
  return ext;
}

std::vector<std::string> pictures(const char *sub) {
  std::vector<std::string> out;
  for (const auto &e : fs::directory_iterator(data_dir(sub))) {
    if (e.path().extension() != ".dib") out.push_back(e.path().filename().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string dib_bytes(HGLOBAL mem) {
  auto *p = static_cast<const char *>(GlobalLock(mem));
  std::string bytes(p, GlobalSize(mem));
  GlobalUnlock(mem);
  return bytes;
}

// Lossy pictures may differ from their source by this much in any channel, and
// five-bit channels by the rounding of their widening.
const std::map<std::string, int> kTolerance = {
    {"flat.jpg", 6}, {"flat_progressive.jpg", 6}, {"flat.webp", 12}, {"rgb555.bmp", 1}};

// Compares a DIB with the expected one: header and table exactly, pixel bytes
// within `tolerance`; names the first difference.
::testing::AssertionResult same_dib(const std::string &actual, const std::string &expected, int tolerance) {
  if (actual.size() < sizeof(BITMAPINFOHEADER) || actual.size() != expected.size()) {
    return ::testing::AssertionFailure() << "size " << actual.size() << ", expected " << expected.size();
  }
  BITMAPINFOHEADER h;
  std::memcpy(&h, expected.data(), sizeof h);
  size_t bits_at = h.biSize + 4 * h.biClrUsed;
  size_t stride = (h.biWidth * h.biBitCount + 31) / 32 * 4;
  for (size_t i = 0; i < actual.size(); ++i) {
    int diff = std::abs(static_cast<unsigned char>(actual[i]) - static_cast<unsigned char>(expected[i]));
    if (diff == 0 || (i >= bits_at && diff <= tolerance)) continue;
    auto fail = ::testing::AssertionFailure();
    fail << "byte " << i << " is " << int(static_cast<unsigned char>(actual[i])) << ", expected "
         << int(static_cast<unsigned char>(expected[i]));
    if (i < sizeof h) return fail << " (header)";
    if (i < bits_at) return fail << " (table entry " << (i - h.biSize) / 4 << ")";
    return fail << " (DIB row " << (i - bits_at) / stride << " from the bottom, byte " << (i - bits_at) % stride
                << ")";
  }
  return ::testing::AssertionSuccess();
}

TEST(FormatLibraries, EveryLibraryLiesBesideTheProgramAndExportsTheEntry) {
  for (const char *ext : kLibraries) {
    std::string name = std::string(ext) + "LIB16.DLL";
    EXPECT_TRUE(fs::is_regular_file(std::string(MIROVANE_BINARY_DIR) + "/" + name)) << name;
    EXPECT_TRUE(Library(ext).ok()) << name << ": " << dlerror();
  }
}

TEST(FormatLibraries, EveryGoodPictureBecomesItsDib) {
  std::vector<std::string> files = pictures("good");
  ASSERT_GT(files.size(), 30u);
  for (const std::string &file : files) {
    SCOPED_TRACE(file);
    Library lib(library_for(file));
    ASSERT_TRUE(lib.ok());
    HGLOBAL mem = lib.read(data_dir("good/") + file);
    ASSERT_NE(mem, nullptr);
    auto tolerance = kTolerance.find(file);
    EXPECT_TRUE(same_dib(dib_bytes(mem), mirotest::read_file(data_dir("good/") + file + ".dib"),
                         tolerance == kTolerance.end() ? 0 : tolerance->second));
    EXPECT_EQ(GlobalFree(mem), nullptr);
  }
}

// A file is read by its magic whatever library it is handed to, so a PNG named
// .GIF still shows; files without a magic (TGA, PCX) only by their own library.
TEST(FormatLibraries, MagicDecidesTheFormatWhicheverLibraryReads) {
  for (const char *ext : kLibraries) {
    Library lib(ext);
    ASSERT_TRUE(lib.ok());
    for (const std::string &file : pictures("good")) {
      SCOPED_TRACE(std::string(ext) + " reading " + file);
      HGLOBAL mem = lib.read(data_dir("good/") + file);
      std::string own = library_for(file);
      if (own == "TGA" || own == "PCX") {
        EXPECT_EQ(mem != nullptr, own == ext);
      } else {
        EXPECT_NE(mem, nullptr);
      }
      if (mem) GlobalFree(mem);
    }
  }
}

TEST(FormatLibraries, DamagedFilesGiveZeroSilentlyAndAllocateNothing) {
  std::vector<std::string> files = pictures("damaged");
  ASSERT_GT(files.size(), 100u);
  std::string dir = mirotest::windows_dir();
  std::vector<std::string> paths = {dir, dir + "/missing.png", dir + "/", ""};
  for (const std::string &f : files) paths.push_back(data_dir("damaged/") + f);
  for (const char *ext : kLibraries) {
    Library lib(ext);
    ASSERT_TRUE(lib.ok());
    testing::internal::CaptureStderr();
    for (const std::string &path : paths) {
      HGLOBAL mem = lib.read(path);
      EXPECT_EQ(mem, nullptr) << ext << "LIB16.DLL gave a picture for " << path;
      if (mem) GlobalFree(mem);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << ext << "LIB16.DLL";
  }
  EXPECT_EQ(plat::test::calls_made(plat::Call::GlobalAlloc), 0);
}

// Whatever a library makes of a damaged file, it is 0 or a DIB that keeps the
// contract: 40-byte header, 1, 4, 8 or 24 bits, the full table, rows padded to
// four bytes, the block exactly that long.
::testing::AssertionResult keeps_contract(HGLOBAL mem) {
  std::string d = dib_bytes(mem);
  BITMAPINFOHEADER h;
  if (d.size() < sizeof h) return ::testing::AssertionFailure() << "block of " << d.size() << " bytes";
  std::memcpy(&h, d.data(), sizeof h);
  uint32_t entries = h.biBitCount <= 8 ? 1u << h.biBitCount : 0;
  uint64_t stride = (static_cast<uint64_t>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
  bool ok = h.biSize == 40 && h.biPlanes == 1 && h.biCompression == BI_RGB && h.biWidth > 0 && h.biHeight > 0 &&
            h.biWidth <= 65535 && h.biHeight <= 65535 &&
            (h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8 || h.biBitCount == 24) &&
            h.biClrUsed == entries && d.size() == 40 + 4 * entries + stride * h.biHeight;
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << h.biWidth << " x " << h.biHeight << " at " << h.biBitCount << " bits, "
                                       << h.biClrUsed << " colours, " << d.size() << " bytes";
}

// Copies of the good pictures with a few bytes changed or the end cut off, the
// same every run: no crash, no hang, no leak, no message.
TEST(FormatLibraries, RandomlyDamagedCopiesNeverBreakTheContract) {
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFFFF;
  };
  testing::internal::CaptureStderr();
  for (const std::string &file : pictures("good")) {
    std::string good = mirotest::read_file(data_dir("good/") + file);
    Library lib(library_for(file));
    ASSERT_TRUE(lib.ok());
    std::string path = mirotest::windows_dir() + "/case" + fs::path(file).extension().string();
    for (int i = 0; i < 40; ++i) {
      std::string bad = good;
      for (int k = next() % 4; k >= 0; --k) {
        size_t at = next() % 2 ? next() % std::min<size_t>(bad.size(), 64) : next() % bad.size();
        bad[at] = static_cast<char>(next() % 3 == 0 ? 0xFF : next() % 3 == 0 ? 0 : next());
      }
      if (next() % 8 == 0) bad.resize(next() % bad.size());
      mirotest::write_file(path, bad);
      HGLOBAL mem = lib.read(path);
      if (mem) {
        EXPECT_TRUE(keeps_contract(mem)) << file << " case " << i;
        GlobalFree(mem);
      }
    }
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(FormatLibraries, NullPathGivesZero) {
  Library lib("PNG");
  EXPECT_EQ(lib.read(static_cast<LPSTR>(nullptr)), nullptr);
  EXPECT_EQ(reinterpret_cast<ReadGraphicFile>(dlsym(RTLD_DEFAULT, "LIBRReadGraphicFile")), nullptr)
      << "the entry is local to each library";
}

// Sizes past the limits are refused from the header: the decoder never runs, so
// the process never touches the hundreds of megabytes such a picture would need.
TEST(FormatLibraries, OversizedHeadersAreRefusedBeforeDecoding) {
  rusage before;
  getrusage(RUSAGE_SELF, &before);
  for (const std::string &file : pictures("damaged")) {
    if (file.rfind("huge_", 0) != 0) continue;
    SCOPED_TRACE(file);
    Library lib(library_for(file));
    EXPECT_EQ(lib.read(data_dir("damaged/") + file), nullptr);
  }
  rusage after;
  getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "peak memory grew by " << after.ru_maxrss -
                                                                     before.ru_maxrss << " KiB";
  EXPECT_EQ(plat::test::calls_made(plat::Call::GlobalAlloc), 0);
}

TEST(FormatLibraries, FailedAllocationOrLockGivesZeroAndLeavesNothing) {
  Library lib("BMP");
  std::string file = data_dir("good/rgb.bmp");
  plat::test::fail_nth(plat::Call::GlobalAlloc, 1);
  EXPECT_EQ(lib.read(file), nullptr);
  plat::test::fail_nth(plat::Call::GlobalLock, 1);
  EXPECT_EQ(lib.read(file), nullptr);
  HGLOBAL mem = lib.read(file);
  EXPECT_NE(mem, nullptr) << "the library recovers once memory is there";
  GlobalFree(mem);
}

// The program's way: a bare name found beside the executable whatever its case,
// the entry called, the library freed at once; the block outlives the library.
TEST(FormatLibraries, LoadedByTheLayerTheBlockOutlivesTheLibrary) {
  HINSTANCE lib = LoadLibrary("gifLib16.dll");
  ASSERT_GE(reinterpret_cast<uintptr_t>(lib), 32u);
  auto read = reinterpret_cast<ReadGraphicFile>(GetProcAddress(lib, "LIBRReadGraphicFile"));
  ASSERT_NE(read, nullptr);
  std::string path = data_dir("good/two.gif");
  HGLOBAL mem = read(path.data());
  FreeLibrary(lib);
  ASSERT_NE(mem, nullptr);
  EXPECT_TRUE(same_dib(dib_bytes(mem), mirotest::read_file(data_dir("good/two.gif.dib")), 0));
  GlobalFree(mem);
}

}  // namespace

namespace {

// A part request a library does not know (another way of keeping, or a shorter
// record) gives the whole picture; a null one too.
TEST(FormatLibraries, AnUnknownPartRequestGivesTheWholePicture) {
  const std::string path = data_dir("good/rgb.bmp");
  void *handle = dlopen((std::string(MIROVANE_BINARY_DIR) + "/BMPLIB16.DLL").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr);
  auto read_part = reinterpret_cast<LIBRREADGRAPHICPART>(dlsym(handle, LIBR_PART_ENTRY));
  ASSERT_NE(read_part, nullptr);
  const std::string whole = mirotest::read_file(path + ".dib");
  const LIBRPART requests[] = {{sizeof(LIBRPART), 99, 2, 2}, {4, LIBR_KEEP_LOWERRIGHT, 2, 2}};
  for (const LIBRPART &request : requests) {
    SCOPED_TRACE(testing::Message() << "size " << request.wSize << ", how " << request.wHow);
    EXPECT_EQ(fmttest::take_dib(read_part(const_cast<LPSTR>(path.c_str()), &request)), whole);
  }
  EXPECT_EQ(fmttest::take_dib(read_part(const_cast<LPSTR>(path.c_str()), nullptr)), whole);
  dlclose(handle);
}

}  // namespace
