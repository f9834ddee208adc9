// sndPlaySound: a WAVE image from memory or a file becomes a cue for the backend.
// One cue sounds at a time; a new one cuts off the last. The samples are copied,
// so the caller's memory may go as soon as the cue has been stopped.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/core/clock.h"
#include "platform/kernel/files.h"
#include "platform/kernel/global_extent.h"
#include "platform/mmsystem/audio.h"
#include "platform/mmsystem/mmsystem.h"

namespace plat::audio {
namespace {

Sink *sink = nullptr;
std::vector<Event> recorded;
// A show runs for days; the record keeps only the latest starts and stops.
constexpr size_t kMaxEvents = 4096;

void record(const Event &e) {
  if (recorded.size() >= kMaxEvents) recorded.erase(recorded.begin(), recorded.begin() + kMaxEvents / 2);
  recorded.push_back(e);
}
int64_t playing_until = -1;  // clock ms at which the current cue ends; -1: none
bool looping = false;

uint32_t le32(const uint8_t *p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool is_playing() { return looping || (playing_until >= 0 && clock_ms() < playing_until); }

void stop_now() {
  record({clock_ms(), false, is_playing(), 0, 0, 0, 0, 0});
  playing_until = -1;
  looping = false;
  if (sink) sink->stop();
}

// Files larger than this are no cue anyone wants to hear.
constexpr uint64_t kMaxWaveFile = 64ULL << 20;

bool read_wave_file(const char *path, std::vector<uint8_t> *bytes) {
  std::string whole;
  if (!read_whole_file(path, kMaxWaveFile, &whole) || whole.empty()) return false;
  bytes->assign(whole.begin(), whole.end());
  return true;
}

}  // namespace

int64_t Cue::duration_ms() const {
  int64_t frame = static_cast<int64_t>(channels) * (bits / 8);
  if (rate <= 0 || frame <= 0) return 0;
  return static_cast<int64_t>(samples.size()) / frame * 1000 / rate;
}

void set_sink(Sink *s) { sink = s; }
const std::vector<Event> &events() { return recorded; }
void clear_events() {
  recorded.clear();
  playing_until = -1;
  looping = false;
}

uint64_t hash_bytes(const void *data, size_t size) {
  uint64_t h = 1469598103934665603ull;
  const uint8_t *p = static_cast<const uint8_t *>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

bool parse_wave(const uint8_t *image, size_t size, Cue *out) {
  if (size < 12 || memcmp(image, "RIFF", 4) != 0 || memcmp(image + 8, "WAVE", 4) != 0) return false;
  // The RIFF size may not reach past what we were given.
  size_t end = std::min(size, static_cast<size_t>(le32(image + 4)) + 8);
  bool have_format = false;
  size_t at = 12;
  while (at + 8 <= end) {
    const uint8_t *chunk = image + at;
    size_t length = le32(chunk + 4);
    size_t body = at + 8;
    if (length > end - body) {
      // A data chunk that claims more than is there is cut to what is there;
      // any other chunk that does not fit makes the image unplayable.
      if (memcmp(chunk, "data", 4) != 0) return false;
      length = end - body;
    }
    if (memcmp(chunk, "fmt ", 4) == 0) {
      if (length < 16 || le16(image + body) != 1) return false;  // uncompressed PCM only
      out->channels = le16(image + body + 2);
      out->rate = static_cast<int>(le32(image + body + 4));
      out->bits = le16(image + body + 14);
      if ((out->channels != 1 && out->channels != 2) || (out->bits != 8 && out->bits != 16) ||
          out->rate < 1000 || out->rate > 192000)
        return false;
      have_format = true;
    } else if (memcmp(chunk, "data", 4) == 0) {
      if (!have_format || length == 0) return false;
      out->samples.assign(image + body, image + body + length);
      return true;
    }
    at = body + length + (length & 1);
  }
  return false;
}

}  // namespace plat::audio

BOOL sndPlaySound(LPCSTR sound, UINT flags) {
  using namespace plat::audio;
  if (sound == nullptr) {
    stop_now();
    return TRUE;
  }
  if ((flags & SND_NOSTOP) && is_playing()) return FALSE;

  Cue cue;
  bool ok;
  if (flags & SND_MEMORY) {
    const uint8_t *image = reinterpret_cast<const uint8_t *>(sound);
    // Inside a global block nothing past the block is read; elsewhere the
    // image's own RIFF size is all there is to go by.
    size_t size = plat::global_extent(image);
    if (size == 0) size = 8 + static_cast<size_t>(le32(image + 4));
    ok = parse_wave(image, size, &cue);
  } else {
    std::vector<uint8_t> bytes;
    ok = read_wave_file(sound, &bytes) && parse_wave(bytes.data(), bytes.size(), &cue);
  }
  if (!ok) return FALSE;

  if (is_playing()) stop_now();
  bool loop = (flags & SND_LOOP) && (flags & SND_ASYNC);
  record({plat::clock_ms(), true, false, cue.samples.size(),
          hash_bytes(cue.samples.data(), cue.samples.size()), cue.rate, cue.channels, cue.bits});
  playing_until = plat::clock_ms() + cue.duration_ms();
  looping = loop;
  if (sink) sink->play(cue, loop);
  return TRUE;
}
