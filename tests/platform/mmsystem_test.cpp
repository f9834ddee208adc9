// sndPlaySound: WAVE images from memory and files, one cue at a time, stopping,
// and images that cannot be played, never read past their global block.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/core/clock.h"
#include "platform/kernel/kernel.h"
#include "platform/mmsystem/audio.h"
#include "platform/mmsystem/mmsystem.h"
#include "tests/support/support.h"

namespace {

using plat::audio::Event;

void put16(std::string &s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
void put32(std::string &s, uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

std::string fmt_chunk(int format, int channels, int rate, int bits) {
  std::string s = "fmt ";
  put32(s, 16);
  put16(s, format);
  put16(s, channels);
  put32(s, rate);
  put32(s, rate * channels * bits / 8);
  put16(s, channels * bits / 8);
  put16(s, bits);
  return s;
}
std::string data_chunk(const std::string &samples, uint32_t claimed) {
  std::string s = "data";
  put32(s, claimed);
  return s + samples;
}
std::string riff(const std::string &chunks, const char *kind = "WAVE") {
  std::string s = "RIFF";
  put32(s, 4 + chunks.size());
  return s + kind + chunks;
}
std::string samples(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 37);
  return s;
}
std::string wave(int rate, size_t n) { return riff(fmt_chunk(1, 1, rate, 8) + data_chunk(samples(n), n)); }

// A WAVE image in a global block of exactly its size, locked while it lives.
class Block {
 public:
  explicit Block(const std::string &bytes) {
    handle_ = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    data_ = static_cast<char *>(GlobalLock(handle_));
    memcpy(data_, bytes.data(), bytes.size());
  }
  ~Block() {
    GlobalUnlock(handle_);
    GlobalFree(handle_);
  }
  LPCSTR image() const { return data_; }

 private:
  HGLOBAL handle_;
  char *data_;
};

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::clock_set_virtual(857484309);
    plat::audio::clear_events();
  }
  void TearDown() override {
    sndPlaySound(nullptr, 0);
    plat::audio::clear_events();
    plat::clock_set_real();
  }
  static constexpr UINT kFlags = SND_ASYNC | SND_NODEFAULT | SND_MEMORY;
  const std::vector<Event> &events() { return plat::audio::events(); }
};

TEST_F(SoundTest, PlaysFromMemoryAndANewCueCutsOffTheLast) {
  Block first(wave(11025, 11025)), second(wave(22050, 500));
  const int64_t t0 = plat::clock_ms();
  ASSERT_TRUE(sndPlaySound(first.image(), kFlags));
  plat::clock_advance_ms(300);
  ASSERT_TRUE(sndPlaySound(second.image(), kFlags));
  ASSERT_EQ(events().size(), 3u);
  EXPECT_TRUE(events()[0].start);
  EXPECT_EQ(events()[0].ms, t0);
  EXPECT_EQ(events()[0].rate, 11025);
  EXPECT_EQ(events()[0].channels, 1);
  EXPECT_EQ(events()[0].bits, 8);
  EXPECT_EQ(events()[0].bytes, 11025u);
  EXPECT_EQ(events()[0].hash, plat::audio::hash_bytes(samples(11025).data(), 11025));
  EXPECT_FALSE(events()[1].start);  // the first one, a second long, was cut off
  EXPECT_TRUE(events()[1].was_playing);
  EXPECT_EQ(events()[1].ms, t0 + 300);
  EXPECT_TRUE(events()[2].start);
  EXPECT_EQ(events()[2].rate, 22050);
}

TEST_F(SoundTest, TheRecordOfALongShowStaysBounded) {
  Block cue(wave(11025, 100));
  for (int i = 0; i < 20000; ++i) {
    plat::clock_advance_ms(10);
    ASSERT_TRUE(sndPlaySound(cue.image(), kFlags));
    sndPlaySound(nullptr, 0);
  }
  EXPECT_LE(events().size(), 4096u);
  ASSERT_FALSE(events().empty());
  EXPECT_EQ(events().back().ms, plat::clock_ms()) << "the latest stop is kept";
  EXPECT_FALSE(events().back().start);
}

TEST_F(SoundTest, NullStopsWhatPlays) {
  Block cue(wave(11025, 5512));  // half a second
  ASSERT_TRUE(sndPlaySound(cue.image(), kFlags));
  EXPECT_TRUE(sndPlaySound(nullptr, 0));
  ASSERT_EQ(events().size(), 2u);
  EXPECT_TRUE(events()[1].was_playing);
  // Once a cue has run out, a stop finds nothing playing.
  ASSERT_TRUE(sndPlaySound(cue.image(), kFlags));
  plat::clock_advance_ms(600);
  EXPECT_TRUE(sndPlaySound(nullptr, 0));
  EXPECT_FALSE(events().back().was_playing);
  // Asked not to stop a cue that still plays, a new one is refused.
  ASSERT_TRUE(sndPlaySound(cue.image(), kFlags));
  EXPECT_FALSE(sndPlaySound(cue.image(), kFlags | SND_NOSTOP));
}

TEST_F(SoundTest, ImagesThatCannotBePlayedPlayNothing) {
  const std::string fmt = fmt_chunk(1, 1, 11025, 8);
  struct Case {
    const char *what;
    std::string image;
  } cases[] = {
      {"not RIFF", "RIFX" + wave(11025, 100).substr(4)},
      {"not WAVE", riff(fmt + data_chunk(samples(100), 100), "AVI ")},
      {"compressed", riff(fmt_chunk(2, 1, 11025, 8) + data_chunk(samples(100), 100))},
      {"24-bit samples", riff(fmt_chunk(1, 1, 11025, 24) + data_chunk(samples(99), 99))},
      {"three channels", riff(fmt_chunk(1, 3, 11025, 8) + data_chunk(samples(99), 99))},
      {"no rate", riff(fmt_chunk(1, 1, 0, 8) + data_chunk(samples(100), 100))},
      {"data before fmt", riff(data_chunk(samples(100), 100) + fmt)},
      {"no data", riff(fmt)},
      {"empty data", riff(fmt + data_chunk("", 0))},
      {"fmt cut short", riff(fmt).substr(0, 30)},
      {"header only", "RIFF"},
  };
  Block playing(wave(11025, 11025));
  ASSERT_TRUE(sndPlaySound(playing.image(), kFlags));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Block bad(c.image);
    EXPECT_FALSE(sndPlaySound(bad.image(), kFlags));
  }
  // Nothing started, and the cue that plays was not cut off.
  EXPECT_EQ(events().size(), 1u);
}

TEST_F(SoundTest, NothingIsReadPastTheBlock) {
  // The data chunk and the RIFF size claim more than the block holds: only the
  // samples inside the block are played.
  std::string image = riff(fmt_chunk(1, 1, 11025, 8) + data_chunk(samples(200), 100000));
  std::string header = image.substr(0, 4);
  put32(header, 200000);
  image = header + image.substr(8);
  Block cue(image);
  ASSERT_TRUE(sndPlaySound(cue.image(), kFlags));
  EXPECT_EQ(events().back().bytes, 200u);
}

TEST_F(SoundTest, PlaysAFileByName) {
  std::string path = mirotest::windows_dir() + "/cue.wav";
  mirotest::write_file(path, wave(22050, 1000));
  EXPECT_TRUE(sndPlaySound(path.c_str(), SND_ASYNC | SND_NODEFAULT));
  EXPECT_EQ(events().back().bytes, 1000u);
  EXPECT_FALSE(sndPlaySound((mirotest::windows_dir() + "/none.wav").c_str(), SND_ASYNC | SND_NODEFAULT));
  EXPECT_FALSE(sndPlaySound(mirotest::windows_dir().c_str(), SND_ASYNC | SND_NODEFAULT));
  // A FIFO would hold the open, a device would be read for ever.
  std::string fifo = mirotest::windows_dir() + "/fifo.wav";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(sndPlaySound(fifo.c_str(), SND_ASYNC | SND_NODEFAULT));
  EXPECT_FALSE(sndPlaySound("/dev/urandom", SND_ASYNC | SND_NODEFAULT));
}

}  // namespace
