// Whole-frame comparison with images of the difference.
#include "tests/support/frames.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace mirotest {
namespace {

// A pixel as a reader wants it: its colour, and its value too where the frame
// holds values other than colours.
std::string describe(const Frame &f, int x, int y) {
  COLORREF c = f.colour_at(x, y);
  char text[64];
  if (f.colours.empty())
    std::snprintf(text, sizeof text, "RGB(%u, %u, %u)", GetRValue(c), GetGValue(c), GetBValue(c));
  else
    std::snprintf(text, sizeof text, "0x%X, shown as RGB(%u, %u, %u)", f.at(x, y), GetRValue(c), GetGValue(c),
                  GetBValue(c));
  return text;
}

uint32_t xrgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// How much larger the images are drawn than the frame, so that the small frames
// of the tests can be looked at: every pixel a square of this side.
int image_scale(int width, int height) { return std::clamp(256 / std::max({width, height, 1}), 1, 16); }

// Writes width x height colours as a PNG, `scale` times larger; the path, or why it could not be written.
std::string write_frame_png(int width, int height, int scale, const std::function<COLORREF(int, int)> &colour,
                            const std::string &path) {
  auto s = plat::gdi::make_surface(plat::gdi::Format::Xrgb32, width * scale, height * scale);
  if (!s) return "(no image: size " + std::to_string(width) + "x" + std::to_string(height) + ")";
  for (int y = 0; y < s->height; ++y)
    for (int x = 0; x < s->width; ++x) s->set_pixel(x, y, xrgb(colour(x / scale, y / scale)));
  return plat::gdi::write_png(*s, path) ? path : "(could not write " + path + ")";
}

// The running test's full name as a file name; a second failing comparison in
// the same test gets ".2" after it, and so on.
std::string test_file_name() {
  static std::string last;
  static int count = 0;
  const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "outside-a-test";
  for (char &c : name)
    if (c == '/') c = '_';
  count = name == last ? count + 1 : 1;
  last = name;
  return count == 1 ? name : name + "." + std::to_string(count);
}

}  // namespace

Frame make_frame(int width, int height, const std::function<COLORREF(int x, int y)> &colour) {
  Frame f;
  f.width = width;
  f.height = height;
  f.pixels.reserve(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) f.pixels.push_back(colour(x, y));
  return f;
}

Frame surface_frame(const plat::gdi::Surface &surface) {
  Frame f;
  f.width = surface.width;
  f.height = surface.height;
  for (int y = 0; y < surface.height; ++y)
    for (int x = 0; x < surface.width; ++x) {
      f.pixels.push_back(surface.pixel(x, y));
      f.colours.push_back(plat::gdi::pixel_colour(surface.format, surface.pixel(x, y)));
    }
  return f;
}

Frame surface_colours(const plat::gdi::Surface &surface) {
  Frame f = surface_frame(surface);
  f.pixels = f.colours;
  f.colours.clear();
  return f;
}

Frame part(const Frame &frame, int left, int top, int width, int height) {
  Frame f;
  f.width = width;
  f.height = height;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) {
      f.pixels.push_back(frame.at(x, y));
      if (!frame.colours.empty()) f.colours.push_back(frame.colour_at(x, y));
    }
  return f;
}

std::string failed_frames_dir() { return std::string(MIROVANE_BINARY_DIR) + "/Testing/failed-frames"; }

::testing::AssertionResult SameFrame(const Frame &actual, const Frame &expected) {
  int wrong = 0, first_x = -1, first_y = -1;
  const bool same_size = actual.width == expected.width && actual.height == expected.height;
  if (same_size) {
    for (int y = 0; y < actual.height; ++y)
      for (int x = 0; x < actual.width; ++x)
        if (actual.at(x, y) != expected.at(x, y) && wrong++ == 0) {
          first_x = x;
          first_y = y;
        }
    if (wrong == 0) return ::testing::AssertionSuccess();
  }

  std::error_code ec;
  std::filesystem::create_directories(failed_frames_dir(), ec);
  const std::string base = failed_frames_dir() + "/" + test_file_name();
  auto result = ::testing::AssertionFailure();
  if (same_size) {
    result << wrong << " of " << actual.width * actual.height << " pixels differ; the first at (" << first_x
           << ", " << first_y << "): " << describe(actual, first_x, first_y) << ", expected "
           << describe(expected, first_x, first_y);
  } else {
    result << "the frame is " << actual.width << "x" << actual.height << ", expected " << expected.width
           << "x" << expected.height;
  }
  const int scale =
      image_scale(std::max(actual.width, expected.width), std::max(actual.height, expected.height));
  result << "\n  images drawn " << scale << " times larger\n  actual:   "
         << write_frame_png(
                actual.width, actual.height, scale, [&](int x, int y) { return actual.colour_at(x, y); },
                base + ".actual.png")
         << "\n  expected: "
         << write_frame_png(
                expected.width, expected.height, scale,
                [&](int x, int y) { return expected.colour_at(x, y); }, base + ".expected.png");
  if (same_size) {
    auto difference = [&](int x, int y) -> COLORREF {
      if (actual.at(x, y) != expected.at(x, y)) return RGB(255, 0, 255);
      COLORREF c = expected.colour_at(x, y);
      return RGB(GetRValue(c) / 4, GetGValue(c) / 4, GetBValue(c) / 4);
    };
    result << "\n  difference: "
           << write_frame_png(actual.width, actual.height, scale, difference, base + ".difference.png");
  }
  return result;
}

}  // namespace mirotest
