/*
 * Fills a table of sound slots and drives the mixer buffers behind them. LoadObject works once
 * Init, or the test switch, has enabled sound; it tries the file as WAV, then as Ogg Vorbis, then
 * the built-in list, and copies the samples into a buffer. The play, stop and setting calls reach
 * that buffer through LoadedSlot, whose nullptr for a bad or empty slot turns them into no-ops.
 * Shutdown also ends CD, MIDI and media playback, and closes the device last.
 */
#include "sound/sound_effects.h"

#include <algorithm>
#include <cstring>

#include "core/int_math.h"
#include "platform/audio.h"
#include "platform/byte_reader.h"
#include "platform/paths.h"
#include "core/runtime_options.h"
#include "core/running_state.h"
#include "core/system.h"
#include "sound/cd_midi.h"
#include "sound/media_groups.h"

namespace hv {

SoundSlot SoundSlots[kSoundSlots];

namespace elSound {
namespace {

bool g_enabled = false;
// Set only when Init opened the device, so that Shutdown does not close one after the test switch
// alone enabled sound.
bool g_deviceOwned = false;

constexpr const char* kLoadTag = "elSound::LoadObject";

// Returns -1 so that LoadObject can show a message and fail in one statement.
int32_t Report(const char* message) {
  elSystem::ShowError(message, kLoadTag);
  return -1;
}

// The player's own sounds, found by name when no file of the name exists.
// It carries none at present: a missing sound file is always reported.
struct BuiltinSound {
  const char* name;
  const uint8_t* wave;  // a whole canonical WAV image
  size_t size;
};
// C++ has no arrays of size zero, hence the null entry; the lookup skips entries without a name.
constexpr BuiltinSound kBuiltinSounds[] = {{nullptr, nullptr, 0}};

// Relies on the fixed 44-byte header: format fields at 20 to 35, data size at 40, samples from 44.
bool FindBuiltinSound(const std::string& name, WaveData& out) {
  for (const BuiltinSound& s : kBuiltinSounds) {
    if (!s.name || name != s.name || s.size < 44) continue;
    ByteReader r(std::span<const uint8_t>(s.wave, s.size));
    uint32_t dataSize = 0;
    r.seek(40);
    r.u32(dataSize);
    // A size field that claims too much is cut to the image: 80 claimed in a 100-byte image gives
    // 56.
    if (dataSize > s.size - 44) dataSize = static_cast<uint32_t>(s.size - 44);
    out.format.assign(s.wave + 20, s.wave + 36);
    // The two zero bytes are an extra size of 0, which brings the block to the 18 bytes WaveData
    // expects.
    out.format.push_back(0);
    out.format.push_back(0);
    out.data.assign(s.wave + 44, s.wave + 44 + dataSize);
    return true;
  }
  return false;
}

// The copies a selector names: the current one, or all of them.
template <typename F>
void ForSelected(SoundSlot& s, int32_t selector, F f) {
  if (selector == kCurrentCopy) {
    if (s.currentCopy >= 0 && s.currentCopy < s.copyCount) f(s.copies[s.currentCopy]);
    return;
  }
  for (int i = 0; i < s.copyCount && i < kSoundCopies; ++i) f(s.copies[i]);
}

// Restarts the current copy from its beginning, then moves on to the next one. With several
// copies, a setting made for kCurrentCopy after this call therefore reaches the copy that plays
// next, not the one just started.
void Play(int32_t slot, bool loop) {
  SoundSlot* s = LoadedSlot(slot);
  if (!s || s->currentCopy < 0 || s->currentCopy >= s->copyCount) return;
  platform::SoundBuffer* b = s->copies[s->currentCopy].buffer;
  platform::StopSoundBuffer(b);
  platform::SetSoundBufferPosition(b, 0);
  platform::PlaySoundBuffer(b, loop);
  if (++s->currentCopy >= s->copyCount) s->currentCopy = 0;
}

}  // namespace

// True means only that the 16 fixed bytes could be read. The tag is passed on unchecked in out,
// with extensiblePcm telling whether a 0xFFFE block holds PCM.
bool AudioFormatOf(std::span<const uint8_t> block, platform::AudioFormat& out) {
  ByteReader r(block);
  uint16_t tag = 0, channels = 0, align = 0, bits = 0, extra = 0;
  uint32_t rate = 0, byteRate = 0;
  if (!(r.u16(tag) && r.u16(channels) && r.u32(rate) && r.u32(byteRate) && r.u16(align) && r.u16(bits))) return false;
  r.u16(extra);
  out.formatTag = tag;
  out.channels = channels;
  out.sampleRate = rate;
  out.blockAlign = align;
  out.bitsPerSample = bits;
  out.extensiblePcm = false;
  // The extension takes 22 bytes after the 18 fixed ones; its first 6 hold the valid bits and the
  // channel mask, so the GUID starts at 24.
  if (tag == 0xFFFE && extra >= 22 && block.size() >= 18 + 22) {
    // The sub-format GUID 00000001-0000-0010-8000-00aa00389b71 is PCM.
    static const uint8_t kPcm[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    out.extensiblePcm = std::memcmp(block.data() + 18 + 6, kPcm, 16) == 0;
  }
  return true;
}

// With a factor of 0.5, 10000 gives 5000 - 10000 = -5000; with 1.0, 12000 gives 2000, which is
// limited to 0.
int32_t ScaledVolume(int32_t v, float factor) {
  const int64_t level = TruncToInt(static_cast<double>(v) * static_cast<double>(factor));
  return static_cast<int32_t>(std::clamp<int64_t>(level - 10000, -10000, 0));
}

SoundSlot* LoadedSlot(int32_t slot) {
  if (!g_enabled || slot < 0 || slot >= kSoundSlots) return nullptr;
  SoundSlot& s = SoundSlots[slot];
  return s.loaded ? &s : nullptr;
}

int32_t Init() {
  g_enabled = platform::OpenAudioDevice();
  g_deviceOwned = g_enabled;
  return g_enabled ? 1 : 0;
}

bool Enabled() { return g_enabled; }

void EnableWithoutDeviceForTests(bool enabled) { g_enabled = enabled; }

// Drops the buffer pointers without releasing them, so it must not run while slots still hold
// buffers.
void ClearSlots() {
  for (SoundSlot& s : SoundSlots) s = SoundSlot{};
}

int32_t FreeSlot() {
  for (int32_t i = 0; i < kSoundSlots; ++i)
    if (!SoundSlots[i].loaded) return i;
  return -1;
}

int32_t LoadObject(const std::string& name) {
  if (!g_enabled) return -1;
  const int32_t slot = FreeSlot();
  if (slot < 0) return Report("オブジェクト数が多過ぎます");

  const std::string path = platform::ResolveDataPath(elSystem::GetExeDirectory(), name);
  WaveData wave;
  std::vector<uint8_t> file;
  const bool haveFile = ReadWholeFile(path, file);
  if (!haveFile || ParseWaveFile(file, wave) != 0) {
    // A missing file counts as "not Ogg" (1), which leads to the built-in lookup; only 2, too long
    // to hold, ends the load at once.
    const int32_t ogg = haveFile ? DecodeOggWhole(file, wave) : 1;
    if (ogg == 2) return Report("メモリが確保できないため、Oggファイルの読み込みに失敗しました。");
    if (ogg != 0 && !FindBuiltinSound(name, wave)) return Report("WAVEリソースが見つかりません");
  }

  SoundSlot& s = SoundSlots[slot];
  // Only one copy is made, so Play's step to the next copy wraps back to copy 0.
  s.copyCount = 1;
  s.currentCopy = 0;
  platform::AudioFormat format;
  for (int i = 0; i < s.copyCount; ++i) {
    SoundCopy& c = s.copies[i];
    platform::SoundBuffer* b = nullptr;
    if (AudioFormatOf(wave.format, format))
      b = platform::CreateSoundBuffer(format, static_cast<uint32_t>(std::min<size_t>(wave.data.size(), UINT32_MAX)),
                                      g_options.keepRunning);
    // The slot is not marked loaded yet, so after this failure FreeSlot can hand it out again.
    if (!b) return Report("サウンドバッファが生成できません");
    platform::WriteSoundBuffer(b, 0, wave.data.data(), platform::SoundBufferSize(b));
    c.buffer = b;
    c.frequency = platform::GetSoundBufferFrequency(b);
    s.baseFrequency = c.frequency;
    c.volume = 0;
    c.pan = 0;
  }
  // Must come before the name check: ReleaseSound ignores a slot that is not loaded and would
  // leave the buffer unreleased.
  s.loaded = 1;
  if (name.size() > static_cast<size_t>(kSoundNameMax)) {
    Report("ファイル名またはリソース名が長すぎます");
    ReleaseSound(slot);
    return -1;
  }
  std::memcpy(s.name, name.data(), name.size());
  s.name[name.size()] = '\0';
  return slot;
}

void PlaySoundOnce(int32_t slot) { Play(slot, false); }
void PlaySoundLoop(int32_t slot) { Play(slot, true); }

void StopSound(int32_t slot) {
  SoundSlot* s = LoadedSlot(slot);
  if (!s) return;
  for (int i = 0; i < s->copyCount && i < kSoundCopies; ++i) {
    platform::StopSoundBuffer(s->copies[i].buffer);
    platform::SetSoundBufferPosition(s->copies[i].buffer, 0);
  }
}

void SetSoundVolume(int32_t slot, int32_t volume, int32_t selector) {
  SoundSlot* s = LoadedSlot(slot);
  if (!s) return;
  const int32_t v = ScaledVolume(volume, g_running.soundVolumeFactor);
  ForSelected(*s, selector, [v](SoundCopy& c) {
    c.volume = v;
    platform::SetSoundBufferVolume(c.buffer, v);
  });
}

// 10000 is the full level, but the volume factor still applies: at 0.5 the buffer gets -5000, not
// 0.
void ResetSoundVolume(int32_t slot, int32_t selector) { SetSoundVolume(slot, 10000, selector); }

void SetSoundPan(int32_t slot, int32_t pan, int32_t selector) {
  SoundSlot* s = LoadedSlot(slot);
  if (!s) return;
  const int32_t p = std::clamp(pan, -10000, 10000);
  ForSelected(*s, selector, [p](SoundCopy& c) {
    c.pan = p;
    platform::SetSoundBufferPan(c.buffer, p);
  });
}

void SetSoundFrequency(int32_t slot, int32_t step) {
  SoundSlot* s = LoadedSlot(slot);
  if (!s || s->currentCopy < 0 || s->currentCopy >= s->copyCount) return;
  // Each step is 100 Hz from the loaded rate, not from the last setting, so repeated calls do not
  // add up. From 22050 Hz, step 10 gives 23050 and step -300 gives -7950, limited to 100. The
  // 64-bit sum cannot overflow.
  const int64_t hz = std::clamp<int64_t>(int64_t{s->baseFrequency} + 100 * int64_t{step}, 100, 100000);
  SoundCopy& c = s->copies[s->currentCopy];
  c.frequency = static_cast<uint32_t>(hz);
  platform::SetSoundBufferFrequency(c.buffer, c.frequency);
}

uint32_t GetSoundPosition(int32_t slot) {
  SoundSlot* s = LoadedSlot(slot);
  return s ? platform::GetSoundBufferPosition(s->copies[0].buffer) : 0;
}

void SetSoundPosition(int32_t slot, uint32_t bytes) {
  if (SoundSlot* s = LoadedSlot(slot)) platform::SetSoundBufferPosition(s->copies[0].buffer, bytes);
}

void ReleaseSound(int32_t slot) {
  SoundSlot* s = LoadedSlot(slot);
  if (!s) return;
  s->loaded = 0;
  s->baseFrequency = 0;
  s->name[0] = '\0';
  // Goes through the whole array rather than copyCount, and clears each entry so that no released
  // pointer stays behind for Shutdown to release again.
  for (SoundCopy& c : s->copies) {
    if (c.buffer) platform::ReleaseSoundBuffer(c.buffer);
    c = SoundCopy{};
  }
  s->copyCount = 1;
  s->currentCopy = 0;
}

void Shutdown() {
  // Only the slot buffers depend on sound being enabled; the CD, MIDI and media calls below run
  // either way.
  if (g_enabled) {
    for (SoundSlot& s : SoundSlots) {
      for (SoundCopy& c : s.copies) {
        if (c.buffer) platform::ReleaseSoundBuffer(c.buffer);
        c.buffer = nullptr;
      }
      s.loaded = 0;
    }
  }
  StopCdAtShutdown();
  // The synthesizer and the media players feed the mix: they go before the
  // device does.
  ShutdownMidi();
  ReleaseAllMediaGroups();
  if (g_deviceOwned) platform::CloseAudioDevice();
  g_deviceOwned = false;
  g_enabled = false;
}

}  // namespace elSound
}  // namespace hv
