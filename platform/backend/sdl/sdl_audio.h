// The SDL sound device behind sndPlaySound and MessageBeep. Without a device
// (or without sound at all) these do nothing and sndPlaySound only records.
#pragma once

namespace plat::backend {

// Opens the default sound device and makes it the cue sink. No error when there
// is none.
void start_audio();
void stop_audio();
// A short tone, mixed over any cue playing.
void beep_audio();
// Pauses the device once nothing sounds, so that a silent show costs nothing.
void audio_idle();

}  // namespace plat::backend
