// The SDL sound device behind sndPlaySound and MessageBeep. Without a device
// (or without sound at all) these do nothing and sndPlaySound only records.
#pragma once

namespace plat::backend {

// Makes the default sound device the cue sink. The device is opened when the
// first cue or beep needs it, not before; no error when there is none.
void start_audio();
// Closes the device, if open, and leaves sndPlaySound recording only.
void stop_audio();
// Whether the device is open.
bool audio_device_open();
// A short tone, mixed over any cue playing.
void beep_audio();
// Pauses the device once nothing sounds, so that a silent show costs nothing.
void audio_idle();

}  // namespace plat::backend
