// The wipes draw each tick's columns as one slide where that leaves what their
// one-column steps leave: every tick of whole showings is held against the same
// tick drawn step by step from the same window, at each depth, with the picture
// well inside the window, at its edges and partly off it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "effects/common.h"
#include "effects/effect.h"
#include "platform/gdi/gdi.h"
#include "show/image.h"
#include "show/imagelist.h"
#include "tests/show/show_fixture.h"

namespace {

constexpr uint16_t kWleft = 15, kWright = 16;
constexpr int kWindowWidth = 120, kWindowHeight = 40;

// One tick of a wipe's Appear, one column a step.
void StepwiseAppear(EFFECTSTATE *e, uint16_t *position, bool fromLeft) {
  MEMORYDC pic;
  BeginPictureDrawing(&status);
  ASSERT_TRUE(OpenMemoryDC(status.hdc, e->hBitmap, &pic));
  for (int step = 0; step < WIPE_STEPS && *position < e->width; step++, (*position)++) {
    if (fromLeft)
      SlideInFromLeft(status.hdc, &pic, e->width, 0, e->height, *position, 1);
    else
      SlideInFromRight(status.hdc, &pic, e->width, 0, e->height, *position, 1);
  }
  if (*position >= e->width - 1) CopyPicture(&status, &pic, 0, 0, e->width, e->height);
  EndPictureCopy(&status, &pic);
}

// One tick of a wipe's Disappear, one column a step, with the black it ends with.
void StepwiseDisappear(EFFECTSTATE *e, uint16_t *position, bool toRight) {
  BLACKOUT b;
  BeginBlackOutDrawing(&status, &b);
  for (int step = 0; step < WIPE_STEPS && *position < e->width; step++, (*position)++) {
    if (toRight)
      SlideOutToRight(status.hdc, e->width, 0, e->height, e->height, *position, 1);
    else
      SlideOutToLeft(status.hdc, e->width, 0, e->height, e->height, *position, 1);
  }
  if (toRight && *position >= e->width) BlackRect(status.hdc, e->width, 0, e->width, e->height - 1);
  if (!toRight && *position >= e->width - 1) BlackRect(status.hdc, 0, 0, 0, e->height - 1);
  EndBlackOutDrawing(&status, &b);
}

struct WipeCase {
  int depth;
  uint16_t row;
};

class WipeTicksTest : public showtest::ShowTest, public testing::WithParamInterface<WipeCase> {
 protected:
  // Every pixel of the window a colour of its own, so that any column read from
  // beside the picture shows.
  void paint_window() {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) SetPixel(hdc_, x, y, RGB(x * 5 % 256, 60 + y * 4, (x * y) % 256));
  }
  std::vector<uint8_t> pixels() const {
    const plat::gdi::Surface &s = surface();
    return std::vector<uint8_t>(s.bits, s.bits + s.stride * s.height);
  }
  void restore(const std::vector<uint8_t> &saved) { memcpy(surface().bits, saved.data(), saved.size()); }

  // One whole showing of a w x h picture at (left, top): before each tick of
  // Appear and Disappear, the tick drawn step by step from the window as it is;
  // then the window put back and the effect's tick drawn, which must leave the
  // same frame.
  void compare_showing(int w, int h, int left, int top) {
    const bool left_wipe = GetParam().row == kWleft;
    add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(w, h)), GetParam().row, 0,
                PLACE_UPPERLEFT);
    tick();  // Setup
    ASSERT_NE(currenteffect, -1);
    status.left = static_cast<int16_t>(left);
    status.top = static_cast<int16_t>(top);
    paint_window();
    EFFECTSTATE stepwise{};
    status.hdc = hdc_;
    RealizeWindowPalette(&status);
    ASSERT_EQ(SetupPictureBitmap(&status, &stepwise), PHASE_DONE);
    UnrealizeWindowPalette(&status);
    uint16_t appeared = 0, disappeared = 0;
    for (int n = 0; n < 1000 && currenteffect != -1; ++n) {
      const uint16_t phase = status.phase;
      mirotest::Frame want;
      if (phase == PHASE_APPEAR || phase == PHASE_DISAPPEAR) {
        const std::vector<uint8_t> before = pixels();
        RealizeWindowPalette(&status);
        if (phase == PHASE_APPEAR)
          StepwiseAppear(&stepwise, &appeared, left_wipe);
        else
          StepwiseDisappear(&stepwise, &disappeared, left_wipe);
        UnrealizeWindowPalette(&status);
        want = frame();
        restore(before);
      }
      tick();
      if (phase == PHASE_APPEAR || phase == PHASE_DISAPPEAR) {
        ASSERT_TRUE(mirotest::SameFrame(frame(), want))
            << (phase == PHASE_APPEAR ? "Appear" : "Disappear") << " tick " << n;
      }
    }
    // Both phases ran to their end: the last one or two columns are drawn by the
    // ending, not by a step.
    EXPECT_EQ(currenteffect, -1);
    EXPECT_GE(appeared, w - 1);
    EXPECT_GE(disappeared, w - 1);
    DeleteObject(stepwise.hBitmap);
    clear_list();
  }
};

TEST_P(WipeTicksTest, EveryTickLeavesWhatItsOneColumnStepsLeave) {
  open_show(GetParam().depth, kWindowWidth, kWindowHeight);
  struct Placement {
    const char *name;
    int left(int w) const {
      if (!strcmp(name, "at the left edge")) return 0;
      if (!strcmp(name, "at the right edge")) return kWindowWidth - w;
      if (!strcmp(name, "partly off the left")) return -3;
      if (!strcmp(name, "partly off the right")) return kWindowWidth - w + 4;
      return 9;
    }
    int top() const { return !strcmp(name, "partly above") ? -2 : 5; }
  };
  const Placement placements[] = {{"inside"},
                                  {"at the left edge"},
                                  {"at the right edge"},
                                  {"partly off the left"},
                                  {"partly off the right"},
                                  {"partly above"}};
  for (const Placement &place : placements) {
    for (int w : {1, 2, 6, 7, 13, 40}) {
      SCOPED_TRACE(testing::Message() << "width " << w << ", " << place.name);
      compare_showing(w, 5, place.left(w), place.top());
      if (HasFatalFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Wipes, WipeTicksTest,
                         testing::Values(WipeCase{24, kWleft}, WipeCase{24, kWright}, WipeCase{8, kWleft},
                                         WipeCase{8, kWright}, WipeCase{4, kWleft}, WipeCase{4, kWright}),
                         [](const testing::TestParamInfo<WipeCase> &info) {
                           return std::string(info.param.row == kWleft ? "InFromLeft" : "InFromRight") +
                                  "Depth" + std::to_string(info.param.depth);
                         });

}  // namespace
