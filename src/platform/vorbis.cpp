/*
 * Feeds vorbisfile from a path or from a byte span and passes its PCM on. A successful open hands
 * the caller a decoder that the query, read and seek calls borrow and CloseVorbis frees. For a
 * memory decoder, vorbisfile moves memoryPos through the three callbacks.
 */
#include "platform/vorbis.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace hv::platform {

struct VorbisDecoder {
  OggVorbis_File file{};
  std::span<const uint8_t> memory;
  size_t memoryPos = 0;
};

namespace {

size_t MemRead(void* out, size_t size, size_t count, void* source) {
  auto* d = static_cast<VorbisDecoder*>(source);
  if (size == 0) return 0;
  const size_t left = d->memory.size() - d->memoryPos;
  // Whole items only, as with fread: with size 4 and 10 bytes left, at most 2 items (8 bytes) are
  // copied.
  const size_t n = std::min(count, left / size);
  std::memcpy(out, d->memory.data() + d->memoryPos, n * size);
  d->memoryPos += n * size;
  return n;
}

int MemSeek(void* source, ogg_int64_t offset, int whence) {
  auto* d = static_cast<VorbisDecoder*>(source);
  int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<int64_t>(d->memoryPos);
  if (whence == SEEK_END) base = static_cast<int64_t>(d->memory.size());
  const int64_t to = base + offset;
  // The position just past the last byte is valid, since vorbisfile seeks to the end to learn the
  // length.
  if (to < 0 || to > static_cast<int64_t>(d->memory.size())) return -1;
  d->memoryPos = static_cast<size_t>(to);
  return 0;
}

long MemTell(void* source) { return static_cast<long>(static_cast<VorbisDecoder*>(source)->memoryPos); }

}  // namespace

VorbisDecoder* OpenVorbisFile(const std::string& path) {
  auto* d = new VorbisDecoder;
  if (ov_fopen(path.c_str(), &d->file) != 0) {
    // A failed open leaves nothing for ov_clear to release.
    delete d;
    return nullptr;
  }
  return d;
}

VorbisDecoder* OpenVorbisMemory(std::span<const uint8_t> bytes) {
  auto* d = new VorbisDecoder;
  d->memory = bytes;
  // No close callback, because the bytes belong to the caller.
  const ov_callbacks callbacks{MemRead, MemSeek, nullptr, MemTell};
  if (ov_open_callbacks(d, &d->file, nullptr, 0, callbacks) != 0) {
    delete d;
    return nullptr;
  }
  return d;
}

void CloseVorbis(VorbisDecoder* d) {
  if (!d) return;
  ov_clear(&d->file);
  delete d;
}

int VorbisChannels(VorbisDecoder* d) {
  const vorbis_info* info = d ? ov_info(&d->file, -1) : nullptr;
  return info ? info->channels : 0;
}

int32_t VorbisRate(VorbisDecoder* d) {
  const vorbis_info* info = d ? ov_info(&d->file, -1) : nullptr;
  return info ? static_cast<int32_t>(info->rate) : 0;
}

int64_t VorbisTotalSamples(VorbisDecoder* d) { return d ? ov_pcm_total(&d->file, -1) : -1; }

long ReadVorbis(VorbisDecoder* d, void* out, int bytes) {
  if (!d || bytes <= 0) return 0;
  int section = 0;
  // The constants ask for little-endian, 2-byte, signed samples. One call may return fewer bytes
  // than asked, so callers loop to fill a buffer.
  return ov_read(&d->file, static_cast<char*>(out), bytes, 0, 2, 1, &section);
}

bool SeekVorbisTime(VorbisDecoder* d, double seconds) { return d && ov_time_seek(&d->file, seconds) == 0; }

}  // namespace hv::platform
