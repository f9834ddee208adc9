// Whole-frame comparison for the pixel tests: a failure names the first wrong
// pixel and writes the actual and expected frames and a difference image as PNG
// files beside the test's output, so that it shows what went wrong.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/types.h"

namespace mirotest {

// A frame: width x height pixel values, rows top first, compared exactly. The
// colours say how each pixel looks in the written images; empty, the pixel
// values are colours themselves (COLORREF, as GetPixel answers).
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  std::vector<COLORREF> colours;

  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  COLORREF colour_at(int x, int y) const {
    return colours.empty() ? at(x, y) : colours[static_cast<size_t>(y) * width + x];
  }
};

// A frame of colours, colour(x, y) at every pixel.
Frame make_frame(int width, int height, const std::function<COLORREF(int x, int y)> &colour);
// A surface's pixel values, looking as the surface shows them.
Frame surface_frame(const plat::gdi::Surface &surface);
// The colours a surface shows.
Frame surface_colours(const plat::gdi::Surface &surface);

// The rectangle (left, top, width, height) of a frame, which must lie inside it.
Frame part(const Frame &frame, int left, int top, int width, int height);

// Compares the two frames pixel by pixel. On a difference, writes
// NAME.actual.png, NAME.expected.png and NAME.difference.png (the wrong pixels
// magenta over a darkened expected frame) into failed_frames_dir(), NAME being
// the running test's full name, and fails naming the first wrong pixel.
::testing::AssertionResult SameFrame(const Frame &actual, const Frame &expected);

// Where failing comparisons write their frames: Testing/failed-frames in the
// build directory, beside CTest's own output.
std::string failed_frames_dir();

}  // namespace mirotest
