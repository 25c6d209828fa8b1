/*
 * Makes small media files for the tests. Pcm16 and Sine prepare samples, which WavFile and OggFile
 * wrap into complete files in memory; MidiFile builds a one-note tune the same way. WavFile can
 * also produce odd or untruthful files on request, to exercise a parser. WriteVideoFile differs in
 * that it writes straight to disk through libavformat.
 */
#include "support/audio_writers.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/byte_reader.h"

namespace hv::test {

std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples) {
  ByteWriter w;
  for (int16_t s : samples) w.i16(s);
  return w.bytes();
}

std::vector<uint8_t> WavFile(const WavSpec& s) {
  // The body is built first because the RIFF header in front of it needs its length.
  ByteWriter body;
  body.write(s.form, 4);
  if (s.oddChunkBeforeFmt) {
    body.write("LIST", 4);
    body.u32(3);
    body.write("abc", 3);
    // Chunks start at even offsets, and the pad byte is not counted in the size of 3 above.
    body.u8(0);  // pad byte
  }
  const bool pcm = s.formatTag == 1;
  body.write("fmt ", 4);
  // Only formats other than PCM carry the 2-byte extra size and the extra bytes: four of them give
  // 22.
  body.u32(static_cast<uint32_t>(pcm ? 16 : 18 + s.extra.size()));
  const uint16_t align = static_cast<uint16_t>(s.channels * s.bits / 8);
  body.u16(s.formatTag);
  body.u16(s.channels);
  body.u32(s.rate);
  body.u32(s.rate * align);
  body.u16(align);
  body.u16(s.bits);
  if (!pcm) {
    body.u16(static_cast<uint16_t>(s.extra.size()));
    body.write(s.extra.data(), s.extra.size());
  }
  body.write("data", 4);
  // The override changes only the declared size, not the data written; 0 means no override.
  body.u32(s.dataSizeOverride ? s.dataSizeOverride : static_cast<uint32_t>(s.data.size()));
  body.write(s.data.data(), s.data.size());
  ByteWriter file;
  file.write("RIFF", 4);
  file.u32(static_cast<uint32_t>(body.bytes().size()));
  file.write(body.bytes().data(), body.bytes().size());
  return file.bytes();
}

std::vector<int16_t> Sine(double hz, int rate, int frames, int channels, double amplitude) {
  std::vector<int16_t> out;
  for (int i = 0; i < frames; ++i) {
    // The amplitude must not exceed 32767, or the value no longer fits 16 bits.
    const auto v = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * i / rate)));
    for (int c = 0; c < channels; ++c) out.push_back(v);
  }
  return out;
}

// Encodes interleaved samples as Ogg Vorbis at a variable bitrate; the result is empty if the
// encoder refuses the settings. Samples go in by blocks of up to 1024 frames, and finished packets
// are gathered into pages.
std::vector<uint8_t> OggFile(const std::vector<int16_t>& samples, int channels, int rate) {
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, 0.4f) != 0) return out;
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1234);
  ogg_packet h, hc, hcode;
  vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
  ogg_stream_packetin(&os, &h);
  ogg_stream_packetin(&os, &hc);
  ogg_stream_packetin(&os, &hcode);
  // The header pages are flushed before any audio goes in, since Vorbis audio has to begin on a
  // fresh page.
  ogg_page og;
  auto put = [&out](const ogg_page& p) {
    out.insert(out.end(), p.header, p.header + p.header_len);
    out.insert(out.end(), p.body, p.body + p.body_len);
  };
  while (ogg_stream_flush(&os, &og)) put(og);
  const size_t frames = samples.size() / static_cast<size_t>(channels);
  size_t at = 0;
  bool eos = false;
  while (!eos) {
    // With 22050 frames this gives 21 full blocks, one of 546 and then 0, which ends the stream.
    const size_t n = std::min<size_t>(1024, frames - at);
    if (n == 0) {
      // Writing zero frames tells the encoder that the input is over, so that it marks the last
      // packet as the end.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      // The encoder wants one float array per channel, scaled to -1 to 1.
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buf[c][i] = samples[(at + i) * channels + c] / 32768.0f;
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      at += n;
    }
    // One write may complete no block or several, so all that are ready are drained.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) {
          put(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
    // Packets that did not fill a page are still waiting in the stream and would be lost without a
    // flush.
    if (n == 0) {
      while (ogg_stream_flush(&os, &og)) put(og);
      eos = true;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  // The info structure is cleared last because the encoder state refers to it.
  vorbis_info_clear(&vi);
  return out;
}

std::vector<uint8_t> MidiFile(int note, int ms) {
  // 480 ticks a quarter at the default 120 bpm: 960 ticks a second.
  const uint32_t ticks = static_cast<uint32_t>(ms * 960 / 1000);
  // Each event follows a delta time, here 0: program 0 on the first channel, then note on at
  // velocity 100.
  std::vector<uint8_t> track = {0x00, 0xC0, 0x00, 0x00, 0x90, static_cast<uint8_t>(note), 100};
  // Variable-length delta.
  std::vector<uint8_t> vlq;
  uint32_t v = ticks;
  // Seven bits a byte, highest group first, with the top bit set on all but the last byte. 500 ms
  // is 480 ticks, stored as 0x83 0x60.
  vlq.push_back(static_cast<uint8_t>(v & 0x7F));
  while (v >>= 7) vlq.insert(vlq.begin(), static_cast<uint8_t>(0x80 | (v & 0x7F)));
  track.insert(track.end(), vlq.begin(), vlq.end());
  // Note off, then after a delta of 0 the end-of-track event that each track must have.
  const uint8_t tail[] = {0x80, static_cast<uint8_t>(note), 0, 0x00, 0xFF, 0x2F, 0x00};
  track.insert(track.end(), tail, tail + sizeof tail);
  // Format 0 with one track; 0x01E0 is the 480 ticks a quarter used above.
  std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
  const uint32_t n = static_cast<uint32_t>(track.size());
  // MIDI lengths are big-endian, unlike those in RIFF files.
  f.push_back(static_cast<uint8_t>(n >> 24));
  f.push_back(static_cast<uint8_t>(n >> 16));
  f.push_back(static_cast<uint8_t>(n >> 8));
  f.push_back(static_cast<uint8_t>(n));
  f.insert(f.end(), track.begin(), track.end());
  return f;
}

// Writes uncompressed frames, each filled with the one colour that the callback returns for its
// index. False means that some step failed, and a partial file may then remain.
bool WriteVideoFile(const std::string& path, int w, int h, int fps, int frames, uint32_t (*colour)(int)) {
  AVFormatContext* oc = nullptr;
  if (avformat_alloc_output_context2(&oc, nullptr, "nut", path.c_str()) < 0 || !oc) return false;
  AVStream* st = avformat_new_stream(oc, nullptr);
  st->time_base = AVRational{1, fps};
  st->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
  st->codecpar->codec_id = AV_CODEC_ID_RAWVIDEO;
  st->codecpar->format = AV_PIX_FMT_BGR0;
  st->codecpar->width = w;
  st->codecpar->height = h;
  st->codecpar->codec_tag = avcodec_pix_fmt_to_codec_tag(AV_PIX_FMT_BGR0);
  bool ok = avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(oc, nullptr) >= 0;
  for (int i = 0; ok && i < frames; ++i) {
    AVPacket* pkt = av_packet_alloc();
    ok = av_new_packet(pkt, w * h * 4) == 0;
    if (ok) {
      const uint32_t c = colour(i);
      // The four bytes are copied in memory order, so on a little-endian machine the lowest byte
      // of the colour is blue.
      for (int p = 0; p < w * h; ++p) std::memcpy(pkt->data + 4 * p, &c, 4);
      pkt->stream_index = st->index;
      // Writing the header may change the stream's time base, so the frame index is converted
      // instead of being used as it is.
      pkt->pts = pkt->dts = av_rescale_q(i, AVRational{1, fps}, st->time_base);
      pkt->duration = av_rescale_q(1, AVRational{1, fps}, st->time_base);
      pkt->flags |= AV_PKT_FLAG_KEY;
      ok = av_interleaved_write_frame(oc, pkt) >= 0;
    }
    av_packet_free(&pkt);
  }
  // The trailer may only follow a header that was written successfully.
  if (ok) ok = av_write_trailer(oc) >= 0;
  // Freeing the context does not close the file, so that comes first.
  if (oc->pb) avio_closep(&oc->pb);
  avformat_free_context(oc);
  return ok;
}

}  // namespace hv::test
