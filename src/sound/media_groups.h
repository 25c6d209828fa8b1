// Media groups: 128 slots, each holding one opened media file (audio, or
// video shown over the presented frame) with its play, loop and pause
// state.  Music entries of the first type are played through them.
#pragma once

#include <cstdint>
#include <string>

namespace hv {

inline constexpr int kMediaGroups = 128;
inline constexpr int kMediaGraphs = 64;
inline constexpr int16_t kNoMediaGroup = 128;

namespace platform {
struct MediaPlayer;
}

struct MediaGroup {
  platform::MediaPlayer* graphs[kMediaGraphs] = {};
  int64_t earliest = 0, latest = 0, duration = 0;  // 100-nanosecond units
  uint8_t open = 0;
  uint8_t playing[kMediaGraphs] = {};
  uint8_t loop[kMediaGraphs] = {};
  uint8_t paused[kMediaGraphs] = {};
  int32_t graphCount = 0;
  uint8_t focusPaused = 0;  // paused because the application went inactive

  static int32_t Open(int32_t g, const std::string& name);
  static void Release(int32_t g);
  static void PlayLoop(int32_t g);
  static void PlayOnce(int32_t g);
  static void Stop(int32_t graph, int32_t g);
  static void Rewind(int32_t graph, int32_t g);
  static void TogglePause(int32_t g);
  static void Seek(int32_t value, int32_t g);
  static int32_t GetProgress(int32_t g);
  static void SetVolume(int32_t g, int32_t hundredthsDb);
  static void SetBalance(int32_t g, int32_t balance);
  static void SetRate(int32_t g, double rate);
};

extern MediaGroup MediaGroups[kMediaGroups];

namespace elSound {

// The lowest free group opened with name, or 128.
int16_t OpenAudio(const std::string& name);
void ResetAudioVolume(int32_t index);
void SetAudioVolume(int32_t v, int32_t index);
void SetAudioBalance(int32_t b, int32_t index);
void SetAudioRate(int32_t index, int32_t r);
void SeekAudio(int32_t value, int32_t index);
int32_t GetAudioProgress(int32_t index);
void PlayAudioLoop(int32_t index);
void PlayAudioOnce(int32_t index);
void ToggleAudioPause(int32_t index);
void StopAudio(int32_t index);
void ReleaseAudio(int32_t index);
// The activation pause: when the application goes inactive (paused true)
// the group's pause is toggled once and remembered; when it comes back the
// remembered toggle is undone.  Repeated reports of one state change nothing.
void SetAudioFocusPause(int32_t index, bool paused);
// Takes every group's waiting events: ends rewind looping files and stop
// the others.
void PollAudioEvents();
// Releases every group (at exit and at shutdown, before the device closes).
void ReleaseAllMediaGroups();
// The group of an index, when it is in the table and open.
MediaGroup* OpenGroup(int32_t index);

}  // namespace elSound
}  // namespace hv
