// Sound fixtures written in code: RIFF WAVE files of any shape, Ogg Vorbis
// files encoded with libvorbisenc, small MIDI files and media files muxed
// with libavformat.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hv::test {

// Samples for a WAV "data" chunk: 16-bit signed, interleaved.
std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples);

struct WavSpec {
  char form[5] = "WAVE";
  uint16_t formatTag = 1;
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
  std::vector<uint8_t> extra;        // extra format bytes (non-PCM tags)
  std::vector<uint8_t> data;
  bool oddChunkBeforeFmt = false;    // a 3-byte "LIST" chunk (padded) before "fmt "
  uint32_t dataSizeOverride = 0;     // a "data" size beyond the bytes written
};
std::vector<uint8_t> WavFile(const WavSpec& spec);

// A sine of `hz` at `amplitude` (of 32767) for `frames` frames.
std::vector<int16_t> Sine(double hz, int rate, int frames, int channels, double amplitude);

// An Ogg Vorbis file of the given interleaved samples (may be empty).
std::vector<uint8_t> OggFile(const std::vector<int16_t>& samples, int channels, int rate);

// A format-0 MIDI file: one note of `ms` milliseconds on channel 0.
std::vector<uint8_t> MidiFile(int note, int ms);

// A media file (NUT container) of `frames` raw BGR0 video frames of w x h
// at `fps`, frame i filled with colour(i).  False when it cannot be written.
bool WriteVideoFile(const std::string& path, int w, int h, int fps, int frames, uint32_t (*colour)(int));

}  // namespace hv::test
