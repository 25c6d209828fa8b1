/*
 * Plays Ogg Vorbis music by decoding it piece by piece into a looping sound buffer. LoadObjectOgg
 * opens the decoder, fills the buffer and claims a sound slot. ServiceOggStream then has to be
 * called more often than once per half buffer, about half a second, or old sound is heard again.
 * OggStream carries the decoder and the half that is due next, while the buffer itself belongs to
 * the slot. StopOggStream brings both back to the state after loading, and ReleaseOggStream frees
 * only the stream.
 */
#include "sound/ogg_stream.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/audio.h"
#include "platform/paths.h"
#include "platform/vorbis.h"
#include "core/runtime_options.h"
#include "core/system.h"
#include "sound/sound_effects.h"

namespace hv::elSound {
namespace {

constexpr const char* kTag = "elSound::LoadObjectOgg";

// With the pointer cleared, FillOggBuffer sees that there is no decoder and delivers silence
// instead of reading from a closed one.
void CloseDecoder(OggStream* s) {
  platform::CloseVorbis(s->decoder);
  s->decoder = nullptr;
}

// Refills `bytes` bytes of the copy's buffer at offset from the stream.
void Refill(platform::SoundBuffer* b, uint32_t offset, uint32_t bytes, OggStream* s, int32_t loop) {
  // Compared by subtraction because offset + bytes could wrap around in 32 bits. In a buffer of
  // 176400 bytes, offset 88200 allows at most 88200 bytes.
  if (!b || offset > platform::SoundBufferSize(b) || bytes > platform::SoundBufferSize(b) - offset) return;
  std::vector<uint8_t> piece(bytes);
  // The count returned is not needed: the piece is written whole, and its zeroed rest replaces old
  // sound with silence once the file has ended.
  FillOggBuffer(bytes, s, piece.data(), loop);
  platform::WriteSoundBuffer(b, offset, piece.data(), bytes);
}

}  // namespace

uint32_t FillOggBuffer(uint32_t bytes, OggStream* s, uint8_t* destination, int32_t loop) {
  if (!destination) return 0;
  std::memset(destination, 0, bytes);
  if (!s || !s->decoder) return 0;
  uint32_t written = 0;
  // Set after going back to the start and cleared by the next data, so a file without any samples
  // cannot keep the loop running forever.
  bool justSeeked = false;
  while (written < bytes) {
    const int want = static_cast<int>(std::min<uint32_t>(4096, bytes - written));
    // A read may deliver less than asked, so the loop goes on until the request is filled, the
    // file ends or an error comes.
    const long got = platform::ReadVorbis(s->decoder, destination + written, want);
    if (got < 0) break;
    if (got == 0) {
      // The end of the file.  A stream that yields nothing right after going
      // back to its start, or cannot go back, has nothing more to give.
      if (loop != 1 || justSeeked || !platform::SeekVorbisTime(s->decoder, 0.0)) break;
      justSeeked = true;
      continue;
    }
    justSeeked = false;
    written += static_cast<uint32_t>(std::min<long>(got, want));
  }
  return written;
}

int32_t LoadObjectOgg(const std::string& name, OggStream** out) {
  if (out) *out = nullptr;
  if (!Enabled() || !out) return -1;
  const int32_t slot = FreeSlot();
  if (slot < 0) {
    elSystem::ShowError("オブジェクト数が多過ぎます", kTag);
    return -1;
  }
  const std::string path = platform::ResolveDataPath(elSystem::GetExeDirectory(), name);
  // The stream is handed to the caller before the file is opened. From here on a result of -1
  // still leaves a stream in *out that the caller has to release; the earlier failures leave null.
  auto* s = new OggStream;
  *out = s;
  s->decoder = platform::OpenVorbisFile(path);
  if (!s->decoder) return -1;

  const int channels = platform::VorbisChannels(s->decoder);
  const int32_t rate = platform::VorbisRate(s->decoder);
  platform::AudioFormat format;
  format.formatTag = 1;
  format.channels = static_cast<uint16_t>(std::clamp(channels, 0, 0xFFFF));
  format.sampleRate = static_cast<uint32_t>(std::max(rate, 0));
  format.bitsPerSample = 16;
  format.blockAlign = static_cast<uint16_t>(2 * format.channels);
  // One second of sound, also used as the buffer size: 44100 Hz in stereo has blocks of 4 bytes
  // and gives 176400.
  const uint32_t byteRate = format.sampleRate * format.blockAlign;

  SoundSlot& slotRef = SoundSlots[slot];
  slotRef.copyCount = 1;
  slotRef.currentCopy = 0;
  SoundCopy& c = slotRef.copies[0];
  platform::SoundBuffer* b = platform::CreateSoundBuffer(format, byteRate, g_options.keepRunning);
  if (!b) {
    CloseDecoder(s);
    elSystem::ShowError("サウンドバッファが生成できません", kTag);
    return -1;
  }
  c.buffer = b;
  // Filled without looping, so a file shorter than one second is followed by silence in this first
  // pass.
  Refill(b, 0, byteRate, s, 0);
  // The half ends on a whole sample frame, so that each refill keeps the
  // channels in step (byte rate / 2 is not a multiple of the block at odd
  // sample rates).
  s->halfSize = byteRate / 2 / format.blockAlign * format.blockAlign;
  c.frequency = platform::GetSoundBufferFrequency(b);
  slotRef.baseFrequency = c.frequency;
  c.volume = 0;
  c.pan = 0;
  slotRef.loaded = 1;
  // By now the slot is marked loaded and holds its buffer, so this failure also has to give the
  // slot back.
  if (name.size() > static_cast<size_t>(kSoundNameMax)) {
    CloseDecoder(s);
    elSystem::ShowError("ファイル名またはリソース名が長すぎます", kTag);
    ReleaseSound(slot);
    return -1;
  }
  std::memcpy(slotRef.name, name.data(), name.size());
  slotRef.name[name.size()] = '\0';
  return slot;
}

void ServiceOggStream(int32_t slot, OggStream* s, int32_t loop) {
  SoundSlot* slotPtr = LoadedSlot(slot);
  if (!slotPtr || !s) return;
  SoundSlot& sl = *slotPtr;
  if (sl.currentCopy < 0 || sl.currentCopy >= sl.copyCount) return;
  SoundCopy& c = sl.copies[sl.currentCopy];
  // Covers both the first call after loading and a buffer that has stopped: it starts at 0 and
  // loops. With the single copy set up by LoadObjectOgg, currentCopy goes to 1 and straight back
  // to 0.
  if (!platform::SoundBufferPlaying(c.buffer)) {
    platform::StopSoundBuffer(c.buffer);
    platform::SetSoundBufferPosition(c.buffer, 0);
    platform::PlaySoundBuffer(c.buffer, true);
    if (++sl.currentCopy >= sl.copyCount) sl.currentCopy = 0;
  }
  SoundCopy& now = sl.copies[sl.currentCopy];
  const uint32_t cursor = platform::GetSoundBufferPosition(now.buffer);
  // A half is rewritten only while the cursor is in the other one. With a halfSize of 88200 and
  // the cursor at 90000 the first half is refilled; nothing more happens until the cursor wraps
  // below 88200, when the second half is due.
  if (s->nextHalf == 0 && cursor >= s->halfSize) {
    Refill(now.buffer, 0, s->halfSize, s, loop);
    s->nextHalf = 1;
  } else if (s->nextHalf == 1 && cursor < s->halfSize) {
    // The second half takes whatever remains, which can exceed halfSize: 11025 Hz in stereo gives
    // 44100 bytes, split into 22048 and 22052.
    Refill(now.buffer, s->halfSize, platform::SoundBufferSize(now.buffer) - s->halfSize, s, loop);
    s->nextHalf = 0;
  }
}

void StopOggStream(int32_t slot, OggStream* s) {
  SoundSlot* sl = LoadedSlot(slot);
  if (!sl || !s) return;
  // The seek has to precede the refill below, so that the buffer again holds the opening of the
  // file and a later play starts there.
  if (s->decoder) platform::SeekVorbisTime(s->decoder, 0.0);
  StopSound(slot);
  for (int i = 0; i < sl->copyCount && i < kSoundCopies; ++i) {
    platform::SoundBuffer* b = sl->copies[i].buffer;
    Refill(b, 0, platform::SoundBufferSize(b), s, 0);
  }
  s->nextHalf = 0;
}

// The slot and its buffer are left alone and need their own release. The caller's pointer is no
// longer valid afterwards, and the functions here can only recognise a null one.
void ReleaseOggStream(OggStream* s) {
  if (!s) return;
  CloseDecoder(s);
  delete s;
}

}  // namespace hv::elSound
