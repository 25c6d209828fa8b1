/*
 * Drives CD audio and MIDI by building command strings and sending them through SendMci, with the
 * state kept in the two globals g_cd and g_midi. ReadCdTrackTable has to run before PlayCdTrack,
 * because a track is accepted only up to the count read there and its play command is built from
 * the stored start times. Play commands end in "notify"; when playback ends, OnCdNotify or
 * OnMidiNotify either starts it again or stops and closes the device. The open flags decide
 * whether a stop sends anything.
 */
#include "sound/cd_midi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/mci.h"
#include "core/system.h"

namespace hv {

CdState g_cd;
MidiState g_midi;

namespace elSound {
namespace {

void (*g_log)(const char*) = nullptr;
// Shared by every Query call, so an answer has to be parsed or tested before the next question
// overwrites it.
char g_reply[32];

// Asks a status question into the reply buffer, cleared first.
const char* Query(const char* command) {
  std::memset(g_reply, 0, sizeof g_reply);
  SendMci(command, g_reply, sizeof g_reply);
  return g_reply;
}

// "mm:ss:ff" cut into its three numbers.
void ParseMsf(const char* text, int32_t& m, int32_t& s, int32_t& f) {
  auto two = [text](int at) {
    // The second character is read only when the first is not the terminator, so a short text is
    // not read past its end.
    char d[3] = {text[at], text[at] ? text[at + 1] : '\0', '\0'};
    return static_cast<int32_t>(std::atoi(d));
  };
  // A field counts only when the text is long enough to hold it: "03:25" gives 3, 25 and 0, and an
  // empty answer gives three zeros.
  const size_t n = strnlen(text, 8);
  m = n >= 2 ? two(0) : 0;
  s = n >= 5 ? two(3) : 0;
  f = n >= 8 ? two(6) : 0;
}

// Plays from the start of track n up to the start of track n + 1; the last track has no "to" and
// runs to the end of the disc. With starts of 03:10:00 and 07:42:15 the command is "play cdaudio
// from 03:10:00 to 07:42:15 notify".
void PlayTrack(int32_t n) {
  CdState& cd = g_cd;
  StopCd();
  SendMci("open cdaudio");
  char command[96];
  const CdTrackRecord& t = cd.tracks[n];
  if (n < cd.trackCount) {
    const CdTrackRecord& next = cd.tracks[n + 1];
    std::snprintf(command, sizeof command, "play cdaudio from %02d:%02d:%02d to %02d:%02d:%02d notify", t.startMinute,
                  t.startSecond, t.startFrame, next.startMinute, next.startSecond, next.startFrame);
  } else {
    std::snprintf(command, sizeof command, "play cdaudio from %02d:%02d:%02d notify", t.startMinute, t.startSecond,
                  t.startFrame);
  }
  SendMci(command);
  // Remembered for ReplayCdTrack, which the end notification uses while repeat is set.
  cd.currentTrack = n;
  cd.open = 1;
  cd.repeat = 1;
}

// The open sequence played from its start, its end notified.
void PlayMidiFromStart() {
  // A play command without "from" goes on at the current position, which after a finished run is
  // the end, so the seek has to come first.
  SendMci("seek midi to start");
  SendMci("play midi notify");
}

}  // namespace

uint32_t SendMci(const char* command, char* reply, int replySize) {
  // Logged before sending, so a command that fails is recorded too.
  if (g_log) g_log(command);
  return platform::MciSendString(command, reply, replySize);
}

void SetMciLogForTests(void (*log)(const char*)) { g_log = log; }

// Only the records are reset and no command is sent. A device still open has to be stopped first,
// since StopCd and StopMidi go by the flags cleared here.
void ResetCdAudio() { g_cd = CdState{}; }
void ResetMidi() { g_midi = MidiState{}; }

void ReadCdTrackTable() {
  CdState& cd = g_cd;
  SendMci("open cdaudio");
  cd.trackCount = std::atoi(Query("status cdaudio number of tracks"));
  // Record 0 is no track: it takes the length of the whole disc.
  CdTrackRecord& disc = cd.tracks[0];
  ParseMsf(Query("status cdaudio length"), disc.lengthMinute, disc.lengthSecond, disc.lengthFrame);
  // The table holds tracks 1..99.
  const int32_t n = cd.trackCount < 0 ? 0 : (cd.trackCount > kCdTrackRecords - 1 ? kCdTrackRecords - 1 : cd.trackCount);
  for (int32_t i = 1; i <= n; ++i) {
    char command[48];
    CdTrackRecord& t = cd.tracks[i];
    std::snprintf(command, sizeof command, "status cdaudio position track %d", static_cast<int>(i));
    ParseMsf(Query(command), t.startMinute, t.startSecond, t.startFrame);
    std::snprintf(command, sizeof command, "status cdaudio length track %d", static_cast<int>(i));
    ParseMsf(Query(command), t.lengthMinute, t.lengthSecond, t.lengthFrame);
  }
  SendMci("close cdaudio");
}

int32_t PlayCdTrack(int32_t n) {
  // Only tracks the table holds are played.
  if (n < 1 || n > g_cd.trackCount || n > kCdTrackRecords - 1) return 1;
  PlayTrack(n);
  return 1;
}

// After a reset currentTrack is 0, which PlayCdTrack turns away without sending anything.
void ReplayCdTrack() { PlayCdTrack(g_cd.currentTrack); }

void OnCdNotify() {
  if (g_cd.repeat) {
    ReplayCdTrack();
  } else {
    StopCd();
  }
}

void StopCd() {
  if (!g_cd.open) return;
  SendMci("stop cdaudio");
  SendMci("close cdaudio");
  g_cd.open = 0;
}

bool CdReady() {
  // The answers are "true" or "false", so the first letter is enough; an empty answer counts as
  // not ready.
  if (Query("status cdaudio media present")[0] != 't') return false;
  return Query("status cdaudio ready")[0] == 't';
}

void PlayMidi(const std::string& name, bool loop) {
  StopMidi();
  char command[256];
  const std::string& dir = elSystem::GetExeDirectory();
  // The quotes keep a path with spaces together as one argument.
  const int n = std::snprintf(command, sizeof command, "open \"%s%s\" type sequencer alias midi", dir.c_str(), name.c_str());
  if (n < 0 || n >= static_cast<int>(sizeof command)) return;  // longer than a command string holds
  // Only a device that opened is used and marked open.
  if (SendMci(command) != 0) return;
  PlayMidiFromStart();
  g_midi.open = 1;
  g_midi.loop = loop ? 1 : 0;
}

void OnMidiNotify() {
  if (g_midi.loop) {
    // The sequence is still open under its alias, so looping needs no new open, unlike a CD track,
    // which PlayTrack closes and opens again.
    PlayMidiFromStart();
  } else {
    StopMidi();
  }
}

void StopMidi() {
  if (!g_midi.open) return;
  SendMci("stop midi");
  SendMci("close midi");
  g_midi.open = 0;
}

void StopCdAtShutdown() { StopCd(); }

void ShutdownMidi() { platform::ShutdownMci(); }

}  // namespace elSound
}  // namespace hv
