// A small interpreter of the multimedia command strings the player sends for
// its two old-style music devices: one MIDI sequence under the alias
// "midi" (played by FluidSynth with the General MIDI SoundFont into the
// mixer) and the audio CD "cdaudio" (the default drive through libcdio).
// A play with "notify" posts a MediaNotify message (code kMediaNotifyMci,
// data1 1) when it ends by itself.
#pragma once

#include <cstdint>
#include <string>

namespace hv::platform {

// Sends one command string.  reply, when not null, is cleared and receives
// the answer (at most replySize - 1 characters and a NUL).  0 on success,
// else a non-zero error number (unknown command, device not open, no file).
uint32_t MciSendString(const char* command, char* reply, int replySize);

// Stops and frees the synthesizer and the CD drive (before the audio
// device closes).
void ShutdownMci();

// Tests: the SoundFont file the synthesizer loads ("" = the installed
// General MIDI font), and where the CD drive is looked for ("" = the
// default drive, "-" = never any drive).
void SetMidiSoundFontForTests(const std::string& path);
void SetCdDeviceForTests(const std::string& device);

}  // namespace hv::platform
