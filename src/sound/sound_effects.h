// Sound effects: the fixed table of 70 sound slots, each holding up to 10
// copies of one sound in mixer buffers, loaded from WAV files ("WAVE" or
// "HAVE" forms), whole Ogg Vorbis files or the player's built-in sounds.
// Every operation does nothing while sound is unavailable, so a machine
// without an audio device runs games silently.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace hv {

namespace platform {
struct SoundBuffer;
struct AudioFormat;
}

inline constexpr int kSoundSlots = 70;
inline constexpr int kSoundCopies = 10;
inline constexpr int kSoundNameMax = 30;

// Copy selector of the single-setting operations: the current copy; any
// other value means every copy.
inline constexpr int32_t kCurrentCopy = -2;

struct SoundCopy {
  platform::SoundBuffer* buffer = nullptr;
  int32_t volume = 0;  // hundredths of a decibel, as last sent
  int32_t pan = 0;
  uint32_t frequency = 0;  // Hz
};

struct SoundSlot {
  int32_t loaded = 0;
  int32_t copyCount = 1;
  int32_t currentCopy = 0;
  uint32_t baseFrequency = 0;
  char name[kSoundNameMax + 1] = {};
  SoundCopy copies[kSoundCopies];
};

extern SoundSlot SoundSlots[kSoundSlots];

// A WAVE file's format block (the 16 bytes of "fmt ", the extra size and the
// extra bytes) and its sample data.
struct WaveData {
  std::vector<uint8_t> format;  // 18 + extra size bytes
  std::vector<uint8_t> data;
};

namespace elSound {

// Starts the audio device; 1 on success, 0 when sound is unavailable.
int32_t Init();
bool Enabled();
// Forgets every slot (the start-up clear).
void ClearSlots();

// Loads a sound into the lowest free slot: the slot, or -1.
int32_t LoadObject(const std::string& name);

// Parses a RIFF "WAVE"/"HAVE" image: 0 success, 1 failure (out cleared).
int32_t ParseWaveFile(std::span<const uint8_t> file, WaveData& out);
// Reads a WAV file at path: 0 success, 1 failure.
int32_t ReadWaveFile(const std::string& path, WaveData& out);
// Fills the 44-byte canonical 16-bit PCM header.
void BuildWaveHeader(uint8_t header[44], uint16_t channels, uint32_t dataBytes, uint32_t sampleRate);
// Decodes a whole Ogg Vorbis image: 0 success, 1 not an Ogg Vorbis stream,
// 2 too long to hold (more than 256 MB of samples).
int32_t DecodeOggWhole(std::span<const uint8_t> file, WaveData& out);

void PlaySoundOnce(int32_t slot);
void PlaySoundLoop(int32_t slot);
void StopSound(int32_t slot);
void SetSoundVolume(int32_t slot, int32_t volume, int32_t selector);
void ResetSoundVolume(int32_t slot, int32_t selector);
void SetSoundPan(int32_t slot, int32_t pan, int32_t selector);
void SetSoundFrequency(int32_t slot, int32_t step);
void ReleaseSound(int32_t slot);
// Releases every buffer and the device, and stops CD audio.
void Shutdown();

// The volume sent for a level v of 0..10000 under a volume factor:
// int(v x factor) - 10000 in double precision, limited to -10000..0.
int32_t ScaledVolume(int32_t v, float factor);
// The buffer format a WAVE format block describes (tag 1, or 0xFFFE with
// the PCM sub-format).
bool AudioFormatOf(std::span<const uint8_t> block, platform::AudioFormat& out);

// Copy 0's play cursor and position, in bytes (0 for an empty slot).
uint32_t GetSoundPosition(int32_t slot);
void SetSoundPosition(int32_t slot, uint32_t bytes);

// The slot when it is in the table and loaded, else nullptr.
SoundSlot* LoadedSlot(int32_t slot);
// The first slot that is not loaded, or -1 when every slot is.
int32_t FreeSlot();

// Tests: runs the slot table without an audio device (the mixer renders
// offline through platform::MixAudio).
void EnableWithoutDeviceForTests(bool enabled);

}  // namespace elSound
}  // namespace hv
