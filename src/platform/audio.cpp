/*
 * Mixes sound buffers and added sources into 16-bit stereo and plays the result through an SDL
 * audio device. SDL's audio thread enters at DeviceCallback, and Render sums each playing buffer,
 * resampled and scaled, into a 32-bit accumulator, lets the sources add theirs and clamps the
 * total; MixAudio takes the same path on the caller's thread. The lists and playback fields are
 * shared between threads, so the public functions change them under an AudioLock. Buffers do not
 * need an open device to exist.
 */
#include "platform/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace hv::platform {

struct SoundBuffer {
  AudioFormat format;
  std::vector<uint8_t> data;
  uint32_t frames = 0;     // data.size() / blockAlign
  bool globalFocus = false;
  bool playing = false;
  bool loop = false;
  // The upper half is the frame index, the lower half the fraction: frame 2.5 is
  // 0x0000000280000000.
  uint64_t position = 0;   // frames in 32.32 fixed point
  int32_t volume = 0, pan = 0;
  uint32_t frequency = 0;  // Hz
  int32_t gainLeft = 65536, gainRight = 65536;  // 16.16
};

namespace {

SDL_AudioDeviceID g_device = 0;
bool g_appActive = true;
std::vector<SoundBuffer*> g_buffers;
struct Source {
  AudioSourceFn fn;
  void* context;
};
std::vector<Source> g_sources;
std::vector<int32_t> g_accumulator;

int32_t GainQ16(int32_t hundredthsDb) {
  // The minimum counts as full silence, not as a very small gain. -600, 6 dB down, gives about
  // 0.5012, or 32846.
  if (hundredthsDb <= kVolumeMin) return 0;
  return static_cast<int32_t>(std::lround(VolumeGain(hundredthsDb) * 65536.0));
}

// The two channel gains: the volume, and on the side away from the pan the
// pan's attenuation on top (both in hundredths of a decibel).
void UpdateGains(SoundBuffer& b) {
  // A positive pan lowers the left side: volume -300 with pan 500 gives -800 left and -300 right.
  const int32_t left = b.volume - std::max(b.pan, 0);
  const int32_t right = b.volume - std::max(-b.pan, 0);
  b.gainLeft = GainQ16(left);
  b.gainRight = GainQ16(right);
}

template <int Bits>
inline int32_t Sample(const uint8_t* p) {
  if constexpr (Bits == 8) {
    // Unsigned samples centred on 128 are brought to the 16-bit scale: 0 becomes -32768 and 255
    // becomes 32512.
    return (static_cast<int32_t>(p[0]) - 128) * 256;
  } else {
    int16_t v;
    std::memcpy(&v, p, 2);  // the samples are little-endian, as the host is
    return v;
  }
}

// One output frame from the frames at i and next, interpolated by frac
// (15 bits, so the product stays inside 32 bits).
template <int Bits, int Channels>
inline void MixFrame(const uint8_t* __restrict p0, const uint8_t* __restrict p1, int32_t frac, int32_t gl, int32_t gr,
                     int32_t* __restrict acc) {
  constexpr int kBytes = Bits / 8;
  const int32_t l0 = Sample<Bits>(p0), l1 = Sample<Bits>(p1);
  int32_t r0 = l0, r1 = l1;
  if constexpr (Channels == 2) {
    r0 = Sample<Bits>(p0 + kBytes);
    r1 = Sample<Bits>(p1 + kBytes);
  }
  // The widest case, 65535 times 32767, is 2147385345 and just fits; a 16-bit frac would overflow.
  const int32_t l = l0 + (((l1 - l0) * frac) >> 15);
  const int32_t r = r0 + (((r1 - r0) * frac) >> 15);
  // |sample| <= 32768 and gain <= 65536: the product fits 32 bits.
  acc[0] += (l * gl) >> 16;
  acc[1] += (r * gr) >> 16;
}

// Adds `frames` output frames of one buffer to acc and moves its cursor.
template <int Bits, int Channels>
void MixVoice(SoundBuffer& b, int32_t* acc, int frames, bool audible) {
  constexpr int kBlock = Bits / 8 * Channels;
  const uint8_t* __restrict data = b.data.data();
  // The buffer must hold at least one frame, which MixBuffer checks, or frames - 1 below would
  // wrap around.
  const uint64_t end = static_cast<uint64_t>(b.frames) << 32;
  // Before this position the next frame is inside the buffer.
  const uint64_t inner = static_cast<uint64_t>(b.frames - 1) << 32;
  // Buffer frames per output frame: a frequency of half kMixRate gives 0.5, or 0x80000000. It is
  // worked out on each call, so a new frequency takes effect at the next mix.
  const uint64_t step = (static_cast<uint64_t>(b.frequency) << 32) / static_cast<uint64_t>(kMixRate);
  // An inaudible buffer is mixed with gain 0 instead of being skipped, so its cursor keeps moving
  // and playback is not held up while the application is inactive.
  const int32_t gl = audible ? b.gainLeft : 0, gr = audible ? b.gainRight : 0;
  uint64_t pos = b.position;
  int f = 0;
  while (f < frames) {
    // A step can pass the end by more than one frame.
    if (pos >= end) {
      if (!b.loop) {
        // A one-shot stops at its end and rests at its start.
        b.playing = false;
        b.position = 0;
        return;
      }
      pos %= end;
    }
    // A run with no edge to watch: every frame and its successor are inside.
    if (pos < inner) {
      // Rounded up, this is the number of output frames that start below inner. From 0, with inner
      // at 3.0 and a step of 0.5, it is 6 (positions 0 to 2.5).
      const uint64_t room = (inner - pos + step - 1) / step;
      const int n = static_cast<int>(std::min<uint64_t>(room, static_cast<uint64_t>(frames - f)));
      for (int k = 0; k < n; ++k, ++f) {
        const size_t i = static_cast<size_t>(pos >> 32);
        const uint8_t* p0 = data + i * kBlock;
        MixFrame<Bits, Channels>(p0, p0 + kBlock, static_cast<int32_t>((pos >> 17) & 0x7FFF), gl, gr, acc + 2 * f);
        pos += step;
      }
      continue;
    }
    // The last frame: its successor is the first (looping) or itself.
    const uint32_t i = static_cast<uint32_t>(pos >> 32);
    const uint32_t next = b.loop ? 0 : i;
    MixFrame<Bits, Channels>(data + static_cast<size_t>(i) * kBlock, data + static_cast<size_t>(next) * kBlock,
                             static_cast<int32_t>((pos >> 17) & 0x7FFF), gl, gr, acc + 2 * f);
    ++f;
    pos += step;
  }
  // Settled here and not at the next call, so a one-shot that ends with this block reads as
  // stopped at once and the stored position stays inside the buffer.
  if (pos >= end) {
    if (!b.loop) {
      b.playing = false;
      pos = 0;
    } else {
      pos %= end;
    }
  }
  b.position = pos;
}

void MixBuffer(SoundBuffer& b, int32_t* acc, int frames) {
  if (!b.playing || b.frames == 0) return;
  const bool audible = g_appActive || b.globalFocus;
  const bool stereo = b.format.channels == 2;
  if (b.format.bitsPerSample == 8) {
    stereo ? MixVoice<8, 2>(b, acc, frames, audible) : MixVoice<8, 1>(b, acc, frames, audible);
  } else {
    stereo ? MixVoice<16, 2>(b, acc, frames, audible) : MixVoice<16, 1>(b, acc, frames, audible);
  }
}

void Render(int16_t* out, int frames) {
  if (frames <= 0) return;
  const size_t n = static_cast<size_t>(frames) * 2;
  if (g_accumulator.size() < n) g_accumulator.resize(n);
  int32_t* acc = g_accumulator.data();
  std::fill(acc, acc + n, 0);
  for (SoundBuffer* b : g_buffers) MixBuffer(*b, acc, frames);
  for (const Source& s : g_sources) s.fn(s.context, acc, frames);
  // Clamped once, after everything is summed: 30000 + 10000 - 15000 comes out as 25000, where
  // clamping after each voice would give 17767.
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<int16_t>(std::clamp(acc[i], -32768, 32767));
}

void DeviceCallback(void*, Uint8* stream, int len) {
  Render(reinterpret_cast<int16_t*>(stream), len / 4);
}

bool ValidFormat(const AudioFormat& f) {
  if (f.formatTag != 1 && !(f.formatTag == 0xFFFE && f.extensiblePcm)) return false;
  if (f.channels != 1 && f.channels != 2) return false;
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
  // MixVoice derives the frame size from channels and bits, while frame counts and byte positions
  // use blockAlign, so the two must agree: 16-bit stereo needs 4.
  if (f.blockAlign != f.channels * f.bitsPerSample / 8) return false;
  return f.sampleRate >= kFrequencyMin && f.sampleRate <= kFrequencyMax;
}

}  // namespace

double VolumeGain(int32_t v) {
  if (v <= kVolumeMin) return 0.0;
  // Values above 0 are held at 0, so the gain stays at or below 1, as the 32-bit products in
  // MixFrame need.
  return std::pow(10.0, static_cast<double>(std::min(v, 0)) / 2000.0);
}

AudioLock::AudioLock() {
  // Without a device there is no callback to hold off. The destructor tests g_device again, so the
  // device must not be opened or closed while a lock is alive.
  if (g_device) SDL_LockAudioDevice(g_device);
}
AudioLock::~AudioLock() {
  if (g_device) SDL_UnlockAudioDevice(g_device);
}

bool OpenAudioDevice() {
  if (g_device) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = kMixRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kDeviceBufferFrames;
  want.callback = DeviceCallback;
  // No changes allowed: SDL converts if the hardware differs.
  g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (g_device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  g_accumulator.resize(static_cast<size_t>(have.samples) * 2);
  // SDL opens a device paused, so the callback first runs after the accumulator has been sized.
  SDL_PauseAudioDevice(g_device, 0);
  return true;
}

void CloseAudioDevice() {
  if (!g_device) return;
  SDL_CloseAudioDevice(g_device);
  g_device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDeviceOpen() { return g_device != 0; }

SoundBuffer* CreateSoundBuffer(const AudioFormat& format, uint32_t bytes, bool globalFocus) {
  if (!ValidFormat(format) || bytes == 0) return nullptr;
  auto* b = new SoundBuffer;
  b->format = format;
  b->data.assign(bytes, format.bitsPerSample == 8 ? 0x80 : 0);
  // A partial frame at the end is never played. Fewer bytes than one frame give 0 frames, and
  // PlaySoundBuffer then does nothing.
  b->frames = bytes / format.blockAlign;
  b->globalFocus = globalFocus;
  b->frequency = format.sampleRate;
  UpdateGains(*b);
  AudioLock lock;
  g_buffers.push_back(b);
  return b;
}

void ReleaseSoundBuffer(SoundBuffer* b) {
  if (!b) return;
  {
    AudioLock lock;
    // Once off the list the buffer is out of the mixer's reach, so the delete can follow outside
    // the lock.
    g_buffers.erase(std::remove(g_buffers.begin(), g_buffers.end(), b), g_buffers.end());
  }
  delete b;
}

bool WriteSoundBuffer(SoundBuffer* b, uint32_t offset, const void* data, uint32_t bytes) {
  // Compared by subtraction because offset + bytes could wrap in 32 bits. In a buffer of 100
  // bytes, offset 90 takes at most 10.
  if (!b || offset > b->data.size() || bytes > b->data.size() - offset) return false;
  AudioLock lock;
  if (bytes) std::memcpy(b->data.data() + offset, data, bytes);
  return true;
}

uint32_t SoundBufferSize(const SoundBuffer* b) { return b ? static_cast<uint32_t>(b->data.size()) : 0; }

void PlaySoundBuffer(SoundBuffer* b, bool loop) {
  if (!b || b->frames == 0) return;
  AudioLock lock;
  // The cursor stays where it is: a stopped buffer resumes, a finished one-shot starts from 0.
  b->playing = true;
  b->loop = loop;
}

void StopSoundBuffer(SoundBuffer* b) {
  if (!b) return;
  AudioLock lock;
  b->playing = false;
}

bool SoundBufferPlaying(const SoundBuffer* b) {
  if (!b) return false;
  AudioLock lock;
  return b->playing;
}

uint32_t GetSoundBufferPosition(const SoundBuffer* b) {
  if (!b) return 0;
  AudioLock lock;
  return static_cast<uint32_t>(b->position >> 32) * b->format.blockAlign;
}

bool SetSoundBufferPosition(SoundBuffer* b, uint32_t bytes) {
  if (!b || bytes >= b->data.size()) return false;
  AudioLock lock;
  // Rounded down to a whole frame: with a blockAlign of 4, byte 10 becomes frame 2 and reads back
  // as 8.
  b->position = static_cast<uint64_t>(bytes / b->format.blockAlign) << 32;
  return true;
}

bool SetSoundBufferVolume(SoundBuffer* b, int32_t volume) {
  if (!b || volume < kVolumeMin || volume > kVolumeMax) return false;
  AudioLock lock;
  b->volume = volume;
  UpdateGains(*b);
  return true;
}
int32_t GetSoundBufferVolume(const SoundBuffer* b) { return b ? b->volume : 0; }

bool SetSoundBufferPan(SoundBuffer* b, int32_t pan) {
  if (!b || pan < kPanLeft || pan > kPanRight) return false;
  AudioLock lock;
  b->pan = pan;
  UpdateGains(*b);
  return true;
}
int32_t GetSoundBufferPan(const SoundBuffer* b) { return b ? b->pan : 0; }

bool SetSoundBufferFrequency(SoundBuffer* b, uint32_t hz) {
  if (!b) return false;
  if (hz == 0) hz = b->format.sampleRate;
  if (hz < kFrequencyMin || hz > kFrequencyMax) return false;
  AudioLock lock;
  b->frequency = hz;
  return true;
}
uint32_t GetSoundBufferFrequency(const SoundBuffer* b) { return b ? b->frequency : 0; }

void SetAudioAppActive(bool active) {
  AudioLock lock;
  g_appActive = active;
}

bool AddAudioSource(AudioSourceFn fn, void* context) {
  AudioLock lock;
  // The same pair can be added twice and is then called twice per mix; RemoveAudioSource drops
  // both.
  if (g_sources.size() >= 16) return false;
  g_sources.push_back(Source{fn, context});
  return true;
}

void RemoveAudioSource(AudioSourceFn fn, void* context) {
  AudioLock lock;
  g_sources.erase(std::remove_if(g_sources.begin(), g_sources.end(),
                                 [&](const Source& s) { return s.fn == fn && s.context == context; }),
                  g_sources.end());
}

void MixAudio(int16_t* out, int frames) {
  AudioLock lock;
  Render(out, frames);
}

}  // namespace hv::platform
