// Fuzz target: the sound file readers.  The first byte picks the reader
// (the WAVE parser or the whole-file Ogg Vorbis decoder, with a short
// stream fill); whatever they accept must give a format the mixer can be
// asked about and data inside its own block.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/audio.h"
#include "platform/vorbis.h"
#include "sound/sound_effects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::span<const uint8_t> bytes(data + 1, size - 1);
  hv::WaveData w;
  if (data[0] & 1) {
    if (hv::elSound::ParseWaveFile(bytes, w) == 0) {
      hv::platform::AudioFormat f;
      if (hv::elSound::AudioFormatOf(w.format, f) && !w.data.empty()) {
        hv::platform::SoundBuffer* b =
            hv::platform::CreateSoundBuffer(f, static_cast<uint32_t>(w.data.size()), false);
        if (b) {
          hv::platform::WriteSoundBuffer(b, 0, w.data.data(), static_cast<uint32_t>(w.data.size()));
          hv::platform::PlaySoundBuffer(b, true);
          int16_t out[256];
          hv::platform::MixAudio(out, 128);
          hv::platform::ReleaseSoundBuffer(b);
        }
      }
    }
  } else {
    hv::elSound::DecodeOggWhole(bytes, w);
    if (hv::platform::VorbisDecoder* d = hv::platform::OpenVorbisMemory(bytes)) {
      uint8_t piece[4096];
      for (int i = 0; i < 8 && hv::platform::ReadVorbis(d, piece, sizeof piece) > 0; ++i) {
      }
      hv::platform::SeekVorbisTime(d, 0.0);
      hv::platform::CloseVorbis(d);
    }
  }
  return 0;
}
