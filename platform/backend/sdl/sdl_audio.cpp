// sndPlaySound cues on the SDL sound device: each cue is converted once to the
// device's format; a new cue cuts off the last, a stop silences it. MessageBeep
// is a short tone mixed over it. The device is opened only when the first cue or
// beep comes.
#include "platform/backend/sdl/sdl_audio.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/mmsystem/audio.h"

namespace plat::backend {
namespace {

// Converted cues longer than this (about twelve minutes of stereo at 44.1 kHz)
// are cut: no cue needs more, and memory must stay bounded.
constexpr size_t kMaxConvertedBytes = size_t(1) << 27;

struct Voice {
  std::vector<int16_t> samples;
  size_t at = 0;
  bool loop = false;
  bool sounding() const { return at < samples.size(); }
};

// Sound libraries print their own complaints when there is no device; a
// missing device is no error here, so they are silenced while it is looked for.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(2);
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, 2);
      close(saved_);
    }
  }

 private:
  int saved_;
};

class Device : public audio::Sink {
 public:
  bool open() {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Device::fill;
    want.userdata = this;
    id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have_,
                              SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (id_ == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    return true;
  }

  ~Device() override {
    if (id_) SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void play(const audio::Cue &cue, bool loop) override {
    std::vector<int16_t> converted;
    if (!convert(cue, &converted)) {
      stop();
      return;
    }
    SDL_LockAudioDevice(id_);
    cue_.samples.swap(converted);
    cue_.at = 0;
    cue_.loop = loop;
    SDL_UnlockAudioDevice(id_);
    SDL_PauseAudioDevice(id_, 0);
  }

  void stop() override {
    SDL_LockAudioDevice(id_);
    cue_ = Voice{};
    SDL_UnlockAudioDevice(id_);
  }

  void beep() {
    std::vector<int16_t> tone;
    const int frames = have_.freq / 8;  // an eighth of a second at 880 Hz, fading out
    tone.reserve(static_cast<size_t>(frames) * have_.channels);
    for (int i = 0; i < frames; ++i) {
      double fade = 1.0 - static_cast<double>(i) / frames;
      auto v = static_cast<int16_t>(8000.0 * fade * std::sin(2.0 * M_PI * 880.0 * i / have_.freq));
      for (int c = 0; c < have_.channels; ++c) tone.push_back(v);
    }
    SDL_LockAudioDevice(id_);
    beep_.samples.swap(tone);
    beep_.at = 0;
    SDL_UnlockAudioDevice(id_);
    SDL_PauseAudioDevice(id_, 0);
  }

  void idle() {
    if (SDL_GetAudioDeviceStatus(id_) != SDL_AUDIO_PLAYING) return;
    SDL_LockAudioDevice(id_);
    bool quiet = !cue_.sounding() && !beep_.sounding();
    SDL_UnlockAudioDevice(id_);
    if (quiet) SDL_PauseAudioDevice(id_, 1);
  }

 private:
  bool convert(const audio::Cue &cue, std::vector<int16_t> *out) {
    if (cue.channels < 1 || cue.channels > 2 || (cue.bits != 8 && cue.bits != 16) || cue.rate <= 0) return false;
    SDL_AudioStream *s = SDL_NewAudioStream(cue.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB, static_cast<Uint8>(cue.channels),
                                            cue.rate, AUDIO_S16SYS, have_.channels, have_.freq);
    if (!s) return false;
    bool ok = SDL_AudioStreamPut(s, cue.samples.data(), static_cast<int>(cue.samples.size())) == 0 &&
              SDL_AudioStreamFlush(s) == 0;
    if (ok) {
      size_t bytes = std::min<size_t>(static_cast<size_t>(std::max(SDL_AudioStreamAvailable(s), 0)), kMaxConvertedBytes);
      out->assign(bytes / 2, 0);
      int got = SDL_AudioStreamGet(s, out->data(), static_cast<int>(out->size() * 2));
      ok = got >= 0;
      if (ok) out->resize(static_cast<size_t>(got) / 2);
    }
    SDL_FreeAudioStream(s);
    return ok;
  }

  static void mix(Voice &v, int16_t *out, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      if (!v.sounding()) {
        if (!v.loop || v.samples.empty()) return;
        v.at = 0;
      }
      int s = out[i] + v.samples[v.at++];
      out[i] = static_cast<int16_t>(std::clamp(s, -32768, 32767));
    }
  }

  static void fill(void *self, Uint8 *stream, int len) {
    Device *d = static_cast<Device *>(self);
    std::fill(stream, stream + len, 0);
    auto *out = reinterpret_cast<int16_t *>(stream);
    size_t n = static_cast<size_t>(len) / 2;
    mix(d->cue_, out, n);
    mix(d->beep_, out, n);
  }

  SDL_AudioDeviceID id_ = 0;
  SDL_AudioSpec have_{};
  Voice cue_;
  Voice beep_;
};

Device *device = nullptr;
bool started = false;  // the backend wants sound
bool looked = false;   // the device was looked for since

// The device, looked for when first needed: looking can take a good part of a
// second, which the start of the show must not wait for, and a show without
// cues never needs it. Not looked for again when there is none.
Device *needed_device() {
  if (device || looked || !started) return device;
  looked = true;
  auto *d = new Device;
  if (!d->open()) {
    delete d;
    return nullptr;
  }
  device = d;
  return device;
}

// The cue sink while the backend wants sound: a stop needs no device.
class DeviceWhenNeeded : public audio::Sink {
 public:
  void play(const audio::Cue &cue, bool loop) override {
    if (Device *d = needed_device()) d->play(cue, loop);
  }
  void stop() override {
    if (device) device->stop();
  }
};

DeviceWhenNeeded sink;

}  // namespace

void start_audio() {
  if (started) return;
  started = true;
  looked = false;
  audio::set_sink(&sink);
}

void stop_audio() {
  if (!started) return;
  audio::set_sink(nullptr);
  delete device;
  device = nullptr;
  started = false;
}

bool audio_device_open() { return device != nullptr; }

void beep_audio() {
  if (Device *d = needed_device()) d->beep();
}

void audio_idle() {
  if (device) device->idle();
}

}  // namespace plat::backend
