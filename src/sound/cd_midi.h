// CD audio and MIDI, driven through the multimedia command strings: tracks
// of the disc in the default drive, played and repeated track by track, and
// one MIDI file at a time under the alias "midi", optionally looped.  Ends
// of playback come back as notifications handled between frames.
#pragma once

#include <cstdint>
#include <string>

namespace hv {

struct CdTrackRecord {
  int32_t startMinute = 0, startSecond = 0, startFrame = 0;
  int32_t lengthMinute = 0, lengthSecond = 0, lengthFrame = 0;
};

inline constexpr int kCdTrackRecords = 100;

struct CdState {
  CdTrackRecord tracks[kCdTrackRecords];
  int32_t trackCount = 0;
  int32_t currentTrack = 0;
  int32_t open = 0;
  int32_t repeat = 1;
};

struct MidiState {
  int32_t open = 0;
  int32_t loop = 1;
};

extern CdState g_cd;
extern MidiState g_midi;

namespace elSound {

// Sends a command string; reply (cleared first) takes the answer.  The one
// place the sound layer talks to the devices, so tests can watch it.
uint32_t SendMci(const char* command, char* reply = nullptr, int replySize = 0);

void ResetCdAudio();
void ResetMidi();
void ReadCdTrackTable();
int32_t PlayCdTrack(int32_t n);
void ReplayCdTrack();
void OnCdNotify();
void StopCd();  // when open: "stop cdaudio", "close cdaudio"
// Whether the drive reports a disc present and ready.
bool CdReady();

void PlayMidi(const std::string& name, bool loop);
void OnMidiNotify();
void StopMidi();  // when open: "stop midi", "close midi"

// Shutdown: CD audio stopped and closed; the synthesizer stopped.
void StopCdAtShutdown();
void ShutdownMidi();

// Tests: records every command string sent (nullptr: stop recording).
void SetMciLogForTests(void (*log)(const char* command));

}  // namespace elSound
}  // namespace hv
