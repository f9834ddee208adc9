// Picture preparation: the library naming rule, cutting to the window, placement,
// colour reduction and palette capture.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "config/configfile.h"
#include "dib/dither.h"
#include "platform/core/clock.h"
#include "platform/core/registry.h"
#include "platform/kernel/crt.h"
#include "platform/kernel/kernel.h"
#include "show/image.h"
#include "show/imagelist.h"
#include "tests/show/show_fixture.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;

namespace {

using showtest::Picture;

class ImageTest : public showtest::ShowTest {
 protected:
  // Prepares one picture as the only list entry, as the driver would.
  void prepare(const std::string &path, uint32_t flags) {
    add_picture(path, 7, 5, flags);
    currentimage = 0;
    EXPECT_EQ(GetImage(hwnd_, &status), 0);
  }
  // The prepared DIB's pixel (x, y), counted from the top, as a COLORREF.
  COLORREF dib_pixel(int x, int y) {
    const BYTE *block = static_cast<const BYTE *>(GlobalLock(status.hImage));
    const BITMAPINFOHEADER *bi = reinterpret_cast<const BITMAPINFOHEADER *>(block);
    int stride = ((bi->biWidth * 24 + 31) / 32) * 4;
    const BYTE *p = block + bi->biSize + (bi->biHeight - 1 - y) * stride + 3 * x;
    COLORREF c = RGB(p[2], p[1], p[0]);
    GlobalUnlock(status.hImage);
    return c;
  }
  BITMAPINFOHEADER header() {
    BITMAPINFOHEADER h{};
    if (const void *p = GlobalLock(status.hImage)) {
      h = *static_cast<const BITMAPINFOHEADER *>(p);
      GlobalUnlock(status.hImage);
    }
    return h;
  }
};

// The C library's example generator, which the layer's rand() must be.
struct Generator {
  uint32_t next;
  int rand() {
    next = next * 1103515245u + 12345u;
    return static_cast<int>((next / 65536) % 32768);
  }
};

TEST_F(ImageTest, PlacementOfEveryCode) {
  open_show(24, 640, 480);
  std::string path = showtest::write_picture("p.bmp", showtest::ramp_picture(100, 50));
  Generator g{857484309u};
  int r1 = g.rand(), r2 = g.rand();
  int random_left = r1 * (640 - 100 - 64) / 32768 + 32, random_top = r2 * (480 - 50 - 64) / 32768 + 32;
  struct Case {
    uint32_t code;
    int16_t previous_left, previous_top;
    int16_t left, top;
  } cases[] = {
      {PLACE_CENTRE, 0, 0, 270, 215},
      {PLACE_UPPERLEFT, 0, 0, 32, 32},
      {PLACE_LOWERLEFT, 0, 0, 32, 398},
      {PLACE_UPPERRIGHT, 0, 0, 508, 32},
      {PLACE_LOWERRIGHT, 0, 0, 508, 398},
      // Following previous: the corner where the last one was, pulled back only
      // from the right and bottom edges.
      {PLACE_FOLLOWING, 320, 240, 320, 240},
      {PLACE_FOLLOWING, 600, 60, 508, 60},
      {PLACE_FOLLOWING, 100, 400, 100, 398},
      {PLACE_FOLLOWING, 507, 397, 507, 397},
      {PLACE_FOLLOWING, 508, 398, 508, 398},
      {PLACE_FOLLOWING, -20, 0, -20, 0},
      {PLACE_RANDOM, 0, 0, static_cast<int16_t>(random_left), static_cast<int16_t>(random_top)},
      {7, 0, 0, static_cast<int16_t>(random_left), static_cast<int16_t>(random_top)},
      {15, 0, 0, static_cast<int16_t>(random_left), static_cast<int16_t>(random_top)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " previous " << c.previous_left << ","
                                    << c.previous_top);
    previous_left = c.previous_left;
    previous_top = c.previous_top;
    prepare(path, c.code | IMAGE_SOUND);
    EXPECT_EQ(status.left, c.left);
    EXPECT_EQ(status.top, c.top);
    EXPECT_EQ(status.flags, c.code | IMAGE_SOUND);
    EXPECT_EQ(status.seconds, 5);
    EXPECT_EQ(status.effectIndex, 7);
    DestroyStatus(&status);
    clear_list();
  }
}

TEST_F(ImageTest, RandomPlacementIsDrawnFromTheClock) {
  open_show(24, 640, 480);
  std::string path = showtest::write_picture("p.bmp", showtest::ramp_picture(100, 50));
  add_picture(path, 7, 5, PLACE_RANDOM);
  plat::clock_set_virtual(1000000000);
  GetImage(hwnd_, &status);
  int16_t left = status.left, top = status.top;
  DestroyStatus(&status);
  // The same second gives the same place; the generator is seeded anew each time.
  win16::rand();
  GetImage(hwnd_, &status);
  EXPECT_EQ(status.left, left);
  EXPECT_EQ(status.top, top);
  DestroyStatus(&status);
  for (int second = 1; second < 40; ++second) {
    plat::clock_set_virtual(1000000000 + second);
    GetImage(hwnd_, &status);
    // A picture that fits keeps at least 32 pixels to every edge.
    EXPECT_GE(status.left, 32);
    EXPECT_LE(status.left, 640 - 100 - 32);
    EXPECT_GE(status.top, 32);
    EXPECT_LE(status.top, 480 - 50 - 32);
    DestroyStatus(&status);
  }
}

TEST_F(ImageTest, CropKeepsTheLowerRightPart) {
  open_show(24, 640, 480);
  struct Case {
    int w, h, kw, kh;
  } cases[] = {
      {1024, 768, 576, 416},
      {576, 100, 576, 100},  // exactly as wide as allowed: still cut, to the same width
      {100, 416, 100, 416},
      {575, 415, 575, 415},  // fits: left alone
      {700, 50, 576, 50},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    std::string path = showtest::write_picture("big.bmp", showtest::ramp_picture(c.w, c.h));
    prepare(path, PLACE_RANDOM);
    BITMAPINFOHEADER h = header();
    EXPECT_EQ(h.biWidth, c.kw);
    EXPECT_EQ(h.biHeight, c.kh);
    // The excess columns go from the left, the excess rows from the top.
    EXPECT_EQ(dib_pixel(0, 0), showtest::ramp_colour(c.w - c.kw, c.h - c.kh));
    EXPECT_EQ(dib_pixel(c.kw - 1, c.kh - 1), showtest::ramp_colour(c.w - 1, c.h - 1));
    EXPECT_EQ(dib_pixel(c.kw - 1, 0), showtest::ramp_colour(c.w - 1, c.h - c.kh));
    if (c.kw == 576) {
      EXPECT_EQ(status.left, 32);
    }
    if (c.kh == 416) {
      EXPECT_EQ(status.top, 32);
    }
    DestroyStatus(&status);
    clear_list();
  }
}

// A relative library directory starts beside the program, wherever it was
// started from: a library planted in the current directory is never loaded.
TEST_F(ImageTest, ARelativeLibraryPathStartsBesideTheProgram) {
  open_show(24, 640, 480);
  std::string path = showtest::write_picture("pic.bmp", showtest::ramp_picture(8, 8));
  std::string here = mirotest::windows_dir() + "/here";
  fs::create_directories(here + "/libs");
  mirotest::write_file(here + "/libs/BMPLIB16.DLL", "planted");
  char old_cwd[4096];
  ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
  ASSERT_EQ(chdir(here.c_str()), 0);
  struct Case {
    const char *dir;
    bool read;
  } cases[] = {{".", true}, {"./", true}, {"libs", false}, {"", true}};
  for (const Case &c : cases) {
    std::strcpy(LibraryPath, c.dir);
    HGLOBAL dib = LoadImage(path.c_str());
    EXPECT_EQ(dib != nullptr, c.read) << '"' << c.dir << '"';
    if (dib) GlobalFree(dib);
  }
  LibraryPath[0] = 0;
  ASSERT_EQ(chdir(old_cwd), 0);
}

TEST_F(ImageTest, PictureThatCannotBeCutStartsAtTheEdge) {
  open_show(24, 640, 480);
  std::string path = showtest::write_picture("big.bmp", showtest::ramp_picture(700, 100));
  // How many blocks reading the picture takes; the next one is the cut's.
  HGLOBAL probe = LoadImage(path.c_str());
  ASSERT_NE(probe, nullptr);
  GlobalFree(probe);
  long reads = plat::test::calls_made(plat::Call::GlobalAlloc);

  for (uint32_t code : {PLACE_CENTRE, PLACE_RANDOM, PLACE_LOWERRIGHT}) {
    SCOPED_TRACE(code);
    add_picture(path, 7, 5, code);
    plat::test::reset_faults();
    plat::test::fail_nth(plat::Call::GlobalAlloc, static_cast<int>(reads) + 1);
    currentimage = 0;
    GetImage(hwnd_, &status);
    EXPECT_EQ(header().biWidth, 700);
    EXPECT_EQ(status.left, 0);
    // Not taller than the window: the height is placed by the formula.
    if (code == PLACE_CENTRE) {
      EXPECT_EQ(status.top, 190);
    }
    if (code == PLACE_LOWERRIGHT) {
      EXPECT_EQ(status.top, 348);
    }
    DestroyStatus(&status);
    clear_list();
  }
}

TEST_F(ImageTest, ColoursAreReducedToTheDisplay) {
  const std::vector<COLORREF> sixteen = {RGB(0, 0, 0),     RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                                         RGB(0, 0, 128),   RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
                                         RGB(128, 128, 128), RGB(255, 0, 0), RGB(0, 255, 0),   RGB(255, 255, 0),
                                         RGB(0, 0, 255),   RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
  std::vector<COLORREF> grey(256);
  for (int i = 0; i < 256; ++i) grey[i] = RGB(i, i, 255 - i);
  struct Case {
    int depth;
    Picture picture;
    int bits, colours;
    bool own_palette;  // the picture's colours are captured, not a reduction's
  } cases[] = {
      {8, showtest::ramp_picture(40, 30), 8, 256, false},
      {4, showtest::ramp_picture(40, 30), 4, 16, false},
      {24, showtest::ramp_picture(40, 30), 24, 0, false},
      {4, showtest::paletted_picture(40, 30, 4, sixteen), 4, 16, true},
      {8, showtest::paletted_picture(256, 2, 8, grey), 8, 256, true},
      {24, showtest::paletted_picture(256, 2, 8, grey), 8, 256, true},
  };
  for (Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "depth " << c.depth << ", " << c.picture.bits << "-bit picture");
    open_show(c.depth, 640, 480);
    std::string path = showtest::write_picture("p.bmp", c.picture);
    prepare(path, PLACE_CENTRE);
    BITMAPINFOHEADER h = header();
    EXPECT_EQ(h.biBitCount, c.bits);
    EXPECT_EQ(status.colours, c.colours);
    BYTE ortho[768];
    GetOrthoPalette(ortho);
    for (int i = 0; i < c.colours; ++i) {
      if (c.own_palette) {
        COLORREF want = c.picture.palette[i];
        ASSERT_EQ(RGB(status.palette[i][0], status.palette[i][1], status.palette[i][2]), want) << "entry " << i;
      } else if (c.bits == 8) {
        ASSERT_EQ(0, memcmp(status.palette[i], ortho + 3 * i, 3)) << "entry " << i;
      }
    }
    // The eight-colour reduction: entry i has red for bit 1, green for 2, blue for 4.
    if (c.bits == 4 && !c.own_palette) {
      for (int i = 1; i < 8; ++i) {
        EXPECT_EQ(status.palette[i][0] != 0, (i & 1) != 0);
        EXPECT_EQ(status.palette[i][1] != 0, (i & 2) != 0);
        EXPECT_EQ(status.palette[i][2] != 0, (i & 4) != 0);
      }
    }
    // Beyond the valid entries the palette stays zero.
    for (int i = c.colours; i < 256; ++i) ASSERT_EQ(status.palette[i][0] | status.palette[i][1] | status.palette[i][2], 0);
    // The colour table now holds the identity list of palette indices.
    const BYTE *block = static_cast<const BYTE *>(GlobalLock(status.hImage));
    for (int i = 0; i < c.colours; ++i) {
      WORD index;
      memcpy(&index, block + 40 + 2 * i, 2);
      ASSERT_EQ(index, i);
    }
    GlobalUnlock(status.hImage);
    DestroyStatus(&status);
    clear_list();
    ReleaseDC(hwnd_, hdc_);
    plat::gdi::destroy_window_surface(hwnd_);
  }
  open_show(24, 640, 480);
}

TEST_F(ImageTest, LibraryIsNamedAfterTheExtension) {
  open_show(24, 640, 480);
  const fs::path binary_dir = MIROVANE_BINARY_DIR;
  const fs::path libs = fs::path(mirotest::windows_dir()) / "libs";
  fs::create_directories(libs);
  // Stand-ins that prove which name was asked for: each reads BMP files.
  for (const char *name : {"BMLIB16.DLL", "LIB16.DLL", "TIFLIB16.DLL"})
    fs::create_symlink(binary_dir / "BMPLIB16.DLL", libs / name);
  // A library without the entry point.
  fs::create_symlink(binary_dir / "libmirovane_platform.so", libs / "XYZLIB16.DLL");
  const std::string bmp = showtest::bmp_bytes(showtest::ramp_picture(4, 3));

  struct Case {
    const char *library_path;  // "" or a directory; "LIBS" stands for the one above
    const char *file;
    bool loads;
    const char *library_path_after;
  } cases[] = {
      {"", "pic.bmp", true, ""},            // beside the program
      {"", "pic.BmP", true, ""},            // the library's name is matched without case
      {"LIBS", "pic.b-m", true, "LIBS/"},   // only letters and digits name a library
      {"LIBS/", "picture", true, "LIBS/"},  // no extension: LIB16.DLL
      {"LIBS", "pic.tiff", true, "LIBS/"},  // three characters at most
      {"LIBS", "pic.xyz", false, "LIBS/"},  // no entry point
      {"LIBS", "pic.gif", false, "LIBS/"},  // no such library there
      {"C:\\LIBS", "pic.bmp", false, "C:\\LIBS\\"},
      {"libs", "pic.bmp", false, "libs/"},  // no separator at all: "/"
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.library_path << "' " << c.file);
    auto expand = [&](std::string s) {
      if (s.rfind("LIBS", 0) == 0) s = libs.string() + s.substr(4);
      return s;
    };
    snprintf(LibraryPath, sizeof LibraryPath, "%s", expand(c.library_path).c_str());
    std::string path = showtest::write_file(c.file, bmp);
    HGLOBAL dib = LoadImage(path.c_str());
    EXPECT_EQ(dib != nullptr, c.loads);
    if (dib) GlobalFree(dib);
    EXPECT_EQ(std::string(LibraryPath), expand(c.library_path_after));
    EXPECT_EQ(plat::live_count(plat::Kind::Library), 0u);
  }
}

TEST_F(ImageTest, UnreadablePicturesGiveNothing) {
  open_show(24, 640, 480);
  std::string good = showtest::bmp_bytes(showtest::ramp_picture(8, 8));
  struct Case {
    const char *name;
    std::string bytes;
  } cases[] = {
      {"empty.bmp", ""},
      {"cut.bmp", good.substr(0, 60)},
      {"text.bmp", "this is no picture at all"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = showtest::write_file(c.name, c.bytes);
    EXPECT_EQ(LoadImage(path.c_str()), nullptr);
  }
  EXPECT_EQ(LoadImage((mirotest::windows_dir() + "/missing.bmp").c_str()), nullptr);
  EXPECT_EQ(LoadImage(mirotest::windows_dir().c_str()), nullptr);
  // A FIFO's open would wait for a writer that never comes.
  std::string fifo = mirotest::windows_dir() + "/fifo.bmp";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(LoadImage(fifo.c_str()), nullptr);
}

TEST_F(ImageTest, NextEntryWrapsAfterTheLast) {
  open_show(24, 640, 480);
  // An empty list: nothing is prepared and the next entry is the first.
  currentimage = 0;
  EXPECT_EQ(GetImage(hwnd_, &status), 0);
  EXPECT_EQ(status.hImage, nullptr);
  std::string path = showtest::write_picture("p.bmp", showtest::ramp_picture(4, 4));
  for (int i = 0; i < 3; ++i) add_picture(path, 7, 1, PLACE_CENTRE);
  for (uint16_t at : {0, 1, 2}) {
    currentimage = at;
    EXPECT_EQ(GetImage(hwnd_, &status), at == 2 ? 0 : at + 1);
    EXPECT_NE(status.hImage, nullptr);
    DestroyStatus(&status);
  }
}

TEST_F(ImageTest, DrawImagePutsThePictureAtItsPlace) {
  open_show(24, 64, 48);
  const std::vector<COLORREF> palette = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
  Picture picture = showtest::paletted_picture(5, 3, 4, palette);
  prepare(showtest::write_picture("p.bmp", picture), PLACE_UPPERLEFT);
  status.hdc = hdc_;
  status.left = 7;
  status.top = 9;
  RealizeWindowPalette(&status);
  DrawImage(&status);
  UnrealizeWindowPalette(&status);
  EXPECT_TRUE(mirotest::SameFrame(frame(), mirotest::make_frame(64, 48, [&](int x, int y) {
                                    bool inside = x >= 7 && x < 12 && y >= 9 && y < 12;
                                    return inside ? picture.colour(x - 7, y - 9) : RGB(0, 0, 0);
                                  })));
}

}  // namespace
