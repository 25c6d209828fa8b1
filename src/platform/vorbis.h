// Ogg Vorbis decoding through vorbisfile: a decoder over a file (opened by
// path) or over bytes in memory, read as 16-bit signed little-endian PCM.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace hv::platform {

struct VorbisDecoder;  // opaque

// Opens the file at path (UTF-8); null when it is not an Ogg Vorbis file.
VorbisDecoder* OpenVorbisFile(const std::string& path);
// Opens bytes that the caller keeps alive until the decoder is closed.
VorbisDecoder* OpenVorbisMemory(std::span<const uint8_t> bytes);
void CloseVorbis(VorbisDecoder* decoder);

int VorbisChannels(VorbisDecoder* decoder);
int32_t VorbisRate(VorbisDecoder* decoder);
// Samples per channel of the whole stream; negative when unknown.
int64_t VorbisTotalSamples(VorbisDecoder* decoder);
// Reads at most `bytes` bytes of interleaved samples: the bytes read, 0 at
// the end of the stream, negative on a decoding error.
long ReadVorbis(VorbisDecoder* decoder, void* out, int bytes);
// Seeks to a time in seconds; false when the stream cannot seek there.
bool SeekVorbisTime(VorbisDecoder* decoder, double seconds);

}  // namespace hv::platform
