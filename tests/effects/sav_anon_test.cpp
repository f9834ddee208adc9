// Anonymous through whole showings: every mosaic against its model (each block the
// picture's pixel at its cell's centre, cells from the bottom-left corner), the
// block sizes shrinking by 100/105 and replayed in reverse, the smallest
// pictures, the promotion of 2- and 16-colour pictures, the cue twice, None on
// paletted displays; and, for the four effects of this file's kind, nothing left
// alive after a showing or any failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/effect.h"
#include "platform/core/registry.h"
#include "platform/kernel/kernel.h"
#include "show/image.h"
#include "show/imagelist.h"
#include "tests/effects/showing_checks.h"
#include "tests/show/show_fixture.h"

namespace {

constexpr uint16_t kAnonymous = 0, kIntOne = 4, kIntTwo = 5, kIntThree = 6, kNone = 7;
constexpr int kLeft = 32, kTop = 32;
// Sixteen colours that tell the pixels of a paletted picture apart.
const std::vector<COLORREF> kColours = {RGB(200, 30, 40), RGB(20, 220, 90), RGB(10, 10, 250), RGB(250, 250, 10),
                                        RGB(90, 0, 90),   RGB(0, 90, 90),   RGB(60, 60, 60),  RGB(250, 250, 250),
                                        RGB(1, 2, 3),     RGB(4, 5, 6),     RGB(7, 8, 9),     RGB(10, 11, 12),
                                        RGB(13, 14, 15),  RGB(16, 17, 18),  RGB(19, 20, 21),  RGB(22, 23, 24)};

// The first 2^bits of kColours.
std::vector<COLORREF> colours_of(int bits) { return std::vector<COLORREF>(kColours.begin(), kColours.begin() + (1 << bits)); }

// The block sizes Appear shows for a picture whose smaller side is `side`.
std::vector<int> block_sizes(int side) {
  std::vector<int> sizes;
  for (int b = side * 100 / 105; b > 0; b = b * 100 / 105) sizes.push_back(b);
  return sizes;
}

// The colour of (x, y) of the mosaic of block size b.
COLORREF mosaic_colour(const mirotest::Picture &p, int b, int x, int y) {
  const int sw = p.width / b, sh = p.height / b, half = b / 2;
  const int j = x * sw / p.width;                   // column of the small picture
  const int stored = sh - 1 - y * sh / p.height;    // its row, counted from the bottom
  return p.colour(j * b + half, p.height - 1 - (stored * b + half));
}

class AnonymousTest : public fxcheck::ShowingTest {
 protected:
  // Whether the picture's area shows the mosaic of block size b (0: the picture).
  ::testing::AssertionResult shows(const mirotest::Picture &p, int b) const {
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        COLORREF want = b == 0 ? p.colour(x, y) : mosaic_colour(p, b, x, y);
        if (at(kLeft + x, kTop + y) != want)
          return ::testing::AssertionFailure() << "block size " << b << ": pixel " << x << "," << y;
      }
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult black(const mirotest::Picture &p) const {
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (at(kLeft + x, kTop + y) != 0) return ::testing::AssertionFailure() << "pixel " << x << "," << y;
    return ::testing::AssertionSuccess();
  }
  // Runs a whole showing of `p`, checking the mosaic of every tick: block sizes
  // shrinking on, the same sizes growing off, the area black at the end.
  void run_checked(const mirotest::Picture &p) {
    add_picture(showtest::write_picture("p.bmp", p), kAnonymous, 0, PLACE_UPPERLEFT | IMAGE_SOUND);
    const std::vector<int> sizes = block_sizes(std::min(p.width, p.height));
    tick();  // Setup
    for (size_t k = 0; k <= sizes.size(); ++k) {
      ASSERT_EQ(status.phase, PHASE_APPEAR) << "tick " << k + 1;
      tick();
      ASSERT_TRUE(shows(p, k < sizes.size() ? sizes[k] : 0)) << "Appear tick " << k + 1;
    }
    ASSERT_EQ(status.phase, PHASE_WAIT);
    tick();
    // The first tick takes the 0 that the full picture left, and draws nothing.
    tick();
    ASSERT_TRUE(shows(p, 0));
    for (size_t k = sizes.size(); k-- > 0;) {
      ASSERT_EQ(status.phase, PHASE_DISAPPEAR);
      tick();
      ASSERT_TRUE(shows(p, sizes[k])) << "Disappear, block size " << sizes[k];
    }
    tick();
    EXPECT_EQ(currenteffect, -1);
    EXPECT_TRUE(black(p));
    clear_list();
  }
};

TEST_F(AnonymousTest, MosaicsShrinkOnAndGrowOffBlockByBlock) {
  open_show(24, 160, 140);
  struct Case {
    mirotest::Picture picture;
    const char *what;
  } cases[] = {
      {showtest::ramp_picture(50, 37), "24 bits, sides not multiples of the blocks"},
      {showtest::ramp_picture(23, 64), "24 bits, taller than wide"},
      {showtest::paletted_picture(41, 30, 8, std::vector<COLORREF>(256, RGB(9, 200, 77))), "8 bits"},
  };
  // Give the 8-bit picture colours that tell its pixels apart.
  for (int i = 0; i < 256; ++i) cases[2].picture.palette[i] = RGB(i, 255 - i, (i * 7) & 0xFF);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    run_checked(c.picture);
  }
}

TEST_F(AnonymousTest, SixForFortyPictureShowsSeventySixMosaics) {
  open_show(24, 704, 544);
  add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(640, 480)), kAnonymous, 0,
              PLACE_UPPERLEFT | IMAGE_SOUND);
  const std::vector<int> sizes = block_sizes(480);
  ASSERT_EQ(sizes.size(), 76u);
  EXPECT_EQ(sizes.front(), 457);
  tick();
  tick();
  // One block of 457: the whole area the colour of pixel (228, 228) counted from
  // the bottom-left corner.
  const mirotest::Picture p = showtest::ramp_picture(640, 480);
  EXPECT_TRUE(shows(p, 457));
  EXPECT_EQ(at(kLeft + 639, kTop), showtest::ramp_colour(228, 479 - 228));
  for (int k = 1; k < 76; ++k) tick();
  EXPECT_TRUE(shows(p, 1));
  EXPECT_EQ(status.phase, PHASE_APPEAR);
  tick();
  EXPECT_EQ(status.phase, PHASE_WAIT);
  EXPECT_TRUE(shows(p, 0));
  EXPECT_EQ(fxcheck::cue_starts().size(), 1u);
  tick();
  int disappear = 0;
  while (currenteffect != -1 && disappear < 1000) {
    tick();
    disappear++;
  }
  EXPECT_EQ(disappear, 78);
  EXPECT_TRUE(black(p));
  // The cue sounds again when the area is blacked out.
  auto played = fxcheck::cue_starts();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].hash, fxcheck::builtin_cue_hash(106));
  EXPECT_EQ(played[1].hash, fxcheck::builtin_cue_hash(106));
}

TEST_F(AnonymousTest, SmallestPictures) {
  open_show(24, 96, 80);
  struct Case {
    int width, height, appear, disappear;
  } cases[] = {{7, 1, 1, 2}, {1, 5, 1, 2}, {1, 1, 1, 2}, {9, 2, 2, 3}, {2, 6, 2, 3}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    run_checked(showtest::ramp_picture(c.width, c.height));
    add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(c.width, c.height)), kAnonymous, 0,
                PLACE_UPPERLEFT);
    showtest::Showing s = run_showing();
    EXPECT_EQ(s.appear, c.appear);
    EXPECT_EQ(s.disappear, c.disappear);
    clear_list();
  }
}

TEST_F(AnonymousTest, TwoAndSixteenColourPicturesArePromoted) {
  open_show(24, 96, 80);
  for (int bits : {1, 4}) {
    SCOPED_TRACE(testing::Message() << bits << " bits");
    const mirotest::Picture p = showtest::paletted_picture(19, 13, bits, colours_of(bits));
    add_picture(showtest::write_picture("p.bmp", p), kAnonymous, 0, PLACE_UPPERLEFT);
    tick();
    EXPECT_EQ(status.colours, 256);
    EXPECT_EQ(picture_depth(), 8);
    close_show();
    clear_list();
    run_checked(p);
  }
}

TEST_F(AnonymousTest, UnpromotedPicturesAreSampledAtTheirOwnDepth) {
  open_show(24, 96, 96);
  for (int bits : {1, 4}) {
    SCOPED_TRACE(testing::Message() << bits << " bits");
    const mirotest::Picture p = showtest::paletted_picture(21, 17, bits, colours_of(bits));
    add_picture(showtest::write_picture("p.bmp", p), kAnonymous, 0, PLACE_UPPERLEFT);
    // The promotion's block is the second-last allocation of the Setup tick
    // (the history is the last): count them once, then fail that one.
    plat::test::reset_faults();
    tick();
    const long allocations = plat::test::calls_made(plat::Call::GlobalAlloc);
    close_show();
    clear_list();
    add_picture(showtest::write_picture("p.bmp", p), kAnonymous, 0, PLACE_UPPERLEFT);
    plat::test::reset_faults();
    plat::test::fail_nth(plat::Call::GlobalAlloc, static_cast<int>(allocations - 1));
    tick();
    plat::test::reset_faults();
    ASSERT_NE(currenteffect, -1);
    EXPECT_EQ(picture_depth(), bits);
    for (int b : block_sizes(17)) {
      tick();
      ASSERT_TRUE(shows(p, b));
    }
    tick();
    EXPECT_TRUE(shows(p, 0));
    close_show();
    clear_list();
  }
}

TEST_F(AnonymousTest, IsNoneOnPalettedDisplays) {
  for (int depth : {8, 4}) {
    SCOPED_TRACE(testing::Message() << depth << " bits");
    open_show(depth, 96, 80);
    const std::string picture = showtest::write_picture("p.bmp", showtest::ramp_picture(30, 20));
    fxcheck::Trace none = trace(picture, kNone);
    fxcheck::Trace anonymous = trace(picture, kAnonymous);
    EXPECT_EQ(anonymous.frames, none.frames);
    EXPECT_EQ(anonymous.cues, none.cues);
    ASSERT_EQ(none.cues.size(), 2u);
    EXPECT_EQ(none.cues[0], fxcheck::builtin_cue_hash(104));
  }
}

TEST_F(AnonymousTest, ShowingsAndFailuresLeaveNothingAlive) {
  const plat::Call calls[] = {plat::Call::GlobalAlloc,        plat::Call::GlobalLock,
                              plat::Call::CreateDIBitmap,     plat::Call::CreateCompatibleDC,
                              plat::Call::CreateCompatibleBitmap, plat::Call::SelectObject,
                              plat::Call::CreatePalette};
  for (int depth : {24, 8}) {
    open_show(depth, 96, 80);
    const std::string picture =
        showtest::write_picture("p.bmp", showtest::paletted_picture(13, 9, 4, {RGB(0, 0, 0), RGB(255, 0, 0)}));
    const std::string wave = showtest::write_file("cue.wav", showtest::wave_bytes(11025, 8000));
    for (uint16_t row : {kAnonymous, kIntOne, kIntTwo, kIntThree}) {
      for (bool file_cue : {true, false}) {
        add_picture(picture, row, 0, PLACE_CENTRE | IMAGE_SOUND, file_cue ? wave : "");
        const size_t before = fxcheck::live_objects();
        EXPECT_FALSE(run_showing().given_up);
        EXPECT_EQ(fxcheck::live_objects(), before);
        for (plat::Call call : calls) {
          for (int n = 1;; ++n) {
            SCOPED_TRACE(testing::Message() << effect[row].name << " at depth " << depth << ", call kind "
                                            << static_cast<int>(call) << " failing at " << n);
            plat::test::reset_faults();
            plat::test::fail_nth(call, n);
            run_showing();
            bool hit = plat::test::calls_made(call) >= n;
            plat::test::reset_faults();
            ASSERT_EQ(fxcheck::live_objects(), before);
            ASSERT_EQ(currenteffect, -1);
            if (!hit) break;
            ASSERT_LT(n, 400);
          }
        }
        clear_list();
      }
    }
  }
}

}  // namespace
