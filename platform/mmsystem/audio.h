// What sndPlaySound hands to the backend: a decoded cue to play, or a stop. The
// headless sink records every start and stop with the layer's clock for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat::audio {

struct Cue {
  int rate = 0;      // samples per second
  int channels = 0;  // 1 or 2
  int bits = 0;      // 8 or 16
  std::vector<uint8_t> samples;  // the data chunk, copied
  int64_t duration_ms() const;
};

// Where cues go: the SDL backend plays them; without one they are only recorded.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void play(const Cue &cue, bool loop) = 0;
  virtual void stop() = 0;
};
void set_sink(Sink *sink);  // nullptr: record only

struct Event {
  int64_t ms;             // the layer's clock when it happened
  bool start;             // a cue started (true) or a stop was asked for (false)
  bool was_playing;       // for a stop: whether a cue was still sounding
  size_t bytes;           // for a start: the size of the sample data
  uint64_t hash;          // for a start: FNV-1a of the sample data
  int rate, channels, bits;
};
// The latest starts and stops, oldest first (at most a few thousand are kept).
const std::vector<Event> &events();
void clear_events();
uint64_t hash_bytes(const void *data, size_t size);

// Parses a RIFF WAVE image of at most `size` bytes into a cue of uncompressed PCM;
// false for anything else or anything that does not fit.
bool parse_wave(const uint8_t *image, size_t size, Cue *out);

}  // namespace plat::audio
