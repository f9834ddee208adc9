// "Chaos and Order": the picture in shuffled cells, redrawn every tick and sorted
// one cocktail-shaker pass a tick until every cell is in place.
#include "effects/sav_scrm.h"

#include <algorithm>

#include "platform/core/clock.h"
#include "platform/kernel/crt.h"
#include "platform/mmsystem/audio.h"
#include "tests/effects/frame_checks.h"

namespace {

using fxtest::EffectFrames;
using fxtest::picture;

constexpr uint16_t kScramble = 2;

// The arrangement as the effect should hold it, and the screen it should draw:
// list position i holds cell k; the cell at position i is drawn into the slot of
// k mirrored both ways; a slot part that no source pixel reaches keeps what it had.
struct Arrangement {
  int w, h, cell, cols, rows;
  std::vector<int> order;
  std::vector<COLORREF> screen;

  Arrangement(int w_, int h_, unsigned seed) : w(w_), h(h_) {
    cell = static_cast<uint32_t>(w) * h < 65535 ? 8 : 16;
    cols = (w + cell - 1) / cell;
    rows = (h + cell - 1) / cell;
    std::vector<int> pool(cols * rows);
    for (size_t i = 0; i < pool.size(); ++i) pool[i] = static_cast<int>(i);
    win16::srand(seed);
    for (int n = cols * rows; n > 0; --n) {
      int k = static_cast<int>(static_cast<int32_t>(win16::rand()) * n / 32768);
      order.push_back(pool[k]);
      pool[k] = pool[n - 1];
    }
    screen.assign(static_cast<size_t>(w) * h, 0);
  }

  void draw() {
    for (int i = 0; i < cols * rows; ++i) {
      const int k = order[i];
      const int xs = i % cols * cell, ys = i / cols * cell;
      const int xd = (cols - k % cols - 1) * cell, yd = (rows - k / cols - 1) * cell;
      for (int y = 0; y < cell && yd + y < h && ys + y < h; ++y)
        for (int x = 0; x < cell && xd + x < w && xs + x < w; ++x)
          screen[(yd + y) * w + xd + x] = showtest::ramp_colour(xs + x, ys + y);
    }
  }

  // One pass towards descending order; false when nothing moved.
  bool pass(bool *forward) {
    bool swapped = false;
    const int n = cols * rows;
    if (*forward) {
      for (int i = 0; i + 1 < n; ++i)
        if (order[i] < order[i + 1]) std::swap(order[i], order[i + 1]), swapped = true;
    } else {
      for (int i = n - 1; i >= 1; --i)
        if (order[i - 1] < order[i]) std::swap(order[i - 1], order[i]), swapped = true;
    }
    *forward = !*forward;
    return swapped;
  }

  std::function<COLORREF(int, int)> want() const {
    return [this](int x, int y) { return screen[y * w + x]; };
  }
};

class ScrambleTest : public EffectFrames {
 protected:
  // Shows the picture once, checking every Appear tick against the arrangement;
  // `forward` is the direction of the next pass and is carried on.
  void showing(int w, int h, bool *forward) {
    show(kScramble, w, h, {}, IMAGE_SOUND);
    const fxtest::Live before = fxtest::live();
    const unsigned seed = static_cast<unsigned>(win16::time(nullptr));
    ASSERT_EQ(run_phase(), 1);
    ASSERT_EQ(status.phase, PHASE_APPEAR);
    Arrangement a(w, h, seed);
    plat::audio::clear_events();
    int n = 0;
    for (;;) {
      tick();
      ++n;
      a.draw();
      ASSERT_TRUE(screen_is(a.want())) << "Appear tick " << n;
      if (n == 1) {
        // The first pass's direction shows on the second tick.
        Arrangement ahead = a, back = a;
        bool t = true, f = false;
        ahead.pass(&t);
        back.pass(&f);
        EXPECT_NE(ahead.order, back.order);
      }
      if (!a.pass(forward)) break;
      ASSERT_EQ(status.phase, PHASE_APPEAR);
      ASSERT_TRUE(plat::audio::events().empty());
    }
    EXPECT_GT(n, 2);
    EXPECT_EQ(status.phase, PHASE_WAIT);
    EXPECT_TRUE(screen_is(picture));
    ASSERT_EQ(plat::audio::events().size(), 1u);  // the cue, on the last Appear tick
    EXPECT_TRUE(plat::audio::events()[0].start);
    EXPECT_EQ(run_phase(), 1);
    EXPECT_EQ(run_phase(), 1);
    EXPECT_EQ(currenteffect, -1);
    EXPECT_TRUE(screen_is([](int, int) { return COLORREF{0}; }));
    EXPECT_TRUE(fxtest::live() == before);
  }
};

TEST_F(ScrambleTest, CellsSettleOnePassATickAndTheDirectionCarriesOver) {
  // 100 x 20 in 8-pixel cells: 13 columns of slots, the last 4 pixels wide, and
  // 3 rows, the last 4 high. After program start the first pass runs backward;
  // the next showing goes on where the last one stopped.
  open_show(24, 176, 96);
  forwardPass = 0;
  bool forward = false;
  showing(100, 20, &forward);
  clear_list();
  plat::clock_advance_ms(5000);
  showing(100, 20, &forward);
}

TEST_F(ScrambleTest, CellsAreSixteenPixelsFromAnAreaOf65535) {
  struct Case {
    int w, h, cell;
  } cases[] = {{255, 257, 16}, {255, 256, 8}};
  open_show(24, 320, 336);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    show(kScramble, c.w, c.h);
    const unsigned seed = static_cast<unsigned>(win16::time(nullptr));
    run_phase();
    tick();
    Arrangement a(c.w, c.h, seed);
    ASSERT_EQ(a.cell, c.cell);
    a.draw();
    EXPECT_TRUE(screen_is(a.want()));
    close_show();
    clear_list();
  }
}

TEST_F(ScrambleTest, PicturesOneCellWideOrHighAreRefused) {
  struct Case {
    int w, h;
  } cases[] = {{8, 20}, {20, 8}, {16, 4096}};
  open_show(24, 96, 4200);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    show(kScramble, c.w, c.h);
    const fxtest::Live before = fxtest::live();
    showtest::Showing s = run_showing();
    EXPECT_TRUE(s.given_up);
    EXPECT_EQ(s.appear, 0);
    EXPECT_TRUE(screen_is([](int, int) { return COLORREF{0}; }));  // nothing drawn
    EXPECT_TRUE(fxtest::live() == before);
    clear_list();
  }
}

TEST_F(ScrambleTest, PicturesOfMoreCellsThanSignedNumbersHoldAreRefused) {
  // In 16-pixel cells 4096 x 2048 is 256 x 128 = 32768 cells, numbered up to
  // 32767; 4112 x 2048 is 32896, whose numbers would not sort as signed 16-bit
  // numbers.
  struct Case {
    int w, h;
    bool shown;
  } cases[] = {{4096, 2048, true}, {4112, 2048, false}};
  open_show(24, 4200, 2120);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(c.w, c.h)), kScramble, 0,
                PLACE_UPPERLEFT);
    const fxtest::Live before = fxtest::live();
    tick();
    EXPECT_EQ(currenteffect != -1, c.shown);
    close_show();
    EXPECT_TRUE(fxtest::live() == before);
    clear_list();
  }
}

TEST_F(ScrambleTest, AShuffleInOrderIsDoneOnTheFirstTick) {
  // 9 x 9 is two cells each way; find a second whose shuffle is already sorted.
  open_show(24, 96, 80);
  time_t second = 900000000;
  for (;; ++second) {
    Arrangement a(9, 9, static_cast<unsigned>(second));
    if (a.order == std::vector<int>{3, 2, 1, 0}) break;
    ASSERT_LT(second, 900001000);
  }
  plat::clock_set_virtual(second);
  show(kScramble, 9, 9);
  run_phase();
  EXPECT_EQ(run_phase(), 1);
  EXPECT_EQ(status.phase, PHASE_WAIT);
  EXPECT_TRUE(screen_is(picture));
}

}  // namespace
