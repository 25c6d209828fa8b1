/*
 * Keeps a fixed table of media groups and turns group numbers into calls on the platform's
 * players, with play, loop and pause flags kept beside each player. The static MediaGroup methods
 * do the work, and the elSound functions in front of them check the index and bring values into
 * range. A group is opened, played and released by number. Looping and the end of a file depend on
 * PollAudioEvents being called regularly, since that is where a finished file is rewound or
 * stopped.
 */
#include "sound/media_groups.h"

#include <algorithm>

#include "core/int_math.h"
#include "platform/media.h"
#include "platform/paths.h"
#include "core/runtime_options.h"
#include "core/running_state.h"
#include "core/system.h"
#include "sound/sound_effects.h"

namespace hv {

MediaGroup MediaGroups[kMediaGroups];

namespace {

// Gives null for a number outside the table. kNoMediaGroup is one past the last slot, so the
// result of a failed OpenAudio can be passed to the other functions and does nothing.
MediaGroup* Group(int32_t g) { return g >= 0 && g < kMediaGroups ? &MediaGroups[g] : nullptr; }

// A negative graph means all of them. A released group has a graphCount of 0, so nothing is
// visited; Stop, Rewind, TogglePause and Seek rely on this instead of testing the open flag.
template <typename F>
void ForGraphs(MediaGroup& m, int32_t graph, F f) {
  for (int i = 0; i < m.graphCount && i < kMediaGraphs; ++i)
    if (graph < 0 || graph == i) f(i);
}

}  // namespace

int32_t MediaGroup::Open(int32_t g, const std::string& name) {
  MediaGroup* m = Group(g);
  if (!m) return 0;
  // The old contents go first, so a failed open leaves the group empty rather than with its former
  // file.
  Release(g);
  // A drive path stands as it is; other names are in the executable's directory.
  const bool drivePath = name.size() >= 2 && name[1] == ':';
  const std::string path = drivePath ? name : platform::ResolveDataPath(elSystem::GetExeDirectory(), name);
  m->graphCount = 1;
  for (int i = 0; i < m->graphCount; ++i) {
    m->graphs[i] = platform::OpenMedia(path);
    if (!m->graphs[i]) {
      Release(g);
      return 0;
    }
    m->playing[i] = m->loop[i] = m->paused[i] = 0;
  }
  m->earliest = 0;
  // Kept for Seek, which works from this stored value; GetProgress asks the player again.
  m->duration = platform::MediaDuration(m->graphs[0]);
  m->latest = m->duration;
  for (int i = 0; i < m->graphCount; ++i) platform::MediaSetPosition(m->graphs[i], m->earliest);
  m->open = 1;
  return 1;
}

void MediaGroup::Release(int32_t g) {
  MediaGroup* m = Group(g);
  if (!m) return;
  m->open = 0;
  m->graphCount = 0;
  m->focusPaused = 0;
  // Runs over the whole array rather than graphCount, which is already 0 here. Clearing each
  // pointer after closing keeps a second Release from closing the same player twice.
  for (int i = 0; i < kMediaGraphs; ++i) {
    m->playing[i] = m->loop[i] = m->paused[i] = 0;
    if (m->graphs[i]) platform::CloseMedia(m->graphs[i]);
    m->graphs[i] = nullptr;
  }
}

static void Play(int32_t g, bool loop) {
  MediaGroup* m = Group(g);
  if (!m || !m->open) return;
  for (int i = 0; i < m->graphCount && i < kMediaGraphs; ++i) {
    // A paused graph still counts as playing, so a play call neither resumes it nor changes its
    // loop flag; only TogglePause resumes it.
    if (m->playing[i]) continue;
    platform::MediaRun(m->graphs[i]);
    m->playing[i] = 1;
    m->loop[i] = loop ? 1 : 0;
    m->paused[i] = 0;
  }
}

void MediaGroup::PlayLoop(int32_t g) { Play(g, true); }
void MediaGroup::PlayOnce(int32_t g) { Play(g, false); }

void MediaGroup::Stop(int32_t graph, int32_t g) {
  MediaGroup* m = Group(g);
  if (!m) return;
  ForGraphs(*m, graph, [m, g](int i) {
    if (!m->playing[i]) return;
    platform::MediaStop(m->graphs[i]);
    // Rewound after stopping, so that the next play begins at the start of the file.
    Rewind(i, g);
    m->playing[i] = m->loop[i] = m->paused[i] = 0;
  });
}

void MediaGroup::Rewind(int32_t graph, int32_t g) {
  MediaGroup* m = Group(g);
  if (!m) return;
  ForGraphs(*m, graph, [m](int i) { platform::MediaSetPosition(m->graphs[i], m->earliest); });
}

void MediaGroup::TogglePause(int32_t g) {
  MediaGroup* m = Group(g);
  if (!m) return;
  ForGraphs(*m, -1, [m](int i) {
    if (!m->playing[i]) return;
    if (m->paused[i]) {
      platform::MediaRun(m->graphs[i]);
      m->paused[i] = 0;
    } else {
      platform::MediaPause(m->graphs[i]);
      m->paused[i] = 1;
    }
  });
}

void MediaGroup::Seek(int32_t value, int32_t g) {
  MediaGroup* m = Group(g);
  if (!m) return;
  // The value is in ten-thousandths of the duration. For a three-minute file (1,800,000,000 units)
  // 2500 gives 450,000,000, which is 45 seconds. The product before the division needs the 64-bit
  // type.
  const int64_t position = m->duration * value / 10000;
  ForGraphs(*m, -1, [m, position](int i) { platform::MediaSetPosition(m->graphs[i], position); });
}

int32_t MediaGroup::GetProgress(int32_t g) {
  MediaGroup* m = Group(g);
  if (!m || m->graphCount <= 0 || !m->graphs[0]) return 0;
  const int64_t stop = platform::MediaDuration(m->graphs[0]);
  // A file that reports no duration would otherwise lead to a division by zero.
  if (stop == 0) return 0;
  const double current = static_cast<double>(platform::MediaPosition(m->graphs[0]));
  // The reverse of Seek: 450,000,000 of 1,800,000,000 units gives 2500.
  return TruncToInt(current / static_cast<double>(stop) * 10000.0);
}

void MediaGroup::SetVolume(int32_t g, int32_t v) {
  MediaGroup* m = Group(g);
  if (!m || !m->open) return;
  ForGraphs(*m, -1, [m, v](int i) { platform::MediaSetVolume(m->graphs[i], v); });
}

void MediaGroup::SetBalance(int32_t g, int32_t b) {
  MediaGroup* m = Group(g);
  if (!m || !m->open) return;
  ForGraphs(*m, -1, [m, b](int i) { platform::MediaSetBalance(m->graphs[i], b); });
}

void MediaGroup::SetRate(int32_t g, double rate) {
  MediaGroup* m = Group(g);
  if (!m || !m->open) return;
  ForGraphs(*m, -1, [m, rate](int i) { platform::MediaSetRate(m->graphs[i], rate); });
}

namespace elSound {

MediaGroup* OpenGroup(int32_t index) {
  MediaGroup* m = Group(index);
  return m && m->open ? m : nullptr;
}

int16_t OpenAudio(const std::string& name) {
  for (int16_t g = 0; g < kMediaGroups; ++g) {
    if (MediaGroups[g].open) continue;
    // Only the first closed group is tried. When the file does not open, the answer is
    // kNoMediaGroup and no further group is attempted.
    return MediaGroup::Open(g, name) ? g : kNoMediaGroup;
  }
  return kNoMediaGroup;
}

void ResetAudioVolume(int32_t index) {
  // 10000 is the upper limit SetAudioVolume accepts, so a reset means the full value before the
  // media volume factor is applied.
  if (Group(index)) MediaGroup::SetVolume(index, ScaledVolume(10000, g_running.mediaVolumeFactor));
}

void SetAudioVolume(int32_t v, int32_t index) {
  if (Group(index))
    MediaGroup::SetVolume(index, ScaledVolume(std::clamp(v, 0, 10000), g_running.mediaVolumeFactor));
}

void SetAudioBalance(int32_t b, int32_t index) {
  if (Group(index)) MediaGroup::SetBalance(index, std::clamp(b, -10000, 10000));
}

// The index comes first here, but second in SetAudioVolume, SetAudioBalance and SeekAudio; both
// are int32_t, so a swapped call still compiles. A rate of 10000 is normal speed, 15000 gives 1.5,
// and anything below 1 becomes 0.0001.
void SetAudioRate(int32_t index, int32_t r) {
  if (Group(index)) MediaGroup::SetRate(index, std::max(r, 1) / 10000.0);
}

void SeekAudio(int32_t value, int32_t index) {
  if (Group(index)) MediaGroup::Seek(std::clamp(value, 0, 10000), index);
}

int32_t GetAudioProgress(int32_t index) { return Group(index) ? MediaGroup::GetProgress(index) : 0; }

void PlayAudioLoop(int32_t index) { MediaGroup::PlayLoop(index); }
void PlayAudioOnce(int32_t index) { MediaGroup::PlayOnce(index); }
void ToggleAudioPause(int32_t index) { MediaGroup::TogglePause(index); }
void StopAudio(int32_t index) { MediaGroup::Stop(-1, index); }
void ReleaseAudio(int32_t index) { MediaGroup::Release(index); }

void SetAudioFocusPause(int32_t index, bool paused) {
  MediaGroup* m = Group(index);
  // Acts only when the remembered state differs from the reported one. Release clears focusPaused,
  // so a file opened later in the same group starts with nothing to undo.
  if (!m || (m->focusPaused != 0) == paused) return;
  MediaGroup::TogglePause(index);
  m->focusPaused = paused ? 1 : 0;
}

void PollAudioEvents() {
  for (int32_t g = 0; g < kMediaGroups; ++g) {
    MediaGroup& m = MediaGroups[g];
    if (!m.open || m.graphCount <= 0) continue;
    for (int i = 0; i < m.graphCount && i < kMediaGraphs; ++i) {
      int32_t code = 0;
      // Several events may be waiting, so the queue is emptied in one call.
      while (platform::MediaTakeEvent(m.graphs[i], code)) {
        if (code == platform::kMediaEventComplete) {
          if (m.loop[i] == 1) {
            // The file starts over and keeps running.
            MediaGroup::Rewind(i, g);
            // The player is run directly because its playing flag is still set, and Play would
            // skip it for that reason.
            platform::MediaRun(m.graphs[i]);
          } else {
            MediaGroup::Stop(i, g);
          }
        } else if (code == platform::kMediaEventUserAbort) {
          // An abort ends the file even when it is looping.
          MediaGroup::Stop(i, g);
        }
      }
    }
  }
}

void ReleaseAllMediaGroups() {
  for (int32_t g = 0; g < kMediaGroups; ++g) MediaGroup::Release(g);
}

}  // namespace elSound
}  // namespace hv
