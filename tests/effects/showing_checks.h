// What the interlace and Anonymous tests look at around a showing: the layer's
// live objects, the cues that started, the sample data of a built-in cue, a
// fingerprint of the window's pixels, and whole showings traced tick by tick.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/registry.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/kernel.h"
#include "platform/mmsystem/audio.h"
#include "shell/scrnsave.h"
#include "show/image.h"
#include "show/imagelist.h"
#include "tests/show/show_fixture.h"

namespace fxcheck {

// Every object the layer counts, of every kind.
inline size_t live_objects() {
  size_t n = 0;
  for (int k = 0; k < static_cast<int>(plat::Kind::Count); ++k) n += plat::live_count(static_cast<plat::Kind>(k));
  return n;
}

// The starts among the recorded cue events.
inline std::vector<plat::audio::Event> cue_starts() {
  std::vector<plat::audio::Event> out;
  for (const auto &e : plat::audio::events())
    if (e.start) out.push_back(e);
  return out;
}

// The hash the audio record gives the samples of built-in cue `id`.
inline uint64_t builtin_cue_hash(int id) {
  HRSRC found = FindResource(hMainInstance, MAKEINTRESOURCE(id), RT_RCDATA);
  if (found == nullptr) return 0;
  HGLOBAL res = LoadResource(hMainInstance, found);
  plat::audio::Cue cue;
  bool ok = plat::audio::parse_wave(static_cast<const uint8_t *>(LockResource(res)), SizeofResource(hMainInstance, found),
                                    &cue);
  GlobalUnlock(res);
  FreeResource(res);
  return ok ? plat::audio::hash_bytes(cue.samples.data(), cue.samples.size()) : 0;
}

// The window's pixels, as one number.
inline uint64_t frame_hash(const plat::gdi::Surface &s) {
  uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < s.height; ++y) {
    h ^= plat::audio::hash_bytes(s.row(y), static_cast<size_t>(s.width) * s.bytes_per_pixel());
    h *= 1099511628211ull;
  }
  return h;
}

// A whole showing as it looked: the window's fingerprint after every tick, and
// the cue events in order (a start as its sample hash, a stop as 0).
struct Trace {
  std::vector<uint64_t> frames;
  std::vector<uint64_t> cues;
};

class ShowingTest : public showtest::ShowTest {
 protected:
  // One showing of `picture` at the upper left with effect `row` and its cue,
  // from a black window; the list is empty again afterwards.
  Trace trace(const std::string &picture, uint16_t row) {
    Trace t;
    plat::audio::clear_events();
    PatBlt(hdc_, 0, 0, width_, height_, BLACKNESS);
    add_picture(picture, row, 0, PLACE_UPPERLEFT | IMAGE_SOUND);
    do {
      tick();
      t.frames.push_back(frame_hash(surface()));
    } while (currenteffect != -1);
    for (const auto &e : plat::audio::events()) t.cues.push_back(e.start ? e.hash : 0);
    clear_list();
    return t;
  }
  // The bits per pixel of the picture being shown; 0 when it cannot be read.
  int picture_depth() const {
    auto *bi = static_cast<const BITMAPINFOHEADER *>(GlobalLock(status.hImage));
    if (bi == nullptr) return 0;
    int bits = bi->biBitCount;
    GlobalUnlock(status.hImage);
    return bits;
  }
};

}  // namespace fxcheck
