// PlaySoundA as the multimedia library gives it, for WAV files (and what else
// libsndfile reads) by name: only the header is read by the caller; with
// SND_ASYNC the sound plays on the layer's one sound thread and the call
// returns at once; a new sound stops the one playing. The samples go to the
// default ALSA device (PulseAudio's when ALSA routes there); with no device
// the sound is dropped.
#pragma once

#include "platform/win/WinTypes.h"

constexpr DWORD SND_SYNC = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_NODEFAULT = 0x0002;
constexpr DWORD SND_PURGE = 0x0040;
constexpr DWORD SND_FILENAME = 0x00020000;

// A null path, or SND_PURGE, stops what is playing. FALSE when the file is
// no readable sound file; a missing device is no failure.
BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags);

namespace platform {
// The number of sounds the sound thread has taken so far, played or dropped
// for want of a device: a test waits on it.
unsigned SoundsTaken();
}  // namespace platform
