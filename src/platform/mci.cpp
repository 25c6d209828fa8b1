/*
 * Carries out media control commands given as text, returning 0 or an error code and putting any
 * answer in the caller's reply buffer. MciSendString sorts each command by its wording to the MIDI
 * file player or the CD drive. MIDI sound is made by FluidSynth inside the mixer callback
 * RenderMidi, which shares g_midi with the command functions and also notices the end of a tune.
 * CD state sits in g_cd under g_cdMutex, and a polling thread notices the end of a disc play. Both
 * report a notified end through PostMediaNotify.
 */
#include "platform/mci.h"

#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/cd_drive.h"
#include "platform/window_events.h"

namespace hv::platform {
namespace {

constexpr uint32_t kErrUnknown = 261;   // unrecognised command
constexpr uint32_t kErrNotOpen = 263;   // the device is not open
constexpr uint32_t kErrNoFile = 275;    // the file cannot be opened
constexpr uint32_t kErrNoMedia = 286;   // the drive has no disc
constexpr uint32_t kErrBadValue = 274;

const char* const kSoundFonts[] = {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2"};

// When set, this is the sole font tried; kSoundFonts is searched only while it is empty.
std::string g_soundFontOverride;
std::string g_cdDevice;

// The sequencer: one synthesizer for the run, one player per open file.
struct MidiDevice {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;
  // Holds the result of AddAudioSource, so that ShutdownMci removes only a source that was
  // registered.
  bool sourceAdded = false;
  bool open = false;
  std::string path;
  bool playing = false;   // a play was given and has not ended or been stopped
  bool notify = false;    // the play asked for an end message
  // Scratch channels for RenderMidi; they grow to the largest block asked for and are kept between
  // calls.
  std::vector<float> left, right;
} g_midi;

struct Cd {
  bool open = false;
  bool notify = false;
} g_cd;

// The end of a CD play is seen by asking the drive: a watcher thread polls
// it while a play with "notify" runs, and posts the message when the drive
// stops playing.  The drive is only touched under g_cdMutex.
std::mutex g_cdMutex;
std::thread g_cdWatcher;
std::atomic<bool> g_cdWatching{false};

// Must be called without g_cdMutex: the thread takes that mutex in its loop, so joining while
// holding it could deadlock. The join may have to wait out the 250 ms sleep. It is also needed
// after the thread has ended by itself, since it stays joinable.
void StopCdWatcher() {
  g_cdWatching = false;
  if (g_cdWatcher.joinable()) g_cdWatcher.join();
}

// The old thread is joined first because assigning to a joinable std::thread terminates the
// program.
void StartCdWatcher() {
  StopCdWatcher();
  g_cdWatching = true;
  g_cdWatcher = std::thread([] {
    // A drive that is not yet playing must not count as one that has finished, so an end is
    // reported only after playing was seen at least once.
    bool seenPlaying = false;
    while (g_cdWatching) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      bool playing;
      {
        std::lock_guard<std::mutex> lock(g_cdMutex);
        playing = CdPlaying();
      }
      if (playing) {
        seenPlaying = true;
      } else if (seenPlaying) {
        // Ends the loop, so one play posts one message.
        g_cdWatching = false;
        PostMediaNotify(kMediaNotifyMci, 1, 0);
      }
    }
  });
}

// Cuts the text to fit and terminates it: "playing" with size 5 becomes "play". A null buffer or a
// size of 0 or less is ignored.
void ReplyText(char* reply, int size, const char* text) {
  if (reply && size > 0) std::snprintf(reply, static_cast<size_t>(size), "%s", text);
}

// Adds the synth's output to interleaved stereo rather than overwriting it, so other sources in
// the same block survive. Each sample is clamped before scaling: 0.5 adds 16383, and 1.5 adds
// 32767.
void RenderMidi(void*, int32_t* out, int frames) {
  MidiDevice& m = g_midi;
  if (!m.synth) return;
  if (m.left.size() < static_cast<size_t>(frames)) {
    m.left.resize(static_cast<size_t>(frames));
    m.right.resize(static_cast<size_t>(frames));
  }
  std::fill(m.left.begin(), m.left.begin() + frames, 0.0f);
  std::fill(m.right.begin(), m.right.begin() + frames, 0.0f);
  // Rendering also moves the player forward, because its timing source is the sample count.
  fluid_synth_write_float(m.synth, frames, m.left.data(), 0, 1, m.right.data(), 0, 1);
  for (int i = 0; i < frames; ++i) {
    out[2 * i] += static_cast<int32_t>(std::max(-1.0f, std::min(1.0f, m.left[static_cast<size_t>(i)])) * 32767.0f);
    out[2 * i + 1] += static_cast<int32_t>(std::max(-1.0f, std::min(1.0f, m.right[static_cast<size_t>(i)])) * 32767.0f);
  }
  // A stop clears playing beforehand, so only a tune that ran out gets here, and clearing the flag
  // keeps later blocks from posting again.
  if (m.playing && m.player && fluid_player_get_status(m.player) == FLUID_PLAYER_DONE) {
    m.playing = false;
    if (m.notify) PostMediaNotify(kMediaNotifyMci, 1, 0);
    m.notify = false;
  }
}

// Builds the synth on the first open and returns at once on later ones. If no font loads,
// everything is torn down to null, so the next open tries afresh.
bool StartSynth() {
  MidiDevice& m = g_midi;
  if (m.synth) return true;
  fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
  fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
  fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
  m.settings = new_fluid_settings();
  if (!m.settings) return false;
  // RenderMidi copies sample for sample, so a rate other than the mixer's would shift pitch and
  // tempo.
  fluid_settings_setnum(m.settings, "synth.sample-rate", kMixRate);
  fluid_settings_setstr(m.settings, "player.timing-source", "sample");
  fluid_settings_setint(m.settings, "synth.threadsafe-api", 1);
  m.synth = new_fluid_synth(m.settings);
  bool font = false;
  if (m.synth) {
    if (!g_soundFontOverride.empty()) {
      font = fluid_synth_sfload(m.synth, g_soundFontOverride.c_str(), 1) != FLUID_FAILED;
    } else {
      for (const char* f : kSoundFonts)
        if (!font) font = fluid_synth_sfload(m.synth, f, 1) != FLUID_FAILED;
    }
  }
  if (!font) {
    // The synth goes before the settings it was built from.
    if (m.synth) delete_fluid_synth(m.synth);
    delete_fluid_settings(m.settings);
    m.synth = nullptr;
    m.settings = nullptr;
    return false;
  }
  m.sourceAdded = AddAudioSource(RenderMidi, nullptr);
  return true;
}

// Clears the player and both play flags and silences every channel (-1), but keeps the synth and
// its font for the next file.
void DropPlayer() {
  MidiDevice& m = g_midi;
  AudioLock lock;
  if (m.player) {
    fluid_player_stop(m.player);
    delete_fluid_player(m.player);
    m.player = nullptr;
  }
  if (m.synth) fluid_synth_all_sounds_off(m.synth, -1);
  m.playing = m.notify = false;
}

// A fresh player at the start of the open file.
bool Rewind() {
  MidiDevice& m = g_midi;
  // DropPlayer releases its own lock on return, before the one below is taken, so the two never
  // nest.
  DropPlayer();
  AudioLock lock;
  m.player = new_fluid_player(m.synth);
  if (!m.player) return false;
  if (fluid_player_add(m.player, m.path.c_str()) != FLUID_OK) {
    delete_fluid_player(m.player);
    m.player = nullptr;
    return false;
  }
  return true;
}

// "open \"path\" type sequencer alias midi"
uint32_t MidiOpen(const char* command) {
  // The path is whatever lies between the first two quotes; the device type and alias must follow
  // the second.
  const char* q1 = std::strchr(command, '"');
  const char* q2 = q1 ? std::strchr(q1 + 1, '"') : nullptr;
  if (!q2 || std::strstr(q2, "type sequencer alias midi") == nullptr) return kErrUnknown;
  if (g_midi.open) return kErrBadValue;
  const std::string path(q1 + 1, q2);
  if (!fluid_is_midifile(path.c_str())) return kErrNoFile;
  if (!StartSynth()) return kErrNoFile;
  g_midi.path = path;
  if (!Rewind()) return kErrNoFile;
  // Set last, so a failed open leaves the device closed.
  g_midi.open = true;
  return 0;
}

// Commands must match word for word. While no file is open even an unknown one gets kErrNotOpen,
// as that test comes first.
uint32_t MidiCommand(const std::string& rest, char* reply, int size) {
  MidiDevice& m = g_midi;
  if (!m.open) return kErrNotOpen;
  if (rest == "seek midi to start") return Rewind() ? 0 : kErrNoFile;
  if (rest == "play midi notify" || rest == "play midi") {
    AudioLock lock;
    if (!m.player) return kErrNoFile;
    fluid_player_play(m.player);
    m.playing = true;
    m.notify = rest == "play midi notify";
    return 0;
  }
  if (rest == "stop midi") {
    AudioLock lock;
    if (m.player) fluid_player_stop(m.player);
    if (m.synth) fluid_synth_all_sounds_off(m.synth, -1);
    m.playing = m.notify = false;
    return 0;
  }
  if (rest == "close midi") {
    DropPlayer();
    m.open = false;
    return 0;
  }
  if (rest == "status midi mode") {
    AudioLock lock;
    ReplyText(reply, size, m.playing ? "playing" : "stopped");
    return 0;
  }
  return kErrUnknown;
}

// Pads each part to two digits: minute 3, second 7, frame 9 gives "03:07:09".
void MsfText(char* reply, int size, const CdMsf& m) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(m.minute), static_cast<int>(m.second),
                static_cast<int>(m.frame));
  ReplyText(reply, size, text);
}

// Text after the third number is ignored, which lets a start position be read with " to " or "
// notify" still behind it. On failure out is untouched.
bool ParseMsf(const char* text, CdMsf& out) {
  int mm = 0, ss = 0, ff = 0;
  if (std::sscanf(text, "%d:%d:%d", &mm, &ss, &ff) != 3) return false;
  out = CdMsf{mm, ss, ff};
  return true;
}

uint32_t CdAudioLocked(const std::string& c, char* reply, int size);

// The watcher is joined before the mutex is taken and started after it is released, because it
// locks the same mutex.
uint32_t CdAudio(const std::string& c, char* reply, int size) {
  // A new play, a stop or a close ends the watch of the last play.
  if (c.rfind("play cdaudio", 0) == 0 || c == "stop cdaudio" || c == "close cdaudio") StopCdWatcher();
  uint32_t result;
  bool watch;
  {
    std::lock_guard<std::mutex> lock(g_cdMutex);
    result = CdAudioLocked(c, reply, size);
    // A failed play leaves notify as the previous play set it, so the result has to be checked
    // too.
    watch = result == 0 && g_cd.notify && c.rfind("play cdaudio", 0) == 0;
  }
  if (watch) StartCdWatcher();
  return result;
}

uint32_t CdAudioLocked(const std::string& c, char* reply, int size) {
  int n = 0;
  if (c == "open cdaudio") {
    if (!OpenCdDrive(g_cdDevice)) return kErrNoMedia;
    g_cd.open = true;
    return 0;
  }
  if (!g_cd.open && c != "close cdaudio" && c != "stop cdaudio") {
    // The status queries of a closed device answer as the drive stands.
    if (c == "status cdaudio media present" || c == "status cdaudio ready") {
      // A closed drive is opened just for this question and closed again; one already open is left
      // so.
      const bool was = CdDriveOpen();
      const bool present = (was || OpenCdDrive(g_cdDevice)) && CdMediaPresent();
      if (!was) CloseCdDrive();
      ReplyText(reply, size, present ? "true" : "false");
      return 0;
    }
    return kErrNotOpen;
  }
  if (c == "close cdaudio") {
    CloseCdDrive();
    g_cd = Cd{};
    return 0;
  }
  if (c == "stop cdaudio") {
    if (g_cd.open) CdStop();
    g_cd.notify = false;
    return 0;
  }
  if (c == "status cdaudio media present" || c == "status cdaudio ready") {
    ReplyText(reply, size, CdMediaPresent() ? "true" : "false");
    return 0;
  }
  if (c == "status cdaudio number of tracks") {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(CdTrackCount()));
    ReplyText(reply, size, text);
    return 0;
  }
  if (c == "status cdaudio length") {
    MsfText(reply, size, CdDiscLength());
    return 0;
  }
  // Tracks count from 1. The longer track queries fail the exact comparisons above and so arrive
  // here.
  if (std::sscanf(c.c_str(), "status cdaudio position track %d", &n) == 1) {
    if (n < 1 || n > CdTrackCount()) return kErrBadValue;
    MsfText(reply, size, CdTrackStart(n));
    return 0;
  }
  if (std::sscanf(c.c_str(), "status cdaudio length track %d", &n) == 1) {
    if (n < 1 || n > CdTrackCount()) return kErrBadValue;
    MsfText(reply, size, CdTrackLength(n));
    return 0;
  }
  if (c == "status cdaudio mode") {
    ReplyText(reply, size, CdPlaying() ? "playing" : "stopped");
    return 0;
  }
  if (c.rfind("play cdaudio from ", 0) == 0) {
    CdMsf from, to;
    // 18 is the length of "play cdaudio from ".
    const char* p = c.c_str() + 18;
    if (!ParseMsf(p, from)) return kErrBadValue;
    const char* t = std::strstr(p, " to ");
    const bool hasTo = t && ParseMsf(t + 4, to);
    if (!CdMediaPresent() || !CdPlay(from, hasTo ? &to : nullptr)) return kErrNoMedia;
    // The size test keeps size minus 7 from wrapping below zero.
    g_cd.notify = c.size() >= 7 && c.compare(c.size() - 7, 7, " notify") == 0;
    return 0;
  }
  return kErrUnknown;
}

}  // namespace

// The reply is cleared first, so a failed command leaves it empty. The quoted open is tested
// before the others because its path or its alias may contain their keywords.
uint32_t MciSendString(const char* command, char* reply, int replySize) {
  if (reply && replySize > 0) std::memset(reply, 0, static_cast<size_t>(replySize));
  if (!command) return kErrUnknown;
  const std::string c(command);
  if (c.rfind("open \"", 0) == 0) return MidiOpen(command);
  if (c.find(" midi") != std::string::npos) return MidiCommand(c, reply, replySize);
  if (c.find("cdaudio") != std::string::npos) return CdAudio(c, reply, replySize);
  return kErrUnknown;
}

// The source is removed before the synth it renders from is deleted, and the watcher is joined
// before g_cdMutex is locked.
void ShutdownMci() {
  MidiDevice& m = g_midi;
  DropPlayer();
  if (m.sourceAdded) RemoveAudioSource(RenderMidi, nullptr);
  m.sourceAdded = false;
  if (m.synth) delete_fluid_synth(m.synth);
  if (m.settings) delete_fluid_settings(m.settings);
  m.synth = nullptr;
  m.settings = nullptr;
  m.open = false;
  StopCdWatcher();
  std::lock_guard<std::mutex> lock(g_cdMutex);
  if (g_cd.open) CdStop();
  CloseCdDrive();
  g_cd = Cd{};
}

// Read when StartSynth builds the synth, so a change has no effect while one exists.
void SetMidiSoundFontForTests(const std::string& path) { g_soundFontOverride = path; }
void SetCdDeviceForTests(const std::string& device) { g_cdDevice = device; }

}  // namespace hv::platform
