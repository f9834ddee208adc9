// The SDL sound device on SDL's silent "dummy" driver: cues are converted and
// mixed, a new cue cuts off the last, a stop silences it, a beep mixes over it,
// and closing the device leaves sndPlaySound recording as before.
#include "platform/backend/sdl/sdl_audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/mmsystem/audio.h"
#include "platform/mmsystem/mmsystem.h"

namespace {

std::string wave(int rate, int channels, int bits, int frames) {
  auto put = [](std::string &s, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  const int bytes = frames * channels * bits / 8;
  std::string s = "RIFF";
  put(s, 36 + bytes, 4);
  s += "WAVEfmt ";
  put(s, 16, 4);
  put(s, 1, 2);
  put(s, channels, 2);
  put(s, rate, 4);
  put(s, rate * channels * bits / 8, 4);
  put(s, channels * bits / 8, 2);
  put(s, bits, 2);
  s += "data";
  put(s, bytes, 4);
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((i * 37) & 0xFF);
  return s;
}

}  // namespace

TEST(SdlAudio, CuesPlayOnTheDeviceAndStop) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  plat::backend::start_audio();
  plat::audio::clear_events();
  const std::string mono8 = wave(11025, 1, 8, 2000), stereo16 = wave(22050, 2, 16, 3000);
  // The device is opened by the first cue, not before; a stop opens nothing.
  sndPlaySound(nullptr, 0);
  EXPECT_FALSE(plat::backend::audio_device_open());
  EXPECT_TRUE(sndPlaySound(mono8.data(), SND_MEMORY | SND_ASYNC | SND_NODEFAULT));
  EXPECT_TRUE(plat::backend::audio_device_open());
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_TRUE(sndPlaySound(stereo16.data(), SND_MEMORY | SND_ASYNC | SND_LOOP | SND_NODEFAULT));
  plat::backend::beep_audio();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  sndPlaySound(nullptr, 0);
  plat::backend::audio_idle();
  plat::backend::stop_audio();
  EXPECT_FALSE(plat::backend::audio_device_open());
  // Without the device the cues are only recorded.
  EXPECT_TRUE(sndPlaySound(mono8.data(), SND_MEMORY | SND_ASYNC | SND_NODEFAULT));
  sndPlaySound(nullptr, 0);
  int starts = 0, stops = 0;
  for (const auto &e : plat::audio::events()) (e.start ? starts : stops)++;
  EXPECT_EQ(starts, 3);
  EXPECT_GE(stops, 2);
  unsetenv("SDL_AUDIODRIVER");
}

TEST(SdlAudio, BeepOpensTheDeviceAndAMissingDeviceIsNoError) {
  const std::string cue = wave(11025, 1, 8, 200);
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  plat::backend::start_audio();
  EXPECT_TRUE(sndPlaySound(cue.data(), SND_MEMORY | SND_ASYNC | SND_NODEFAULT));
  plat::backend::beep_audio();
  EXPECT_FALSE(plat::backend::audio_device_open());
  sndPlaySound(nullptr, 0);
  plat::backend::stop_audio();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  plat::backend::start_audio();
  plat::backend::beep_audio();
  EXPECT_TRUE(plat::backend::audio_device_open());
  plat::backend::stop_audio();
  plat::audio::clear_events();
  unsetenv("SDL_AUDIODRIVER");
}
