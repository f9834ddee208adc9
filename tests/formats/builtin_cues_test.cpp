// The built-in sound cues: each RCDATA resource is a complete, playable WAVE file
// of 8-bit mono PCM at its rate and length, within range and without clicks.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "platform/kernel/kernel.h"

namespace {

uint32_t le32(const BYTE *p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t le16(const BYTE *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

struct Cue {
  int id;
  uint32_t rate;
  double seconds;
};

TEST(BuiltinCues, EachIsAnEightBitMonoWaveOfItsRateAndLength) {
  const Cue cues[] = {{100, 11025, 0.7}, {102, 22050, 1.6}, {103, 22050, 0.8},
                      {104, 11025, 11.9}, {105, 11025, 1.9}, {106, 11025, 0.9}};
  std::set<std::string> seen;
  for (const Cue &cue : cues) {
    SCOPED_TRACE(cue.id);
    HRSRC res = FindResource(nullptr, MAKEINTRESOURCE(cue.id), RT_RCDATA);
    ASSERT_NE(res, nullptr);
    DWORD size = SizeofResource(nullptr, res);
    HGLOBAL mem = LoadResource(nullptr, res);
    ASSERT_NE(mem, nullptr);
    auto *p = static_cast<const BYTE *>(LockResource(mem));
    ASSERT_NE(p, nullptr);
    ASSERT_GE(size, 44u);
    EXPECT_EQ(std::memcmp(p, "RIFF", 4), 0);
    EXPECT_EQ(le32(p + 4), size - 8);
    EXPECT_EQ(std::memcmp(p + 8, "WAVE", 4), 0);

    // Walk the chunks: a PCM format chunk, then the samples.
    const BYTE *fmt = nullptr, *data = nullptr;
    uint32_t data_size = 0;
    for (uint32_t at = 12; at + 8 <= size;) {
      uint32_t n = le32(p + at + 4);
      ASSERT_LE(at + 8 + n, size);
      if (std::memcmp(p + at, "fmt ", 4) == 0) fmt = p + at + 8;
      if (std::memcmp(p + at, "data", 4) == 0) {
        data = p + at + 8;
        data_size = n;
      }
      at += 8 + n + (n & 1);
    }
    ASSERT_NE(fmt, nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(le16(fmt), 1) << "PCM";
    EXPECT_EQ(le16(fmt + 2), 1) << "mono";
    EXPECT_EQ(le32(fmt + 4), cue.rate);
    EXPECT_EQ(le32(fmt + 8), cue.rate) << "bytes per second";
    EXPECT_EQ(le16(fmt + 12), 1) << "block align";
    EXPECT_EQ(le16(fmt + 14), 8) << "bits";
    EXPECT_NEAR(static_cast<double>(data_size) / cue.rate, cue.seconds, 0.05);

    // Silence is 128: the sound starts and ends there, and never touches the
    // rails (which would mean it was clipped).
    EXPECT_EQ(data[0], 128);
    EXPECT_EQ(data[data_size - 1], 128);
    BYTE lo = 255, hi = 0;
    for (uint32_t i = 0; i < data_size; ++i) {
      lo = std::min(lo, data[i]);
      hi = std::max(hi, data[i]);
    }
    EXPECT_GT(lo, 0);
    EXPECT_LT(hi, 255);
    EXPECT_GT(hi - lo, 128) << "loud enough to hear";
    EXPECT_TRUE(seen.insert(std::string(reinterpret_cast<const char *>(data), data_size)).second)
        << "each cue sounds different";
    FreeResource(mem);
  }
}

}  // namespace
