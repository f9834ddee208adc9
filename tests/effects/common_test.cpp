// The effects' toolkit on its own: the slides' pixels (rows, several columns a
// step, the black they leave), the work list's removal order and quota, the
// random pick's scaling, the interlace row order and the depth gate.
#include "effects/common.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/kernel/crt.h"
#include "tests/show/show_fixture.h"

namespace {

// Where the slides draw: picture coordinates start here on the window, so
// that a column or row just outside the picture is still on it.
constexpr int kOrigin = 8;

COLORREF picture_colour(int x, int y) { return RGB(20 + 20 * x, 20 + 20 * y, 200); }

class ToolkitTest : public showtest::ShowTest {
 protected:
  void SetUp() override {
    ShowTest::SetUp();
    open_show(24, 64, 48);
  }
  void TearDown() override {
    if (pic_.hdc != 0) CloseMemoryDC(&pic_);
    if (bitmap_ != 0) DeleteObject(bitmap_);
    if (saved_) RestoreDC(hdc_, -1);
    ShowTest::TearDown();
  }
  // A w x h picture of distinct colours in a memory DC, and the window black
  // with its origin at kOrigin.
  void make_picture(int w, int h) {
    bitmap_ = CreateCompatibleBitmap(hdc_, w, h);
    ASSERT_NE(bitmap_, nullptr);
    ASSERT_TRUE(OpenMemoryDC(hdc_, bitmap_, &pic_));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) SetPixel(pic_.hdc, x, y, picture_colour(x, y));
    PatBlt(hdc_, 0, 0, width_, height_, BLACKNESS);
    SaveDC(hdc_);
    SetWindowOrg(hdc_, -kOrigin, -kOrigin);
    saved_ = true;
  }
  // The w x h part of the window from picture coordinates (x, y), and the
  // same part as it should look, colour(x, y) in picture coordinates.
  mirotest::Frame area(int x, int y, int w, int h) const {
    return mirotest::part(frame(), kOrigin + x, kOrigin + y, w, h);
  }
  static mirotest::Frame expected(int x0, int y0, int w, int h,
                                  const std::function<COLORREF(int, int)> &colour) {
    return mirotest::make_frame(w, h, [&](int x, int y) { return colour(x0 + x, y0 + y); });
  }
  void blacken() {
    RestoreDC(hdc_, -1);
    PatBlt(hdc_, 0, 0, width_, height_, BLACKNESS);
    SaveDC(hdc_);
    SetWindowOrg(hdc_, -kOrigin, -kOrigin);
  }

  HBITMAP bitmap_ = 0;
  bool saved_ = false;
  MEMORYDC pic_ = {0, 0};
};

TEST_F(ToolkitTest, RowSlidesBringTheHalvesInFromTheirEdges) {
  const int w = 6, h = 7, half = w / 2;
  make_picture(w, h);
  for (int k = 0; k < h; ++k) {
    SlideInFromBottom(hdc_, &pic_, h, 0, half, k);
    SlideInFromTop(hdc_, &pic_, h, half, half, k);
    // After k + 1 steps the left half shows picture rows 0..k in its bottom
    // rows, the right half the last k + 1 picture rows in its top rows.
    auto want = [&](int x, int y) {
      if (x < half && y >= h - 1 - k) return picture_colour(x, y - (h - 1 - k));
      if (x >= half && y <= k) return picture_colour(x, h - 1 - k + y);
      return RGB(0, 0, 0);
    };
    ASSERT_TRUE(mirotest::SameFrame(area(0, 0, w, h), expected(0, 0, w, h, want))) << "step " << k;
  }
}

TEST_F(ToolkitTest, RowSlidesOutLeaveTheirBlackBandsBehind) {
  const int w = 5, h = 6, half = w / 2;
  make_picture(w, h);
  BitBlt(hdc_, 0, 0, w, h, pic_.hdc, 0, 0, SRCCOPY);
  BLACKOUT b;
  BeginBlackOut(hdc_, &b);
  SlideOutToBottom(hdc_, h, 0, half, half, 0);
  SlideOutToTop(hdc_, h, half, half, w - half, 0);
  // The left half moved one row down and rows -1..1 turned black; the right
  // half moved one row up and rows h - 1 and h turned black over its columns
  // and the odd last one.
  auto want = [&](int x, int y) {
    if (x < half && y >= 2) return picture_colour(x, y - 1);
    if (x >= half && x < 2 * half && y >= 0 && y < h - 1) return picture_colour(x, y + 1);
    if (x == 2 * half && y < h - 1 && y >= 0) return picture_colour(x, y);
    return RGB(0, 0, 0);
  };
  ASSERT_TRUE(mirotest::SameFrame(area(0, -1, w, h + 2), expected(0, -1, w, h + 2, want)));
  // Sliding on to the end leaves nothing of the picture, in the rectangle or
  // in the row below it.
  for (uint16_t p = 1; p < h; ++p) {
    SlideOutToBottom(hdc_, h, 0, half, half, p);
    SlideOutToTop(hdc_, h, half, half, w - half, p);
  }
  EndBlackOut(hdc_, &b);
  EXPECT_TRUE(mirotest::SameFrame(area(0, -1, w, h + 2),
                                  expected(0, -1, w, h + 2, [](int, int) { return RGB(0, 0, 0); })));
}

TEST_F(ToolkitTest, SlideOfSeveralColumnsDrawsWhatAsManyOneColumnSlidesDraw) {
  const int w = 9, h = 3;
  make_picture(w, h);
  for (SLIDEIN from : {FROM_RIGHT, FROM_LEFT}) {
    SCOPED_TRACE(from == FROM_RIGHT ? "from the right" : "from the left");
    auto slide = [&](uint16_t position, uint16_t columns) {
      if (from == FROM_RIGHT)
        SlideInFromRight(hdc_, &pic_, w, 0, h, position, columns);
      else
        SlideInFromLeft(hdc_, &pic_, w, 0, h, position, columns);
    };
    // From black, the one-column steps of positions 0 .. end - 1.
    auto one_by_one = [&](uint16_t end) {
      blacken();
      for (uint16_t q = 0; q < end; ++q) slide(q, 1);
    };
    for (uint16_t columns : {2, 3}) {
      SCOPED_TRACE(testing::Message() << columns << " columns a step");
      for (uint16_t p = 0; p + columns <= w; p += columns) {
        one_by_one(p + columns);
        mirotest::Frame want = frame();
        one_by_one(p);
        slide(p, columns);
        ASSERT_TRUE(mirotest::SameFrame(frame(), want)) << "at position " << p;
      }
    }
  }
}

TEST_F(ToolkitTest, TwoColumnSlidesOutMoveTwoAndBlackenTheirBands) {
  const int w = 8, h = 2;
  make_picture(w, h);
  const uint16_t p = 3;
  BitBlt(hdc_, 0, 0, w, h, pic_.hdc, 0, 0, SRCCOPY);
  BLACKOUT b;
  BeginBlackOut(hdc_, &b);
  // Out to the left on row 0: columns 2.. move to 0, columns w - p and
  // w - p + 1 turn black. Out to the right on row 1: columns p.. move two
  // right, columns p - 2 .. p + 2 turn black.
  SlideOutToLeft(hdc_, w, 0, 1, 1, p, 2);
  SlideOutToRight(hdc_, w, 1, 1, 1, p, 2);
  EndBlackOut(hdc_, &b);
  auto want = [&](int x, int y) {
    if (y == 0 && x >= 0 && x < w - p) return picture_colour(x + 2, 0);
    if (y == 0 && x >= w - p + 2 && x < w) return picture_colour(x, 0);
    if (y == 1 && x >= 0 && x < p - 2) return picture_colour(x, 1);
    if (y == 1 && x > p + 2 && x < w + 2) return picture_colour(x - 2, 1);
    return RGB(0, 0, 0);
  };
  EXPECT_TRUE(mirotest::SameFrame(area(-1, 0, w + 3, 2), expected(-1, 0, w + 3, 2, want)));
}

TEST_F(ToolkitTest, BlackRectFillsExactlyItsPixelsAndNothingWhenEmpty) {
  struct Case {
    int x0, y0, x1, y1;
  } cases[] = {{0, 0, 0, 0}, {1, 2, 4, 2}, {2, 1, 2, 5}, {3, 3, 2, 5}, {1, 4, 3, 1}};
  make_picture(6, 6);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1);
    BitBlt(hdc_, 0, 0, 6, 6, pic_.hdc, 0, 0, SRCCOPY);
    BLACKOUT b;
    BeginBlackOut(hdc_, &b);
    BlackRect(hdc_, c.x0, c.y0, c.x1, c.y1);
    EndBlackOut(hdc_, &b);
    auto want = [&](int x, int y) {
      bool black = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
      return black ? RGB(0, 0, 0) : picture_colour(x, y);
    };
    ASSERT_TRUE(mirotest::SameFrame(area(0, 0, 6, 6), expected(0, 0, 6, 6, want)));
  }
}

TEST(WorkList, FillsInRasterOrderAndTakesByMovingTheLastIntoPlace) {
  WORKLIST list = {0, 0, 0};
  ASSERT_TRUE(FillWorkList(&list, 3, 2, 8, 8));
  ASSERT_EQ(list.remaining, 6u);
  const uint16_t raster[6][2] = {{0, 0}, {8, 0}, {16, 0}, {0, 8}, {8, 8}, {16, 8}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(list.lpItems[i].x, raster[i][0]) << i;
    EXPECT_EQ(list.lpItems[i].y, raster[i][1]) << i;
  }
  WORKITEM t = TakeWorkItem(&list, 1);
  EXPECT_EQ(t.x, 8);
  EXPECT_EQ(t.y, 0);
  ASSERT_EQ(list.remaining, 5u);
  EXPECT_EQ(list.lpItems[1].x, 16);  // the last, (16, 8), took its place
  EXPECT_EQ(list.lpItems[1].y, 8);
  RemoveWorkItem(&list, 4);  // the last entry itself just goes
  ASSERT_EQ(list.remaining, 4u);
  EXPECT_EQ(list.lpItems[3].x, 0);
  EXPECT_EQ(list.lpItems[3].y, 8);
  // A plain count, as a shuffle's pool.
  ASSERT_TRUE(FillWorkList(&list, 5, 1, 1, 1));
  for (uint16_t i = 0; i < 5; ++i) EXPECT_EQ(list.lpItems[i].x, i);
  FreeWorkList(&list);
  EXPECT_EQ(list.hBlock, nullptr);
  EXPECT_EQ(list.lpItems, nullptr);
  EXPECT_EQ(list.remaining, 0u);
}

TEST(WorkList, QuotaTakesEveryItemOnceInFullTicksAndTheRestLast) {
  struct Case {
    uint16_t columns, rows;
    uint32_t quota;
    std::vector<uint32_t> ticks;
  } cases[] = {
      {5, 8, 16, {16, 16, 8}}, {4, 4, 16, {16}},          {17, 1, 16, {16, 1}},
      {32, 32, 1024, {1024}},  {41, 25, 1024, {1024, 1}}, {0, 3, 16, {}},
  };
  win16::srand(7);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows << ", " << c.quota << " a tick");
    WORKLIST list = {0, 0, 0};
    ASSERT_TRUE(FillWorkList(&list, c.columns, c.rows, 1, 1));
    EXPECT_NE(list.lpItems, nullptr);  // held, even when empty
    std::set<std::pair<int, int>> seen;
    std::vector<uint32_t> ticks;
    while (list.remaining > 0) {
      uint32_t taken = 0;
      for (uint32_t stop = WorkStopMark(&list, c.quota); list.remaining > stop; ++taken) {
        WORKITEM t = TakeWorkItem(&list, RandomBelowLarge(list.remaining));
        EXPECT_TRUE(seen.insert({t.x, t.y}).second) << t.x << "," << t.y << " twice";
      }
      ticks.push_back(taken);
    }
    EXPECT_EQ(ticks, c.ticks);
    EXPECT_EQ(seen.size(), size_t{c.columns} * c.rows);
    FreeWorkList(&list);
  }
}

// The first draw of a seed, replayed.
int first_draw(unsigned seed) {
  win16::srand(seed);
  return win16::rand();
}

// A seed whose first draw is `r`.
unsigned seed_drawing(int r) {
  for (unsigned seed = 0;; ++seed)
    if (first_draw(seed) == r) return seed;
}

TEST(RandomPick, OneDrawScaledBelowN) {
  struct Case {
    int r;
    uint32_t n, k;
  } cases[] = {{0, 17, 0},    {32767, 17, 16},       {16383, 2, 0},
               {16384, 2, 1}, {32767, 65535, 65533}, {32767, 1, 0},
               // Beyond 16 bits, where the 32-bit product would overflow.
               {32767, 129600, 129596}, {16384, 1000000, 500000}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "draw " << c.r << ", n " << c.n);
    win16::srand(seed_drawing(c.r));
    EXPECT_EQ(RandomBelow(c.n), c.k);
  }
  EXPECT_EQ(RandomBelow(0), 0u);
}

TEST(RandomPick, TwoDrawsJoinedLowFirstEachScaled) {
  // Seeds whose first two draws are known: the first gives the low 15 bits,
  // the second the high ones, each scaled to r * 32767 / 32768.
  for (unsigned seed : {1u, 2u, 12345u, seed_drawing(32767), seed_drawing(0)}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    win16::srand(seed);
    uint32_t r1 = win16::rand(), r2 = win16::rand();
    uint32_t joined = (r1 * 32767 / 32768) | ((r2 * 32767 / 32768) << 15);
    for (uint32_t n : {1u, 1024u, 1000003u, 1u << 30}) {
      win16::srand(seed);
      EXPECT_EQ(RandomBelowLarge(n), joined % n) << "n " << n;
    }
  }
  // The top draw scales to 32766, so the low bits never reach 32767.
  win16::srand(seed_drawing(32767));
  EXPECT_EQ(RandomBelowLarge(1u << 15), 32766u);
  EXPECT_EQ(RandomBelowLarge(0), 0u);
}

TEST(Interlace, RowsComeInTheirPassOrderEachOnce) {
  struct Case {
    uint16_t height;
    std::vector<uint16_t> rows;
  } cases[] = {
      {20, {0, 8, 16, 4, 12, 2, 6, 10, 14, 18, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19}},
      {9, {0, 8, 4, 2, 6, 1, 3, 5, 7}},
      // Under five rows a pass may start below the picture and still takes a
      // step; the last pass stays on row 0.
      {3, {0, 4, 2, 1, 0, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "height " << c.height);
    uint16_t row = 0, pass = 0;
    std::vector<uint16_t> rows;
    for (size_t i = 0; i < c.rows.size(); ++i) {
      rows.push_back(row);
      NextInterlaceRow(&row, &pass, c.height);
    }
    EXPECT_EQ(rows, c.rows);
    EXPECT_LT(pass, INTERLACE_PASSES);
  }
  EXPECT_EQ(interlacePass[0].band, 8);
  EXPECT_EQ(interlacePass[3].band, 1);
}

uint16_t DeepOperation(STATUS *) { return 11; }
uint16_t ShallowOperation(STATUS *) { return 22; }

TEST_F(ToolkitTest, DepthGateHandsShallowDisplaysToTheOtherEffect) {
  struct Case {
    int depth;
    uint16_t result;
  } cases[] = {{4, 22}, {8, 22}, {16, 11}, {24, 11}, {32, 11}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.depth << " bits");
    open_show(c.depth, 64, 48);
    status.hwnd = hwnd_;
    EXPECT_EQ(ByDisplayDepth(&status, DeepOperation, ShallowOperation), c.result);
  }
}

// Operations that tell which of them ran: 10 + the phase for the gated
// effect's own, 20 + the phase for the other's.
uint16_t DeepSetupGated(STATUS *) { return 10; }
uint16_t DeepAppearGated(STATUS *) { return 11; }
uint16_t DeepWaitGated(STATUS *) { return 12; }
uint16_t DeepDisappearGated(STATUS *) { return 13; }
uint16_t DeepCloseGated(STATUS *) { return 14; }
uint16_t SetupOther(STATUS *) { return 20; }
uint16_t AppearOther(STATUS *) { return 21; }
uint16_t WaitOther(STATUS *) { return 22; }
uint16_t DisappearOther(STATUS *) { return 23; }
uint16_t CloseOther(STATUS *) { return 24; }
DEPTH_GATED_OPERATIONS(Gated, Other)

TEST_F(ToolkitTest, DepthGatedOperationsEachHandTheirOwnPhase) {
  for (int depth : {8, 24}) {
    SCOPED_TRACE(testing::Message() << depth << " bits");
    open_show(depth, 64, 48);
    status.hwnd = hwnd_;
    uint16_t base = depth == 8 ? 20 : 10;
    EXPECT_EQ(SetupGated(&status), base + 0);
    EXPECT_EQ(AppearGated(&status), base + 1);
    EXPECT_EQ(WaitGated(&status), base + 2);
    EXPECT_EQ(DisappearGated(&status), base + 3);
    EXPECT_EQ(CloseGated(&status), base + 4);
  }
}

TEST_F(ToolkitTest, InterlaceDisappearBlacksRowsInPassOrderThenWaitRestarts) {
  const int w = 5, h = 9;
  make_picture(w, h);
  BitBlt(hdc_, 0, 0, w, h, pic_.hdc, 0, 0, SRCCOPY);
  PatBlt(hdc_, w, 0, 1, h, WHITENESS);  // the column beyond the picture
  RestoreDC(hdc_, -1);
  saved_ = false;
  status.hdc = hdc_;
  status.left = kOrigin;
  status.top = kOrigin;
  INTERLACESTATE il = {};
  il.e.width = w;
  il.e.height = h;
  const int order[h] = {0, 8, 4, 2, 6, 1, 3, 5, 7};
  std::set<int> black;
  for (int k = 0; k < h; ++k) {
    EXPECT_EQ(InterlaceDisappear(&status, &il), k == h - 1 ? PHASE_DONE : 0) << "step " << k;
    black.insert(order[k]);
    auto want = [&](int x, int y) {
      if (black.count(y)) return RGB(0, 0, 0);
      return x < w ? picture_colour(x, y) : RGB(255, 255, 255);
    };
    ASSERT_TRUE(mirotest::SameFrame(area(0, 0, w + 1, h), expected(0, 0, w + 1, h, want))) << "step " << k;
  }
  status.seconds = 1;
  EXPECT_EQ(InterlaceWait(&status, &il), 0);
  EXPECT_EQ(il.rowsDone, h);
  status.seconds = 0;
  EXPECT_EQ(InterlaceWait(&status, &il), PHASE_DONE);
  EXPECT_EQ(il.row, 0);
  EXPECT_EQ(il.pass, 0);
  EXPECT_EQ(il.rowsDone, 0);
}

}  // namespace
