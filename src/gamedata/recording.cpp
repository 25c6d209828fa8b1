#include "gamedata/recording.h"

#include <algorithm>

#include "engine/engine_state.h"
#include "engine/random.h"
#include "platform/byte_reader.h"
#include "core/input_state.h"

namespace hv {

RecordingState g_recording{};

namespace {

// Frame counts wrap rather than overflow on absurd values from a file.
int32_t Plus(int32_t v, int32_t d) { return static_cast<int32_t>(static_cast<uint32_t>(v) + static_cast<uint32_t>(d)); }

void FillEndMarkers(int32_t from) {
  for (int32_t i = from; i < kRecordingEntries; ++i) g_recording.entries[i] = {kRecordingEndMask, 0};
}

int32_t EndReplay() {
  g_recording.position = kRecordingEnded;
  return 0;
}

// The game hold counters that follow the replay counters.
constexpr int kCounterOfReplay[kReplayCounters] = {kHoldUp,      kHoldRight,   kHoldDown,    kHoldLeft,
                                                   kHoldButton1, kHoldButton2, kHoldButton3, kHoldButton4};

}  // namespace

int32_t RecordingSeed() { return static_cast<int32_t>(g_engine.recordingSeed); }
void SetRecordingSeed(int32_t seed) { g_engine.recordingSeed = static_cast<uint32_t>(seed); }

std::string RecordingFileName(int32_t n) { return "record" + std::to_string(n) + ".dat"; }

bool ParseRecordingFile(std::span<const uint8_t> bytes, int32_t& seed, std::vector<RecordingEntry>& entries) {
  entries.clear();
  ByteReader r(bytes);
  int32_t s = 0, count = 0;
  if (!r.i32(s) || !r.i32(count)) return false;
  if (count < 0 || count > kRecordingEntries) return false;
  const size_t present = std::min<size_t>(static_cast<size_t>(count), r.remaining() / sizeof(RecordingEntry));
  entries.resize(present);
  for (RecordingEntry& e : entries) {
    r.i32(e.mask);
    r.i32(e.frames);
  }
  seed = s;
  return true;
}

std::vector<uint8_t> SerializeRecording(int32_t seed, std::span<const RecordingEntry> entries) {
  ByteWriter w;
  w.i32(seed);
  w.i32(static_cast<int32_t>(entries.size()));
  for (const RecordingEntry& e : entries) {
    w.i32(e.mask);
    w.i32(e.frames);
  }
  return std::move(w.bytes());
}

void ResetRecording() {
  g_recording.position = 0;
  g_recording.entries[0] = {0, 0};
  FillEndMarkers(1);
  SeedRandom(g_engine.recordingSeed);
}

int32_t RecordStep() {
  RecordingState& r = g_recording;
  // A full buffer records nothing more: there is no entry at its position.
  if (r.position < 0 || r.position >= kRecordingEntries) return 0;
  const int32_t mask = BuildInputMask();
  RecordingEntry& cur = r.entries[r.position];
  if (cur.mask == mask) {
    cur.frames = Plus(cur.frames, 1);
    return 1;
  }
  if (r.position + 1 >= kRecordingEntries) {
    r.position = kRecordingEnded;
    return 0;
  }
  ++r.position;
  RecordingEntry& next = r.entries[r.position];
  next = {mask, Plus(next.frames, 1)};
  return 1;
}

int32_t ReplayStep() {
  RecordingState& r = g_recording;
  if (r.position < 0 || r.position >= kRecordingEntries) return EndReplay();
  // An entry with no frames left is used up: the next one is replayed in
  // this frame whatever its count.  An entry of 0 or fewer frames is thus
  // shown for one frame, and its count never runs on below 0.
  if (r.entries[r.position].frames <= 0 && ++r.position >= kRecordingEntries) return EndReplay();
  RecordingEntry& e = r.entries[r.position];
  if (e.mask == kRecordingEndMask) return EndReplay();
  if (e.frames > 0) --e.frames;
  for (int k = 0; k < kReplayFlagCount; ++k)
    if (static_cast<uint32_t>(e.mask) & (1u << k)) g_replayFlags[k] = 1;
  for (int k = 0; k < kReplayCounters; ++k) {
    int32_t& c = r.replayCounters[k];
    c = g_replayFlags[k] ? Plus(c, 1) : 0;
    g_holdCounters[kCounterOfReplay[k]] = c;
  }
  return 1;
}

int32_t SaveRecording(int32_t n) {
  const RecordingState& r = g_recording;
  // The entries up to the one after the position (the end marker a reset
  // left there), never past the buffer: a full buffer is saved whole, and a
  // reader stops at its end.
  const int64_t last = std::clamp<int64_t>(static_cast<int64_t>(r.position) + 2, 0, kRecordingEntries);
  const std::vector<uint8_t> bytes =
      SerializeRecording(RecordingSeed(), std::span<const RecordingEntry>(r.entries, static_cast<size_t>(last)));
  return WriteFileAtomically(RecordingFileName(n), bytes) ? 1 : 0;
}

int32_t LoadRecording(int32_t n) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(RecordingFileName(n), bytes)) return 0;
  int32_t seed = 0;
  std::vector<RecordingEntry> entries;
  if (!ParseRecordingFile(bytes, seed, entries)) return 0;
  std::copy(entries.begin(), entries.end(), g_recording.entries);
  FillEndMarkers(static_cast<int32_t>(entries.size()));
  SetRecordingSeed(seed);
  g_recording.position = 0;
  SeedRandom(static_cast<uint32_t>(seed));
  return 1;
}

}  // namespace hv
