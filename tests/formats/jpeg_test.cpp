// JPEG pictures through the libraries: the part of a picture equals the same part
// cut from the whole one for every chroma layout and offset, CMYK and YCCK
// pictures show their colours, and the EXIF orientation is applied. The pictures
// are written here with libjpeg.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// clang-format off
#include <jpeglib.h>
// clang-format on

#include "platform/gdi/dibtypes.h"
#include "tests/formats/library_fixture.h"
#include "tests/support/support.h"

namespace {

using fmttest::Library;
using fmttest::take_dib;

struct Rgb {
  int r, g, b;
};

struct JpegSpec {
  int width = 0, height = 0;
  J_COLOR_SPACE stored = JCS_YCbCr;  // JCS_YCbCr, JCS_GRAYSCALE, JCS_CMYK or JCS_YCCK
  int h_samp = 2, v_samp = 2;        // of the first component; the others are 1 x 1
  bool progressive = false;
  int restart_rows = 0;  // a restart marker every so many MCU rows
  int quality = 90;
  int orientation = 0;  // 0: no EXIF segment
  // The colour of pixel (x, y) as stored; for CMYK and YCCK the four inks as
  // stored (Adobe's inverted form, 255 is no ink) in r, g, b and `k`.
  std::function<Rgb(int, int)> colour;
  std::function<int(int, int)> k;
};

// An APP1 segment naming the orientation, in Motorola byte order.
std::string exif_segment(int orientation) {
  const unsigned char bytes[] = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1,
                                 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, static_cast<unsigned char>(orientation), 0, 0,
                                 0, 0, 0, 0};
  return std::string(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

JpegSpec sized(int width, int height) {
  JpegSpec s;
  s.width = width;
  s.height = height;
  return s;
}

std::string jpeg_bytes(const JpegSpec &spec) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char *out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  const bool ink = spec.stored == JCS_CMYK || spec.stored == JCS_YCCK;
  const bool grey = spec.stored == JCS_GRAYSCALE;
  c.image_width = spec.width;
  c.image_height = spec.height;
  c.input_components = ink ? 4 : grey ? 1 : 3;
  c.in_color_space = ink ? JCS_CMYK : grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_colorspace(&c, spec.stored);
  jpeg_set_quality(&c, spec.quality, TRUE);
  c.comp_info[0].h_samp_factor = spec.h_samp;
  c.comp_info[0].v_samp_factor = spec.v_samp;
  for (int i = 1; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
  if (spec.progressive) jpeg_simple_progression(&c);
  c.restart_in_rows = spec.restart_rows;
  jpeg_start_compress(&c, TRUE);
  if (spec.orientation) {
    std::string app1 = exif_segment(spec.orientation);
    jpeg_write_marker(&c, JPEG_APP0 + 1, reinterpret_cast<const JOCTET *>(app1.data()), app1.size());
  }
  std::vector<unsigned char> row(static_cast<size_t>(spec.width) * c.input_components);
  while (c.next_scanline < c.image_height) {
    int y = static_cast<int>(c.next_scanline);
    for (int x = 0; x < spec.width; ++x) {
      Rgb v = spec.colour(x, y);
      unsigned char *p = row.data() + static_cast<size_t>(x) * c.input_components;
      p[0] = static_cast<unsigned char>(v.r);
      if (!grey) {
        p[1] = static_cast<unsigned char>(v.g);
        p[2] = static_cast<unsigned char>(v.b);
      }
      if (ink) p[3] = static_cast<unsigned char>(spec.k(x, y));
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  std::string bytes(reinterpret_cast<const char *>(out), size);
  jpeg_destroy_compress(&c);
  free(out);
  return bytes;
}

std::string write_jpeg(const std::string &name, const JpegSpec &spec) {
  std::string path = mirotest::windows_dir() + "/" + name;
  mirotest::write_file(path, jpeg_bytes(spec));
  return path;
}

// A 24-bit DIB read as pixels, (x, y) counted from the top.
struct Dib {
  BITMAPINFOHEADER h{};
  std::string bytes;
  explicit Dib(const std::string &b) : bytes(b) {
    if (bytes.size() >= sizeof h) std::memcpy(&h, bytes.data(), sizeof h);
  }
  int width() const { return h.biWidth; }
  int height() const { return h.biHeight; }
  size_t stride() const { return (static_cast<size_t>(h.biWidth) * 24 + 31) / 32 * 4; }
  const unsigned char *at(int x, int y) const {
    return reinterpret_cast<const unsigned char *>(bytes.data()) + h.biSize + (h.biHeight - 1 - y) * stride() + 3 * x;
  }
  Rgb pixel(int x, int y) const {
    const unsigned char *p = at(x, y);
    return {p[2], p[1], p[0]};
  }
  // The lower-right part of at most kw x kh, as a DIB of its own.
  std::string lower_right(int kw, int kh) const {
    kw = std::min(kw, width());
    kh = std::min(kh, height());
    BITMAPINFOHEADER n = h;
    n.biWidth = kw;
    n.biHeight = kh;
    size_t st = (static_cast<size_t>(kw) * 24 + 31) / 32 * 4;
    n.biSizeImage = static_cast<DWORD>(st * kh);
    std::string out(reinterpret_cast<const char *>(&n), sizeof n);
    for (int y = 0; y < kh; ++y) {
      std::string row(reinterpret_cast<const char *>(at(width() - kw, height() - 1 - y)), 3 * kw);
      row.resize(st, '\0');
      out += row;
    }
    return out;
  }
};

Rgb texture(int x, int y) {
  return {(x * 5 + y * 3) % 256, (x * x + y * 7) % 256, ((x / 5) * 40 + (y / 3) * 20) % 256};
}

std::string layout_name(const JpegSpec &s) {
  char name[96];
  std::snprintf(name, sizeof name, "%dx%d %s %dx%d%s%s orientation %d", s.width, s.height,
                s.stored == JCS_GRAYSCALE ? "grey" : s.stored == JCS_YCCK ? "YCCK" : "colour", s.h_samp, s.v_samp,
                s.progressive ? " progressive" : "", s.restart_rows ? " restarts" : "", s.orientation);
  return name;
}

// The part the show keeps is the same part cut from the whole picture, byte for
// byte, for every chroma layout, with the cut on and beside the block edges.
TEST(JpegLibrary, ThePartKeptIsTheSamePartOfTheWholePicture) {
  std::vector<JpegSpec> specs;
  for (auto [h, v] : {std::pair{2, 2}, {2, 1}, {1, 1}, {4, 1}, {1, 2}}) {
    JpegSpec s = sized(203, 157);
    s.h_samp = h;
    s.v_samp = v;
    specs.push_back(s);
  }
  JpegSpec progressive = sized(203, 157);
  progressive.progressive = true;
  JpegSpec grey = sized(203, 157);
  grey.stored = JCS_GRAYSCALE;
  grey.h_samp = grey.v_samp = 1;
  specs.push_back(progressive);
  specs.push_back(grey);
  JpegSpec restarts = sized(203, 157);
  restarts.restart_rows = 1;
  specs.push_back(restarts);
  JpegSpec ink = sized(203, 157);
  ink.stored = JCS_YCCK;
  ink.k = [](int x, int y) { return (x * 3 + y) % 256; };
  specs.push_back(ink);
  for (int o : {3, 6, 8}) {
    JpegSpec turned = sized(203, 157);
    turned.orientation = o;
    specs.push_back(turned);
  }
  Library lib("JPG");
  ASSERT_TRUE(lib.ok());
  for (JpegSpec &spec : specs) {
    SCOPED_TRACE(layout_name(spec));
    spec.colour = texture;
    std::string path = write_jpeg("part.jpg", spec);
    Dib whole(take_dib(lib.read(path)));
    ASSERT_GT(whole.width(), 0);
    // Cuts at, just before and just after the 8- and 16-pixel block edges of the
    // stored picture, a single pixel, and more than the whole.
    for (int kw : {1, 11, 42, 43, 44, 59, 60, 61, 140, 156, 157, 202, 203, 400}) {
      for (int kh : {1, 12, 13, 14, 29, 30, 45, 60, 61, 62, 156, 157, 400}) {
        if ((kw * 7 + kh) % 3 != 0 && kw != 400) continue;  // a spread of the pairs, not all
        HGLOBAL part = lib.read_part(path, static_cast<WORD>(kw), static_cast<WORD>(kh));
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(take_dib(part), whole.lower_right(kw, kh)) << "keeping " << kw << " x " << kh;
      }
    }
  }
}

bool near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Ink pictures from yellow on the left to blue on the right, and a grey band of
// black ink along the bottom, stored as CMYK and as YCCK (Adobe's inverted inks).
TEST(JpegLibrary, CmykAndYcckPicturesShowTheirColours) {
  Library lib("JPG");
  for (J_COLOR_SPACE stored : {JCS_CMYK, JCS_YCCK}) {
    SCOPED_TRACE(stored == JCS_CMYK ? "CMYK" : "YCCK");
    JpegSpec spec = sized(64, 48);
    spec.stored = stored;
    spec.h_samp = spec.v_samp = 1;
    spec.quality = 100;
    // Inverted inks: yellow is full yellow ink (stored 0) and nothing else (255).
    spec.colour = [](int x, int) { return x < 32 ? Rgb{255, 255, 0} : Rgb{0, 0, 255}; };
    spec.k = [](int, int y) { return y < 32 ? 255 : 128; };
    std::string path = write_jpeg("ink.jpg", spec);
    HGLOBAL mem = lib.read(path);
    ASSERT_NE(mem, nullptr);
    Dib dib(take_dib(mem));
    ASSERT_EQ(dib.width(), 64);
    ASSERT_EQ(dib.height(), 48);
    struct Probe {
      int x, y;
      Rgb expected;
    } probes[] = {{8, 8, {255, 255, 0}}, {56, 8, {0, 0, 255}}, {8, 44, {128, 128, 0}}, {56, 44, {0, 0, 128}}};
    for (const Probe &p : probes) {
      Rgb got = dib.pixel(p.x, p.y);
      EXPECT_TRUE(near(got, p.expected, 4))
          << "(" << p.x << ", " << p.y << ") is " << got.r << "," << got.g << "," << got.b;
    }
  }
}

// Every EXIF orientation turns the stored picture into the one a viewer shows:
// each pixel shown is the stored pixel the orientation maps it to.
TEST(JpegLibrary, TheExifOrientationIsApplied) {
  Library lib("JPG");
  const int w = 48, h = 32;
  // Flat 8 x 8 blocks, each its own colour, so that the lossy coding keeps them.
  auto block = [](int x, int y) {
    int i = (x / 8) + 6 * (y / 8);
    return Rgb{(i * 53) % 256, (i * 101 + 60) % 256, (i * 31 + 120) % 256};
  };
  for (int orientation = 0; orientation <= 9; ++orientation) {
    SCOPED_TRACE(orientation);
    JpegSpec spec = sized(w, h);
    spec.h_samp = spec.v_samp = 1;
    spec.quality = 100;
    spec.orientation = orientation;
    spec.colour = block;
    std::string path = write_jpeg("turned.jpg", spec);
    HGLOBAL mem = lib.read(path);
    ASSERT_NE(mem, nullptr);
    Dib dib(take_dib(mem));
    const bool turned = orientation >= 5 && orientation <= 8;
    ASSERT_EQ(dib.width(), turned ? h : w);
    ASSERT_EQ(dib.height(), turned ? w : h);
    for (int y = 0; y < dib.height(); ++y) {
      for (int x = 0; x < dib.width(); ++x) {
        int sx, sy;
        fmttest::stored_pixel(orientation, w, h, x, y, sx, sy);
        ASSERT_TRUE(near(dib.pixel(x, y), block(sx, sy), 3)) << "shown pixel (" << x << ", " << y << ")";
      }
    }
  }
}

// Asked for a picture to fit, the library decodes it as small as 1/8, 1/4 or 1/2
// while a side stays at least as long as its bound, turned by its orientation:
// each pixel is the colour of the flat block of the whole picture under it.
TEST(JpegLibrary, AFitIsDecodedScaledDownAndTurned) {
  Library lib("JPG");
  ASSERT_TRUE(lib.ok());
  const int w = 256, h = 128;
  auto block = [](int x, int y) {
    int i = (x / 32) + 8 * (y / 32);
    return Rgb{(i * 53) % 256, (i * 101 + 60) % 256, (i * 31 + 120) % 256};
  };
  struct Case {
    int orientation, fit_w, fit_h, scale;
  } cases[] = {
      {1, 32, 16, 8},    // both sides eight times the bound
      {1, 64, 64, 4},    // the width four times its bound, the height less
      {1, 100, 60, 2},   // twice the height's bound
      {1, 200, 120, 1},  // no scale leaves a side at its bound: whole
      {6, 64, 64, 4},    // turned: the shown height 256 is four times 64
      {8, 20, 40, 4},    // turned the other way: 8 x 20 > 128, 8 x 40 > 256
      {3, 32, 16, 8},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " fit " << c.fit_w << " x " << c.fit_h);
    JpegSpec spec = sized(w, h);
    spec.h_samp = spec.v_samp = 1;
    spec.quality = 100;
    spec.orientation = c.orientation;
    spec.colour = block;
    std::string path = write_jpeg("fit.jpg", spec);
    HGLOBAL mem = lib.read_scaled(path, static_cast<WORD>(c.fit_w), static_cast<WORD>(c.fit_h));
    ASSERT_NE(mem, nullptr);
    Dib dib(take_dib(mem));
    const bool turned = c.orientation >= 5;
    ASSERT_EQ(dib.width(), (turned ? h : w) / c.scale);
    ASSERT_EQ(dib.height(), (turned ? w : h) / c.scale);
    for (int y = 0; y < dib.height(); ++y) {
      for (int x = 0; x < dib.width(); ++x) {
        int sx, sy;
        fmttest::stored_pixel(c.orientation, w, h, x * c.scale + c.scale / 2, y * c.scale + c.scale / 2, sx, sy);
        ASSERT_TRUE(near(dib.pixel(x, y), block(sx, sy), 4)) << "shown pixel (" << x << ", " << y << ")";
      }
    }
  }
}

}  // namespace
