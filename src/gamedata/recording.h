// Input recording and replay: a buffer of 65535 entries of (input mask,
// frames held), the random seed it was recorded under, and the recording
// files "record" + N + ".dat" (int32 seed, int32 count, count entries).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace hv {

struct RecordingEntry {
  int32_t mask;    // the input mask; kRecordingEndMask ends a recording
  int32_t frames;  // frames the mask was held
};
static_assert(sizeof(RecordingEntry) == 8);

constexpr int32_t kRecordingEntries = 65535;
constexpr int32_t kRecordingEndMask = 255;
// The position of a full buffer or an ended replay.
constexpr int32_t kRecordingEnded = 65535;
// Replay hold counters: up, right, down, left, buttons 1..4.
constexpr int kReplayCounters = 8;

struct RecordingState {
  RecordingEntry entries[kRecordingEntries];
  int32_t position;  // 0..65534, or kRecordingEnded
  int32_t replayCounters[kReplayCounters];
};
extern RecordingState g_recording;

// The seed every scene unload, recording reset and load seeds the random
// generator with (the engine's recording seed: 1 at game start, set by the
// random-seed command and by loading a recording).
int32_t RecordingSeed();
void SetRecordingSeed(int32_t seed);

// "record" + n in decimal + ".dat".
std::string RecordingFileName(int32_t n);

// A recording file image: false for a file too short for its header or with
// a count outside 0..65535.  A file that ends early yields the whole entries
// it holds.
bool ParseRecordingFile(std::span<const uint8_t> bytes, int32_t& seed, std::vector<RecordingEntry>& entries);
std::vector<uint8_t> SerializeRecording(int32_t seed, std::span<const RecordingEntry> entries);

// Empties the buffer for a new recording and reseeds the random generator.
void ResetRecording();
// Records this frame's input mask; 1 when recorded, 0 when the buffer is full.
int32_t RecordStep();
// Replays one frame into the replay flags and hold counters; 1 while the
// replay goes on, 0 once it has ended.
int32_t ReplayStep();
// Writes the recording file n (the entries up to the end marker after the
// position); 1 on success.
int32_t SaveRecording(int32_t n);
// Reads the recording file n into the buffer and reseeds the random
// generator with its seed; 1 on success, 0 with the buffer untouched.
int32_t LoadRecording(int32_t n);

}  // namespace hv
