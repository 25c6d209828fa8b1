// Ogg Vorbis streams: a music file kept open in the decoder and played
// through a one-second looping buffer in an ordinary sound slot, whose half
// that has just played is refilled each time the play command services it.
#pragma once

#include <cstdint>
#include <string>

namespace hv {

namespace platform {
struct VorbisDecoder;
}

struct OggStream {
  platform::VorbisDecoder* decoder = nullptr;
  uint32_t halfSize = 0;  // half the buffer, in bytes
  int32_t nextHalf = 0;   // 0: the first half is refilled next
};

namespace elSound {

// Opens name into a new stream (handed to the caller, who frees it with
// ReleaseOggStream) and fills a one-second buffer in the lowest free slot:
// the slot, or -1.
int32_t LoadObjectOgg(const std::string& name, OggStream** stream);
// Keeps the buffer playing and refills the half that has played.
void ServiceOggStream(int32_t slot, OggStream* stream, int32_t loop);
// Stops the buffer and rewinds the stream to the start of the file.
void StopOggStream(int32_t slot, OggStream* stream);
// Decodes `bytes` bytes into destination (zero-filled first): the bytes
// written.  At the end of the file, loop 1 goes on from its start.
uint32_t FillOggBuffer(uint32_t bytes, OggStream* stream, uint8_t* destination, int32_t loop);
// Clears the decoder and frees the stream.
void ReleaseOggStream(OggStream* stream);

}  // namespace elSound
}  // namespace hv
