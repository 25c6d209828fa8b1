// The sound file readers: RIFF WAVE images, whole Ogg Vorbis files, and the
// canonical header that describes decoded 16-bit PCM.
#include <cstring>

#include "platform/byte_reader.h"
#include "platform/vorbis.h"
#include "sound/sound_effects.h"

namespace hv::elSound {

namespace {

// Largest decoded Ogg sound: a longer file is refused like memory that
// cannot be had (far beyond any sound effect).
constexpr uint64_t kMaxDecodedBytes = 256u << 20;

bool FourCc(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// Finds chunk `id` among the chunks in [from, end): its body's offset and
// size, the size cut to what the range holds.  Chunks are padded to even
// sizes.
bool FindChunk(std::span<const uint8_t> file, size_t from, size_t end, const char* id, size_t& body, size_t& size) {
  size_t at = from;
  while (at + 8 <= end) {
    ByteReader r(file.subspan(at, 8));
    uint8_t tag[4];
    uint32_t n = 0;
    r.read(tag, 4);
    r.u32(n);
    const size_t start = at + 8;
    const size_t room = end - start;
    if (FourCc(tag, id)) {
      body = start;
      size = n < room ? n : room;
      return true;
    }
    const uint64_t next = static_cast<uint64_t>(start) + n + (n & 1u);
    if (next > end) return false;
    at = static_cast<size_t>(next);
  }
  return false;
}

}  // namespace

int32_t ParseWaveFile(std::span<const uint8_t> file, WaveData& out) {
  out = WaveData{};
  if (file.size() < 12) return 1;
  ByteReader head(file);
  uint8_t riff[4], form[4];
  uint32_t riffSize = 0;
  head.read(riff, 4);
  head.u32(riffSize);
  head.read(form, 4);
  if (!FourCc(riff, "RIFF") || !(FourCc(form, "WAVE") || FourCc(form, "HAVE"))) return 1;
  // The form's extent, bounded by the file.
  const size_t end = static_cast<size_t>(std::min<uint64_t>(uint64_t{riffSize} + 8, file.size()));

  size_t body = 0, size = 0;
  if (!FindChunk(file, 12, end, "fmt ", body, size) || size < 16) return 1;
  ByteReader fmt(file.subspan(body, size));
  uint8_t fixed[16] = {};
  fmt.read(fixed, 16);
  const uint16_t tag = static_cast<uint16_t>(fixed[0] | (fixed[1] << 8));
  uint16_t extra = 0;
  if (tag != 1) {
    // The extra bytes must lie inside the chunk.
    if (!fmt.u16(extra) || extra > fmt.remaining()) return 1;
  }
  std::vector<uint8_t> format(18 + static_cast<size_t>(extra));
  std::memcpy(format.data(), fixed, 16);
  format[16] = static_cast<uint8_t>(extra);
  format[17] = static_cast<uint8_t>(extra >> 8);
  if (extra) fmt.read(format.data() + 18, extra);

  if (!FindChunk(file, 12, end, "data", body, size)) return 1;
  out.format = std::move(format);
  out.data.assign(file.begin() + static_cast<ptrdiff_t>(body), file.begin() + static_cast<ptrdiff_t>(body + size));
  return 0;
}

int32_t ReadWaveFile(const std::string& path, WaveData& out) {
  std::vector<uint8_t> bytes;
  out = WaveData{};
  if (!ReadWholeFile(path, bytes)) return 1;
  return ParseWaveFile(bytes, out);
}

void BuildWaveHeader(uint8_t header[44], uint16_t channels, uint32_t dataBytes, uint32_t sampleRate) {
  ByteWriter w;
  const uint16_t blockAlign = static_cast<uint16_t>(channels * 2);
  w.write("RIFF", 4);
  w.u32(dataBytes + 36);
  w.write("WAVE", 4);
  w.write("fmt ", 4);
  w.u32(16);
  w.u16(1);
  w.u16(channels);
  w.u32(sampleRate);
  w.u32(sampleRate * blockAlign);
  w.u16(blockAlign);
  w.u16(16);
  w.write("data", 4);
  w.u32(dataBytes);
  std::memcpy(header, w.bytes().data(), 44);
}

int32_t DecodeOggWhole(std::span<const uint8_t> file, WaveData& out) {
  out = WaveData{};
  platform::VorbisDecoder* d = platform::OpenVorbisMemory(file);
  if (!d) return 1;
  const int channels = platform::VorbisChannels(d);
  const int32_t rate = platform::VorbisRate(d);
  const int64_t total = platform::VorbisTotalSamples(d);
  const uint64_t size = total > 0 ? static_cast<uint64_t>(total) * static_cast<uint64_t>(channels) * 2u : 0;
  if (size > kMaxDecodedBytes || channels <= 0 || channels > 0xFFFF || rate <= 0) {
    platform::CloseVorbis(d);
    return 2;
  }
  std::vector<uint8_t> samples(static_cast<size_t>(size), 0);
  uint8_t piece[4096];
  size_t written = 0;
  while (written < samples.size()) {
    const long got = platform::ReadVorbis(d, piece, sizeof piece);
    if (got <= 0) break;
    const size_t n = std::min(static_cast<size_t>(got), samples.size() - written);
    std::memcpy(samples.data() + written, piece, n);
    written += n;
    if (n < static_cast<size_t>(got)) break;
  }
  platform::CloseVorbis(d);
  samples.resize(written);

  uint8_t header[44];
  BuildWaveHeader(header, static_cast<uint16_t>(channels), static_cast<uint32_t>(written), static_cast<uint32_t>(rate));
  out.format.assign(header + 20, header + 36);
  out.format.push_back(0);
  out.format.push_back(0);
  out.data = std::move(samples);
  return 0;
}

}  // namespace hv::elSound
