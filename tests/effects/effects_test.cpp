// The effect table and its effects run through whole showings by the driver:
// None's pixels, the wipes' tick counts and end states, the sound cue's life,
// "Random Effect", and failures that give a picture up without leaving anything.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "effects/effect.h"
#include "platform/core/clock.h"
#include "platform/core/registry.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/mmsystem/audio.h"
#include "shell/scrnsave.h"
#include "show/image.h"
#include "show/imagelist.h"
#include "tests/show/show_fixture.h"
#include "tests/support/support.h"

namespace {

// Row indices into the effect table, matching the name order checked below: None is 7, Random
// Effect 10, and the two wipes 15 and 16.
constexpr uint16_t kNone = 7, kRandom = 10, kWleft = 15, kWright = 16;
const COLORREF kWhite = RGB(255, 255, 255);

// Adds what these tests need to the show fixture: painting around a picture, reading the recorded
// cue starts, and counting what the platform layer still holds alive.
class EffectTest : public showtest::ShowTest {
 protected:
  // The saver window is black; paints white all around the picture's
  // rectangle widened by one column on each side, to see what an effect touches.
  void paint_surroundings(int x, int y, int w, int h) {
    // The picture's rows are left black from x - 1 through x + w, so a width of 13 at 32 leaves
    // columns 31 to 45 black.
    PatBlt(hdc_, 0, 0, width_, height_, WHITENESS);
    PatBlt(hdc_, x - 1, y, w + 2, h, BLACKNESS);
  }
  // The sample data of a WAVE file, as the audio recording identifies it.
  static uint64_t data_hash(const std::string &wave) { return plat::audio::hash_bytes(wave.data() + 44, wave.size() - 44); }
  // Keeps only the events that start a cue, in the order recorded; stops are left out.
  std::vector<plat::audio::Event> starts() const {
    std::vector<plat::audio::Event> out;
    for (const auto &e : plat::audio::events())
      if (e.start) out.push_back(e);
    return out;
  }
  // Counts of the layer's live objects of five kinds; a snapshot equal before and after a showing
  // means the effect freed what it made.
  struct Live {
    size_t blocks, objects, dcs, resources, libraries;
    bool operator==(const Live &o) const {
      return blocks == o.blocks && objects == o.objects && dcs == o.dcs && resources == o.resources &&
             libraries == o.libraries;
    }
  };
  // Takes the snapshot now, one count per kind, in the field order of Live.
  static Live live() {
    return {plat::live_count(plat::Kind::GlobalBlock), plat::live_count(plat::Kind::GdiObject),
            plat::live_count(plat::Kind::Dc), plat::live_count(plat::Kind::Resource),
            plat::live_count(plat::Kind::Library)};
  }
};

// The table must have exactly 17 rows in this order, each with all five entry points set.
TEST_F(EffectTest, TableHasItsRowsInTheirFixedOrder) {
  const char *names[] = {"Anonymous",         "Bounce",         "Chaos and Order",   "Horizontal Split",
                         "Interlace One",     "Interlace Two",  "Interlace Three",   "None",
                         "Plummet",           "Quadrants",      "Random Effect",     "Raster",
                         "Sandstorm",         "Tile",           "Vertical Split",    "Wipe in from Left",
                         "Wipe in from Right"};
  // Asserted first, so the loop never reads past the 17 names.
  ASSERT_EQ(GetMaxEffect(), 17);
  for (int i = 0; i < GetMaxEffect(); ++i) {
    EXPECT_STREQ(effect[i].name, names[i]);
    EXPECT_TRUE(effect[i].Setup && effect[i].Appear && effect[i].Wait && effect[i].Disappear && effect[i].Close);
  }
}

TEST_F(EffectTest, NoneShowsAndBlacksOutExactlyThePicture) {
  // The show is opened at 24 bits in a 200 x 120 window, wide enough to hold the 100 x 50 picture
  // placed at (32, 32).
  open_show(24, 200, 120);
  add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(100, 50)), kNone, 0, PLACE_UPPERLEFT);
  // Everything starts white, so any pixel the effect draws or blacks outside the picture would
  // show.
  PatBlt(hdc_, 0, 0, width_, height_, WHITENESS);
  // The first tick is Setup and the second runs Appear.
  tick();
  tick();
  EXPECT_EQ(status.phase, PHASE_WAIT);  // drawn whole in one tick
  // The picture is 100 x 50 at (32, 32), so it covers x 32..131 and y 32..81 inclusive.
  auto inside = [](int x, int y) { return x >= 32 && x <= 131 && y >= 32 && y <= 81; };
  ASSERT_TRUE(mirotest::SameFrame(frame(), mirotest::make_frame(width_, height_, [&](int x, int y) {
                                    return inside(x, y) ? showtest::ramp_colour(x - 32, y - 32) : kWhite;
                                  })));
  // Two more ticks, Wait and then Disappear, end the showing, after which no effect is current.
  ticks(2);
  EXPECT_EQ(currenteffect, -1);
  EXPECT_TRUE(mirotest::SameFrame(frame(), mirotest::make_frame(width_, height_, [&](int x, int y) {
                                    return inside(x, y) ? RGB(0, 0, 0) : kWhite;
                                  })));
}

// Each case gives a row, a picture width, and the Appear and Disappear tick counts expected for
// it; at widths 7 and 13 the two directions differ.
TEST_F(EffectTest, WipesTakeTheirTicksAndEndBlack) {
  struct Case {
    uint16_t row;
    int width, appear, disappear;
  } cases[] = {
      {kWright, 1, 1, 1},  {kWright, 7, 1, 1},  {kWright, 8, 2, 2},  {kWright, 13, 2, 2}, {kWright, 30, 5, 5},
      {kWleft, 1, 1, 1},   {kWleft, 7, 1, 2},   {kWleft, 8, 2, 2},   {kWleft, 13, 2, 3},  {kWleft, 30, 5, 5},
  };
  // The same 96 x 80 window serves every case; each case lists a new 4-row picture and repaints
  // before running.
  open_show(24, 96, 80);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << effect[c.row].name << ", width " << c.width);
    add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(c.width, 4)), c.row, 0, PLACE_UPPERLEFT);
    // Columns 31 to 32 + width stay black on rows 32 to 35, and everything else is white.
    paint_surroundings(32, 32, c.width, 4);
    showtest::Showing s = run_showing();
    EXPECT_FALSE(s.given_up);
    EXPECT_EQ(s.appear, c.appear);
    EXPECT_EQ(s.wait, 1);
    EXPECT_EQ(s.disappear, c.disappear);
    // The rectangle is black, and so are the columns beside it that the wipe
    // moves through; nothing else was touched.
    std::string black(c.width + 2, '.');
    // The checked box runs from x = 30 to 33 + width and from y = 31 to 36. For width 1 that gives
    // a white row of 5, then four rows "#...#", then another white row of 5.
    std::string white(c.width + 4, '#');
    EXPECT_EQ(rows(30, 31, 33 + c.width, 36),
              (std::vector<std::string>{white, "#" + black + "#", "#" + black + "#", "#" + black + "#",
                                        "#" + black + "#", white}));
    // Emptying the list makes the next case's picture the only one shown.
    clear_list();
  }
}

TEST_F(EffectTest, WipesBringTheirColumnsInFromTheirEdge) {
  open_show(24, 96, 80);
  for (uint16_t row : {kWright, kWleft}) {
    SCOPED_TRACE(effect[row].name);
    // Starting from black, the columns an effect has not yet drawn stay black and can be told
    // apart.
    PatBlt(hdc_, 0, 0, width_, height_, BLACKNESS);
    add_picture(showtest::write_picture("p.bmp", showtest::ramp_picture(13, 3)), row, 0, PLACE_UPPERLEFT);
    ticks(2);  // Setup, then six steps of Appear
    // After six steps the six columns by the entry edge show the six picture
    // columns that came in first; the rest is still black.
    ASSERT_TRUE(mirotest::SameFrame(mirotest::part(frame(), 32, 32, 13, 3),
                                    mirotest::make_frame(13, 3, [&](int x, int y) {
                                      // From the right, screen columns 7..12 hold picture columns
                                      // 0..5.
                                      if (row == kWright && x >= 7) return showtest::ramp_colour(x - 7, y);
                                      // From the left, screen columns 0..5 hold picture columns
                                      // 7..12, the picture's right end.
                                      if (row == kWleft && x < 6) return showtest::ramp_colour(x + 7, y);
                                      return RGB(0, 0, 0);
                                    })));
    // The next tick finishes Appear; row 34 is picture row 2, checked column by column.
    tick();  // complete: drawn whole
    for (int x = 0; x < 13; ++x) ASSERT_EQ(at(32 + x, 34), showtest::ramp_colour(x, 2)) << x;
    // Closing ends the running effect before the list is cleared for the other row.
    close_show();
    clear_list();
  }
}

TEST_F(EffectTest, CueSoundsWhenAppearCompletesAndStopsAtClose) {
  open_show(24, 96, 80);
  // The sample rate is 11025, which is checked against the start event below.
  const std::string wave = showtest::wave_bytes(11025, 22050, 3);
  const std::string wave_path = showtest::write_file("cue.wav", wave);
  const std::string picture = showtest::write_picture("p.bmp", showtest::ramp_picture(13, 4));
  struct Case {
    uint16_t row;
    bool sound;
    std::string file;
    int starts;
  } cases[] = {
      {kNone, true, wave_path, 1},    {kWleft, true, wave_path, 1},  {kWright, true, wave_path, 1},
      {kNone, false, wave_path, 0},   {kWright, false, wave_path, 0},
      {kNone, true, mirotest::windows_dir() + "/missing.wav", 0},
      {kWleft, true, mirotest::windows_dir() + "/missing.wav", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << effect[c.row].name << (c.sound ? " with " : " without ") << c.file);
    plat::audio::clear_events();
    // IMAGE_SOUND is set only for cases that want a cue. A file that does not exist gives no
    // start, just as no flag does.
    add_picture(picture, c.row, 0, PLACE_CENTRE | (c.sound ? IMAGE_SOUND : 0), c.file);
    // Times below are counted from here in steps of 16 ms per tick. For None, with one Appear
    // tick, the cue starts at start + 16.
    const int64_t start = plat::clock_ms();
    showtest::Showing s = run_showing();
    EXPECT_FALSE(s.given_up);
    auto played = starts();
    ASSERT_EQ(static_cast<int>(played.size()), c.starts);
    if (c.starts) {
      // On the tick on which Appear completed: after Setup and `appear` ticks.
      EXPECT_EQ(played[0].ms, start + 16 * s.appear);
      EXPECT_EQ(played[0].hash, data_hash(wave));
      EXPECT_EQ(played[0].rate, 11025);
    }
    // Close stops it on the last tick, while it still sounds.
    ASSERT_FALSE(plat::audio::events().empty());
    const plat::audio::Event &last = plat::audio::events().back();
    EXPECT_FALSE(last.start);
    // The stop comes on the last Disappear tick; for None that is 1 + 1 + 1 ticks, so start + 48.
    EXPECT_EQ(last.ms, start + 16 * (s.appear + s.wait + s.disappear));
    // The stop finds something playing only when a cue was started.
    EXPECT_EQ(last.was_playing, c.starts == 1);
    clear_list();
  }
}

// With IMAGE_SOUND and no file, each effect plays a built-in cue: resource 104 for None and 103
// for both wipes.
TEST_F(EffectTest, BuiltInCueOfEachEffect) {
  open_show(24, 96, 80);
  const std::string picture = showtest::write_picture("p.bmp", showtest::ramp_picture(13, 4));
  struct Case {
    uint16_t row;
    int id;
  } cases[] = {{kNone, 104}, {kWleft, 103}, {kWright, 103}};
  for (const Case &c : cases) {
    SCOPED_TRACE(effect[c.row].name);
    plat::audio::clear_events();
    add_picture(picture, c.row, 0, PLACE_CENTRE | IMAGE_SOUND);
    run_showing();
    // The resource's own sample data played.
    HRSRC found = FindResource(hMainInstance, MAKEINTRESOURCE(c.id), RT_RCDATA);
    ASSERT_NE(found, nullptr);
    HGLOBAL res = LoadResource(hMainInstance, found);
    plat::audio::Cue cue;
    // The resource is parsed as WAVE data so its sample bytes can be hashed the same way as the
    // played cue.
    ASSERT_TRUE(plat::audio::parse_wave(static_cast<const uint8_t *>(LockResource(res)), SizeofResource(hMainInstance, found), &cue));
    GlobalUnlock(res);
    FreeResource(res);
    auto played = starts();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].hash, plat::audio::hash_bytes(cue.samples.data(), cue.samples.size()));
    clear_list();
  }
}

TEST_F(EffectTest, RandomEffectForwardsToAnotherRowNeverItself) {
  open_show(24, 96, 80);
  const std::string picture = showtest::write_picture("p.bmp", showtest::ramp_picture(13, 4));
  // Each row's own showing of the picture, to tell the rows apart by.
  showtest::Showing own[17];
  for (uint16_t row = 0; row < GetMaxEffect(); ++row) {
    if (row == kRandom) continue;
    add_picture(picture, row, 0, PLACE_UPPERLEFT);
    own[row] = run_showing();
    clear_list();
  }
  add_picture(picture, kRandom, 0, PLACE_UPPERLEFT);
  // Counts how many of the 300 seconds draw each row, before any forwarding.
  int picked[17] = {};
  for (time_t second = 900000000; second < 900000300; ++second) {
    // Each second seeds the generator differently, so 300 consecutive seconds give a spread of
    // picks.
    plat::clock_set_virtual(second);
    // The row the generator seeded with this second picks.
    uint32_t next = static_cast<uint32_t>(second) * 1103515245u + 12345u;
    int row = static_cast<int>((next / 65536) % 32768) * 17 / 32768;
    picked[row]++;
    // A draw of Random itself moves on to the following row, 11.
    if (row == kRandom) row = kRandom + 1;
    showtest::Showing s = run_showing();
    SCOPED_TRACE(testing::Message() << "second " << second << ", row " << row);
    ASSERT_FALSE(s.given_up);
    // Rows are told apart only by their Appear and Disappear tick counts.
    EXPECT_EQ(s.appear, own[row].appear);
    EXPECT_EQ(s.disappear, own[row].disappear);
  }
  // Seconds that draw this row itself were among them.
  EXPECT_GT(picked[kRandom], 0);
  EXPECT_GT(picked[kWleft], 0);
  EXPECT_GT(picked[kWright], 0);
}

TEST_F(EffectTest, EveryRowRunsAWholeShowingAndLeavesNothing) {
  // On every display depth: at 8 and 4 bits the picture is reduced and shown
  // through its palette realised in the system's.
  for (int depth : {24, 8, 4}) {
    open_show(depth, 96, 80);
    const std::string picture = showtest::write_picture("p.bmp", showtest::ramp_picture(24, 16));
    const std::string wave = showtest::write_file("cue.wav", showtest::wave_bytes(22050, 4000));
    for (uint16_t row = 0; row < GetMaxEffect(); ++row)
      add_picture(picture, row, 0, PLACE_CENTRE | IMAGE_SOUND, row % 2 ? wave : "");
    // Taken after all 17 pictures are listed, so only what a showing makes or frees can change the
    // counts.
    const Live before = live();
    for (uint16_t row = 0; row < GetMaxEffect(); ++row) {
      SCOPED_TRACE(testing::Message() << effect[row].name << " at depth " << depth);
      showtest::Showing s = run_showing();
      EXPECT_FALSE(s.given_up);
      EXPECT_EQ(s.width, 24);
      EXPECT_TRUE(live() == before);
      // After each showing the whole window must be black again.
      EXPECT_EQ(rows(0, 0, 95, 79), std::vector<std::string>(80, std::string(96, '.')));
    }
    clear_list();
    ReleaseDC(hwnd_, hdc_);
    plat::gdi::destroy_window_surface(hwnd_);
  }
  open_show(24, 96, 80);
}

TEST_F(EffectTest, FailuresGiveThePictureUpAndLeaveNothing) {
  open_show(24, 96, 80);
  const std::string picture = showtest::write_picture("p.bmp", showtest::ramp_picture(13, 4));
  const std::string wave = showtest::write_file("cue.wav", showtest::wave_bytes(11025, 8000));
  const plat::Call calls[] = {plat::Call::GlobalAlloc,   plat::Call::GlobalLock,         plat::Call::LoadLibrary,
                              plat::Call::CreateDIBitmap, plat::Call::CreateCompatibleDC, plat::Call::SelectObject,
                              plat::Call::CreatePalette};
  // Random Effect is included, so failures in the row it forwards to are covered too.
  for (uint16_t row : {kNone, kWleft, kWright, kRandom}) {
    for (bool file_cue : {true, false}) {
      add_picture(picture, row, 0, PLACE_CENTRE | IMAGE_SOUND, file_cue ? wave : "");
      const Live before = live();
      for (plat::Call call : calls) {
        // Every call of the kind made during one showing fails in turn.
        for (int n = 1;; ++n) {
          SCOPED_TRACE(testing::Message() << effect[row].name << ", call kind " << static_cast<int>(call)
                                          << " failing at " << n);
          plat::test::reset_faults();
          plat::test::fail_nth(call, n);
          showtest::Showing s = run_showing();
          // Whether the showing made at least n calls of this kind, and so whether the nth one
          // really failed.
          bool hit = plat::test::calls_made(call) >= n;
          plat::test::reset_faults();
          // Whether the failure was hit or not, nothing stays alive and no effect is left current.
          ASSERT_TRUE(live() == before);
          ASSERT_EQ(currenteffect, -1);
          if (!hit) {
            EXPECT_FALSE(s.given_up);
            break;
          }
          // Stops the sweep if a showing keeps making calls without end.
          ASSERT_LT(n, 100);
        }
      }
      clear_list();
    }
  }
}

TEST_F(EffectTest, SetupAndAppearFailuresAreGivenUpInTheirPhase) {
  open_show(24, 96, 80);
  const std::string picture = showtest::write_picture("p.bmp", showtest::ramp_picture(13, 4));
  struct Case {
    plat::Call call;
    bool in_setup;  // else in the first Appear tick
  } cases[] = {
      {plat::Call::CreateDIBitmap, true},
      {plat::Call::CreateCompatibleDC, false},
  };
  for (uint16_t row : {kNone, kWleft, kWright}) {
    // There is no file, so the built-in cue would sound if Appear completed.
    add_picture(picture, row, 0, PLACE_UPPERLEFT | IMAGE_SOUND);
    for (const Case &c : cases) {
      SCOPED_TRACE(testing::Message() << effect[row].name << (c.in_setup ? ", Setup" : ", Appear"));
      plat::audio::clear_events();
      // Only the first call of the kind fails; the fault is reset right after the showing.
      plat::test::fail_nth(c.call, 1);
      showtest::Showing s = run_showing();
      plat::test::reset_faults();
      EXPECT_TRUE(s.given_up);
      // A failure in Setup gives the picture up before any Appear tick; one in the first Appear
      // tick counts that tick.
      EXPECT_EQ(s.appear, c.in_setup ? 0 : 1);
      // No cue starts, because Appear never completed.
      EXPECT_TRUE(starts().empty());
      // Nothing was drawn, and the next tick starts the next picture.
      EXPECT_EQ(rows(0, 0, 95, 79), std::vector<std::string>(80, std::string(96, '.')));
      // The same picture, still the only one listed, now shows in full.
      EXPECT_FALSE(run_showing().given_up);
    }
    clear_list();
  }
}

TEST_F(EffectTest, LoadWaveReadsTheWholeFileWithRoomAfterIt) {
  struct Case {
    std::string bytes;
  } cases[] = {{""}, {"RIFF"}, {std::string(3000, 'x')}};
  for (const Case &c : cases) {
    std::string path = showtest::write_file("w.wav", c.bytes);
    HGLOBAL h = LoadWave(path.c_str());
    ASSERT_NE(h, nullptr);
    // The block holds the file plus 1024 bytes, so 3000 bytes give a block of 4024.
    EXPECT_EQ(GlobalSize(h), c.bytes.size() + 1024);
    const char *p = static_cast<const char *>(GlobalLock(h));
    EXPECT_EQ(std::string(p, c.bytes.size()), c.bytes);
    // The extra 1024 bytes after the file's contents are zero.
    EXPECT_EQ(std::string(p + c.bytes.size(), 1024), std::string(1024, '\0'));
    GlobalUnlock(h);
    GlobalFree(h);
  }
  EXPECT_EQ(LoadWave((mirotest::windows_dir() + "/missing.wav").c_str()), nullptr);
  // A directory yields no block, just as a missing file does.
  EXPECT_EQ(LoadWave(mirotest::windows_dir().c_str()), nullptr);
  // Neither a FIFO (whose open would wait for a writer), a device nor a file past
  // a cue's size is read.
  std::string fifo = mirotest::windows_dir() + "/fifo.wav";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(LoadWave(fifo.c_str()), nullptr);
  EXPECT_EQ(LoadWave("/dev/zero"), nullptr);
  std::string huge = showtest::write_file("huge.wav", "RIFF");
  // The file is grown to 64 MiB plus one byte, 67,108,865 bytes, just past the limit on a cue's
  // size.
  ASSERT_EQ(truncate(huge.c_str(), (64 << 20) + 1), 0);
  EXPECT_EQ(LoadWave(huge.c_str()), nullptr);
  // If the block cannot be allocated, LoadWave returns null even for a readable file.
  plat::test::fail_nth(plat::Call::GlobalAlloc, 1);
  EXPECT_EQ(LoadWave(showtest::write_file("w.wav", "RIFF").c_str()), nullptr);
}

}  // namespace
