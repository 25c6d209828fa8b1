// The audio device and our own mixer of sound buffers.  A sound buffer holds
// 8-bit unsigned or 16-bit signed PCM (mono or stereo) and plays through a
// byte play cursor, once or looping, at a volume in hundredths of a decibel
// (0 full, -10000 silent; gain 10^(v/2000)), a pan with the classic law (the
// far side is attenuated by |pan| hundredths of a decibel) and a frequency
// reached by resampling to the device rate.  One SDL audio device pulls the
// mix; every change to a buffer takes the device lock briefly.  Without a
// device, MixAudio renders the same mix offline (tests, benchmarks).
#pragma once

#include <cstddef>
#include <cstdint>

namespace hv::platform {

// The format of a buffer's samples, as a WAVE "fmt " chunk states it.
struct AudioFormat {
  uint16_t formatTag = 1;  // 1 PCM; 0xFFFE extensible with a PCM sub-format
  uint16_t channels = 1;
  uint32_t sampleRate = 22050;
  uint16_t blockAlign = 2;
  uint16_t bitsPerSample = 16;
  bool extensiblePcm = false;  // tag 0xFFFE whose sub-format is PCM
};

// The mix's output: 16-bit signed stereo at this rate.
inline constexpr int kMixRate = 44100;
// Frames the device asks for at a time (about 23 ms at 44.1 kHz).
inline constexpr int kDeviceBufferFrames = 1024;

// Volume, pan and frequency limits of a buffer.
inline constexpr int32_t kVolumeMin = -10000, kVolumeMax = 0;
inline constexpr int32_t kPanLeft = -10000, kPanRight = 10000;
inline constexpr uint32_t kFrequencyMin = 100, kFrequencyMax = 200000;

struct SoundBuffer;  // opaque

// Opens the default audio device (16-bit stereo, kMixRate, at most
// kDeviceBufferFrames a period) and starts it pulling the mix.  False when
// there is none (SDL's audio cannot start or no device opens).
bool OpenAudioDevice();
void CloseAudioDevice();
bool AudioDeviceOpen();

// Creates a buffer of `bytes` bytes of silence in format.  Null when the
// format is not 8/16-bit PCM with 1 or 2 channels and a matching block
// align, the rate is outside kFrequencyMin..kFrequencyMax, or bytes is 0.
// A part block at the end is kept but never played.  globalFocus: the buffer keeps sounding
// while the application is inactive.
SoundBuffer* CreateSoundBuffer(const AudioFormat& format, uint32_t bytes, bool globalFocus);
// Stops and frees a buffer (null is ignored).
void ReleaseSoundBuffer(SoundBuffer* buffer);

// Copies bytes into the buffer at offset; false (nothing written) when the
// range is not inside the buffer.
bool WriteSoundBuffer(SoundBuffer* buffer, uint32_t offset, const void* data, uint32_t bytes);
uint32_t SoundBufferSize(const SoundBuffer* buffer);

void PlaySoundBuffer(SoundBuffer* buffer, bool loop);
void StopSoundBuffer(SoundBuffer* buffer);
bool SoundBufferPlaying(const SoundBuffer* buffer);
// The play cursor in bytes (a multiple of the block align).
uint32_t GetSoundBufferPosition(const SoundBuffer* buffer);
// Moves the play cursor; a position at or past the end is refused (false),
// a position inside a block goes to the block's start.
bool SetSoundBufferPosition(SoundBuffer* buffer, uint32_t bytes);

// Volume in -10000..0 and pan in -10000..10000; values outside are refused
// (false) and the buffer keeps its setting.
bool SetSoundBufferVolume(SoundBuffer* buffer, int32_t volume);
int32_t GetSoundBufferVolume(const SoundBuffer* buffer);
bool SetSoundBufferPan(SoundBuffer* buffer, int32_t pan);
int32_t GetSoundBufferPan(const SoundBuffer* buffer);
// Frequency in Hz, kFrequencyMin..kFrequencyMax, or 0 for the format's own
// rate; others are refused (false).
bool SetSoundBufferFrequency(SoundBuffer* buffer, uint32_t hz);
uint32_t GetSoundBufferFrequency(const SoundBuffer* buffer);

// Whether the application is active; while it is not, buffers without the
// global-focus flag are mute (their cursors still move).
void SetAudioAppActive(bool active);

// A source that renders into the mix itself (the MIDI synthesizer, media
// files): it adds `frames` stereo frames at kMixRate to out with
// saturation.  Called on the mixing thread with the device lock held.
using AudioSourceFn = void (*)(void* context, int32_t* out, int frames);
// Registers a source (at most 16); false when the table is full.
bool AddAudioSource(AudioSourceFn fn, void* context);
void RemoveAudioSource(AudioSourceFn fn, void* context);

// Renders `frames` frames of the mix (16-bit stereo, interleaved) and
// advances every playing buffer, exactly as the device callback does.  For
// use without an open device.
void MixAudio(int16_t* out, int frames);

// Runs f while holding the device lock (or directly without a device).
class AudioLock {
 public:
  AudioLock();
  ~AudioLock();
  AudioLock(const AudioLock&) = delete;
  AudioLock& operator=(const AudioLock&) = delete;
};

// The linear gain of a volume in hundredths of a decibel: 10^(v/2000), 0 at
// -10000 and below.
double VolumeGain(int32_t hundredthsDb);

}  // namespace hv::platform
