/*
 * Decodes media files on one worker thread per player and plays them through a single mixer
 * source. OpenMedia builds the decoders and starts the worker, which fills the audio and video
 * queues; the mixer empties them and advances the play clock by the frames it mixes. A seek is
 * only requested by the caller and carried out by the worker, with seekPending holding the mixer
 * still in between. Where locks nest, g_playersMutex is taken before a player's own mutex, and
 * CloseMedia must unlist a player before freeing it.
 */
#include "platform/media.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/audio.h"
#include "platform/surface.h"
#include "platform/window_events.h"

namespace hv::platform {

namespace {
constexpr int64_t kUnitsPerSecond = 10000000;  // 100-nanosecond units
constexpr size_t kAudioQueueFrames = kMixRate;  // one second ahead at most
constexpr size_t kVideoQueueFrames = 8;
const double kMonoToStereo[2] = {1.0, 1.0};

struct VideoFrame {
  int64_t pts = 0;  // 100-ns units
  std::vector<uint32_t> pixels;
};
}  // namespace

// The fields above the mutex are set by OpenMedia before the worker starts and then stay fixed, so
// they are read without a lock. The exception is sws, which only the worker replaces while it
// runs.
struct MediaPlayer {
  AVFormatContext* format = nullptr;
  AVCodecContext* audioCodec = nullptr;
  AVCodecContext* videoCodec = nullptr;
  int audioStream = -1, videoStream = -1;
  SwrContext* swr = nullptr;
  SwsContext* sws = nullptr;
  int width = 0, height = 0;
  int64_t duration = 0;

  std::thread worker;
  std::mutex mutex;  // guards everything below
  std::condition_variable wake;
  bool quit = false;
  bool running = false;
  bool eof = false;
  bool ended = false;
  bool seekPending = false;
  int64_t seekTarget = 0;
  int64_t dropBefore = 0;       // decoded data before this time is skipped (after a seek)
  // Advances by rate per output frame, so a value of kMixRate stands for 10000000 units, one
  // second of the file.
  double clock = 0;             // play position in output frames at kMixRate
  double readPos = 0;           // fractional read position in the audio queue
  std::deque<int16_t> audio;    // stereo frames, interleaved
  std::deque<VideoFrame> video;
  VideoFrame shown;
  bool haveShown = false;
  std::deque<int32_t> events;
  int32_t gainLeft = 65536, gainRight = 65536;
  int32_t volume = 0, balance = 0;
  double rate = 1.0;
};

namespace {

// The caller holds the player's mutex, since the mixer and seeks change the clock.
int64_t ClockUnits(const MediaPlayer& p) {
  return static_cast<int64_t>(p.clock * static_cast<double>(kUnitsPerSecond) / kMixRate);
}

// Rescales a stream timestamp to 100-ns units: 90000 in a 1/90000 time base gives 10000000. A
// frame without a timestamp counts as time 0.
int64_t ToUnits(int64_t ts, AVRational base) {
  if (ts == AV_NOPTS_VALUE) return 0;
  return av_rescale_q(ts, base, AVRational{1, static_cast<int>(kUnitsPerSecond)});
}

// Balance only attenuates the side it moves away from. Volume -600 with balance 1000 gives -1600
// on the left and -600 on the right. Gains are 16.16 fixed point, 65536 being unchanged level, and
// kVolumeMin or below is full silence.
void UpdateGains(MediaPlayer& p) {
  auto gain = [](int32_t db) {
    return db <= kVolumeMin ? 0 : static_cast<int32_t>(std::lround(VolumeGain(db) * 65536.0));
  };
  p.gainLeft = gain(p.volume - std::max(p.balance, 0));
  p.gainRight = gain(p.volume - std::max(-p.balance, 0));
}

// The mixer source of every player: moves the clocks of running players,
// plays their audio and finds their ends.
std::mutex g_playersMutex;
// Every open player, running or not. The pointers are not owned here: they are valid because
// CloseMedia removes them under g_playersMutex before it frees the player.
std::vector<MediaPlayer*> g_players;
// Stays false when adding the source fails, so the next OpenMedia tries again.
bool g_sourceAdded = false;

void MixPlayer(MediaPlayer& p, int32_t* out, int frames) {
  std::lock_guard<std::mutex> lock(p.mutex);
  // While a seek waits for the decoder the clock stands at its target.
  if (!p.running || p.ended || p.seekPending) return;
  // Takes the queue frame at the whole part of readPos, without interpolation: at rate 1.5 it
  // reads frames 0, 1, 3, 4. The clock moves even when no sample is there, which is what drives
  // files with video only.
  for (int f = 0; f < frames; ++f) {
    const size_t have = p.audio.size() / 2;
    const size_t i = static_cast<size_t>(p.readPos);
    if (i < have) {
      const int32_t l = p.audio[2 * i], r = p.audio[2 * i + 1];
      out[2 * f] += static_cast<int32_t>((static_cast<int64_t>(l) * p.gainLeft) >> 16);
      out[2 * f + 1] += static_cast<int32_t>((static_cast<int64_t>(r) * p.gainRight) >> 16);
    }
    p.readPos += p.rate;
    p.clock += p.rate;
  }
  // Drops the whole frames already read and keeps the fraction for the next call: readPos 480.5
  // with 480 queued frames erases 480 and leaves 0.5.
  const size_t used = std::min(static_cast<size_t>(p.readPos), p.audio.size() / 2);
  p.audio.erase(p.audio.begin(), p.audio.begin() + static_cast<ptrdiff_t>(2 * used));
  p.readPos -= static_cast<double>(used);
  if (p.audio.empty() && !p.eof) p.readPos = 0;  // an underrun does not run ahead of the data
  const int64_t now = ClockUnits(p);
  // When several frames are due, only the latest stays: with frames at 0, 400000 and 800000 and
  // the clock at 900000, the last one is shown.
  while (!p.video.empty() && p.video.front().pts <= now) {
    p.shown = std::move(p.video.front());
    p.haveShown = true;
    p.video.pop_front();
  }
  const bool audioDone = p.audioStream < 0 || p.audio.empty();
  const bool videoDone = p.videoStream < 0 || p.video.empty();
  // The end needs all three: nothing more to decode and both queues played out. Setting ended and
  // clearing running makes later mixes return early, so the completion is queued and posted once
  // per play.
  if (p.eof && audioDone && videoDone) {
    p.ended = true;
    p.running = false;
    p.events.push_back(kMediaEventComplete);
    PostMediaNotify(kMediaNotifyGroupEvents, 0, 0);
  }
  // Consumed data may have made room in the queues, so the worker checks its wait condition again.
  p.wake.notify_all();
}

void MixAll(void*, int32_t* out, int frames) {
  std::lock_guard<std::mutex> lock(g_playersMutex);
  for (MediaPlayer* p : g_players) MixPlayer(*p, out, frames);
}

// Resamples one decoded frame to stereo at kMixRate and queues it. swr_get_out_samples gives an
// upper bound, so got may be smaller than the buffer. The conversion runs without the lock so the
// mixer is not held up by it.
void DrainAudio(MediaPlayer& p, AVFrame* frame) {
  const int64_t start = ToUnits(frame->best_effort_timestamp, p.format->streams[p.audioStream]->time_base);
  const int outMax = swr_get_out_samples(p.swr, frame->nb_samples);
  if (outMax <= 0) return;
  std::vector<int16_t> buf(static_cast<size_t>(outMax) * 2);
  uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(buf.data())};
  const int got = swr_convert(p.swr, outPlanes, outMax, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
  if (got <= 0) return;
  int skip = 0;
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    // After a seek, cuts the part before the target. A frame starting at 0 with dropBefore 5000000
    // loses kMixRate / 2 output frames, or all of it when it is shorter.
    if (start < p.dropBefore)
      skip = static_cast<int>(std::min<int64_t>(got, (p.dropBefore - start) * kMixRate / kUnitsPerSecond));
    p.audio.insert(p.audio.end(), buf.begin() + 2 * skip, buf.begin() + 2 * got);
  }
}

void DrainVideo(MediaPlayer& p, AVFrame* frame) {
  VideoFrame v;
  v.pts = ToUnits(frame->best_effort_timestamp, p.format->streams[p.videoStream]->time_base);
  v.pixels.resize(static_cast<size_t>(p.width) * p.height);
  uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(v.pixels.data())};
  int stride[1] = {p.width * 4};
  // Reuses the scaler unless the decoded frame's size or format has changed. The output keeps the
  // player's width and height, which the pixel buffer and the drawing code rely on.
  p.sws = sws_getCachedContext(p.sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), p.width,
                               p.height, AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!p.sws) return;
  sws_scale(p.sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
  std::lock_guard<std::mutex> lock(p.mutex);
  if (v.pts < p.dropBefore) {
    // Before the seek target: only the latest such frame is kept to show.
    p.shown = std::move(v);
    p.haveShown = true;
    return;
  }
  p.video.push_back(std::move(v));
}

// One packet can yield several frames or none, so this reads until the decoder wants more input,
// is drained or fails.
void ReceiveFrames(MediaPlayer& p, AVCodecContext* codec, AVFrame* frame, bool audio) {
  while (avcodec_receive_frame(codec, frame) == 0) {
    if (audio) {
      DrainAudio(p, frame);
    } else {
      DrainVideo(p, frame);
    }
    av_frame_unref(frame);
  }
}

// The worker loop: wait for room, a seek or quit, then read and decode one packet. FFmpeg calls
// are made without the mutex, because after OpenMedia only this thread uses the contexts until it
// is joined.
void Work(MediaPlayer* pp) {
  MediaPlayer& p = *pp;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(p.mutex);
      // Quit and seek come before the eof test, so a finished file can still be closed or rewound.
      // The queue limits are checked before reading, so one packet may carry a queue past them.
      p.wake.wait(lock, [&p] {
        if (p.quit || p.seekPending) return true;
        if (p.eof) return false;
        return p.audio.size() / 2 < kAudioQueueFrames && p.video.size() < kVideoQueueFrames;
      });
      if (p.quit) break;
      if (p.seekPending) {
        const int64_t target = p.seekTarget;
        p.seekPending = false;
        // MediaSetPosition has already emptied the queues, but a packet being decoded at that
        // moment may have added old data since; it goes here.
        p.audio.clear();
        p.video.clear();
        p.readPos = 0;
        p.clock = static_cast<double>(target) * kMixRate / kUnitsPerSecond;
        p.dropBefore = target;
        p.eof = false;
        p.ended = false;
        lock.unlock();
        // Goes to a point at or before the target from which decoding can start; dropBefore then
        // discards what lies between. A new seek arriving meanwhile sets seekPending again and is
        // handled on the next round.
        av_seek_frame(p.format, -1, av_rescale(target, AV_TIME_BASE, kUnitsPerSecond), AVSEEK_FLAG_BACKWARD);
        // Flushing drops frames from the old position and also lets a decoder that was drained at
        // the end accept packets again.
        if (p.audioCodec) avcodec_flush_buffers(p.audioCodec);
        if (p.videoCodec) avcodec_flush_buffers(p.videoCodec);
        continue;
      }
    }
    const int r = av_read_frame(p.format, packet);
    // Any failed read counts as the end, a read error included.
    if (r < 0) {
      // The end: the decoders give up what they still hold.
      if (p.audioCodec) {
        avcodec_send_packet(p.audioCodec, nullptr);
        ReceiveFrames(p, p.audioCodec, frame, true);
      }
      if (p.videoCodec) {
        avcodec_send_packet(p.videoCodec, nullptr);
        ReceiveFrames(p, p.videoCodec, frame, false);
      }
      std::lock_guard<std::mutex> lock(p.mutex);
      p.eof = true;
      continue;
    }
    if (packet->stream_index == p.audioStream && p.audioCodec) {
      if (avcodec_send_packet(p.audioCodec, packet) == 0) ReceiveFrames(p, p.audioCodec, frame, true);
    } else if (packet->stream_index == p.videoStream && p.videoCodec) {
      if (avcodec_send_packet(p.videoCodec, packet) == 0) ReceiveFrames(p, p.videoCodec, frame, false);
    }
    av_packet_unref(packet);
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
}

// Returns an opened decoder the caller must free, or null with nothing left allocated.
AVCodecContext* OpenDecoder(AVFormatContext* f, int stream) {
  const AVCodec* codec = avcodec_find_decoder(f->streams[stream]->codecpar->codec_id);
  if (!codec) return nullptr;
  AVCodecContext* c = avcodec_alloc_context3(codec);
  if (!c) return nullptr;
  if (avcodec_parameters_to_context(c, f->streams[stream]->codecpar) < 0 || avcodec_open2(c, codec, nullptr) < 0) {
    avcodec_free_context(&c);
    return nullptr;
  }
  return c;
}

// Also takes a half-built player from a failed OpenMedia. The worker must not be running.
void FreePlayer(MediaPlayer* p) {
  if (p->swr) swr_free(&p->swr);
  if (p->sws) sws_freeContext(p->sws);
  if (p->audioCodec) avcodec_free_context(&p->audioCodec);
  if (p->videoCodec) avcodec_free_context(&p->videoCodec);
  if (p->format) avformat_close_input(&p->format);
  delete p;
}

}  // namespace

MediaPlayer* OpenMedia(const std::string& path) {
  av_log_set_level(AV_LOG_QUIET);
  auto* p = new MediaPlayer;
  if (avformat_open_input(&p->format, path.c_str(), nullptr, nullptr) != 0) {
    // FFmpeg frees the context itself when opening fails, so FreePlayer must not close it again.
    p->format = nullptr;
    FreePlayer(p);
    return nullptr;
  }
  if (avformat_find_stream_info(p->format, nullptr) < 0) {
    FreePlayer(p);
    return nullptr;
  }
  const int a = av_find_best_stream(p->format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  const int v = av_find_best_stream(p->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (a >= 0 && (p->audioCodec = OpenDecoder(p->format, a))) {
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&p->swr, &stereo, AV_SAMPLE_FMT_S16, kMixRate, &p->audioCodec->ch_layout,
                            p->audioCodec->sample_fmt, p->audioCodec->sample_rate, 0, nullptr) == 0 &&
        // A mono file sounds at its own level on both sides.
        (p->audioCodec->ch_layout.nb_channels != 1 || swr_set_matrix(p->swr, kMonoToStereo, 1) >= 0) &&
        swr_init(p->swr) == 0) {
      p->audioStream = a;
    } else {
      // A stream that cannot be set up is dropped, not fatal: the file still opens if the other
      // one works.
      avcodec_free_context(&p->audioCodec);
    }
  }
  if (v >= 0 && (p->videoCodec = OpenDecoder(p->format, v))) {
    p->videoStream = v;
    p->width = p->videoCodec->width;
    p->height = p->videoCodec->height;
    // The size limit keeps one 32-bit picture at 256 MiB or less.
    if (p->width <= 0 || p->height <= 0 || p->width > 8192 || p->height > 8192) {
      avcodec_free_context(&p->videoCodec);
      p->videoStream = -1;
    }
  }
  if (p->audioStream < 0 && p->videoStream < 0) {
    FreePlayer(p);
    return nullptr;
  }
  // An unknown duration becomes 0, which also makes MediaSetPosition clamp every target to 0.
  p->duration = p->format->duration > 0 ? av_rescale(p->format->duration, kUnitsPerSecond, AV_TIME_BASE) : 0;
  {
    AudioLock audioLock;
    std::lock_guard<std::mutex> lock(g_playersMutex);
    if (!g_sourceAdded) g_sourceAdded = AddAudioSource(MixAll, nullptr);
    g_players.push_back(p);
  }
  // Started last, when all the fields it reads are set. It decodes ahead at once, while the clock
  // waits for MediaRun.
  p->worker = std::thread(Work, p);
  return p;
}

void CloseMedia(MediaPlayer* p) {
  if (!p) return;
  {
    AudioLock audioLock;
    std::lock_guard<std::mutex> lock(g_playersMutex);
    // Once this lock is released neither the mixer nor the overlay can reach the player, since
    // both walk the list under it.
    g_players.erase(std::remove(g_players.begin(), g_players.end(), p), g_players.end());
  }
  {
    std::lock_guard<std::mutex> lock(p->mutex);
    // Set under the mutex so the worker cannot miss it between testing its condition and going to
    // sleep.
    p->quit = true;
  }
  p->wake.notify_all();
  if (p->worker.joinable()) p->worker.join();
  FreePlayer(p);
}

bool MediaHasAudio(const MediaPlayer* p) { return p && p->audioStream >= 0; }
bool MediaHasVideo(const MediaPlayer* p) { return p && p->videoStream >= 0; }

// Does not rewind: a player run again at its end without a seek completes again at the next mix.
void MediaRun(MediaPlayer* p) {
  if (!p) return;
  std::lock_guard<std::mutex> lock(p->mutex);
  p->running = true;
  p->ended = false;
}

void MediaPause(MediaPlayer* p) {
  if (!p) return;
  std::lock_guard<std::mutex> lock(p->mutex);
  p->running = false;
}

void MediaStop(MediaPlayer* p) { MediaPause(p); }

bool MediaRunning(const MediaPlayer* p) {
  if (!p) return false;
  std::lock_guard<std::mutex> lock(const_cast<MediaPlayer*>(p)->mutex);
  return p->running;
}

int64_t MediaDuration(const MediaPlayer* p) { return p ? p->duration : 0; }

int64_t MediaPosition(const MediaPlayer* p) {
  if (!p) return 0;
  std::lock_guard<std::mutex> lock(const_cast<MediaPlayer*>(p)->mutex);
  if (p->seekPending) return p->seekTarget;
  // The clock can run past the end, so it is capped, but only when the duration is known.
  return std::min(ClockUnits(*p), p->duration > 0 ? p->duration : ClockUnits(*p));
}

// Takes effect for callers at once, as position and clock show the target immediately. The running
// state is kept, so a playing file goes on from there once the worker has taken up the seek.
void MediaSetPosition(MediaPlayer* p, int64_t position) {
  if (!p) return;
  {
    std::lock_guard<std::mutex> lock(p->mutex);
    p->seekTarget = std::clamp<int64_t>(position, 0, std::max<int64_t>(p->duration, 0));
    p->seekPending = true;
    p->audio.clear();
    p->video.clear();
    p->readPos = 0;
    p->clock = static_cast<double>(p->seekTarget) * kMixRate / kUnitsPerSecond;
    p->ended = false;
  }
  p->wake.notify_all();
}

void MediaSetVolume(MediaPlayer* p, int32_t volume) {
  if (!p) return;
  std::lock_guard<std::mutex> lock(p->mutex);
  p->volume = std::clamp(volume, kVolumeMin, kVolumeMax);
  UpdateGains(*p);
}

void MediaSetBalance(MediaPlayer* p, int32_t balance) {
  if (!p) return;
  std::lock_guard<std::mutex> lock(p->mutex);
  p->balance = std::clamp(balance, kPanLeft, kPanRight);
  UpdateGains(*p);
}

void MediaSetRate(MediaPlayer* p, double rate) {
  // Written as !(rate > 0) so that NaN is refused too.
  if (!p || !(rate > 0)) return;
  std::lock_guard<std::mutex> lock(p->mutex);
  p->rate = std::min(rate, 16.0);
}

bool MediaBuffered(MediaPlayer* p) {
  if (!p) return false;
  std::lock_guard<std::mutex> lock(p->mutex);
  if (p->seekPending) return false;
  // Audio decides when the file has it; a file with video only is ready with a queued or shown
  // frame.
  return p->eof || (p->audioStream >= 0 ? !p->audio.empty() : !p->video.empty() || p->haveShown);
}

bool MediaTakeEvent(MediaPlayer* p, int32_t& code) {
  if (!p) return false;
  std::lock_guard<std::mutex> lock(p->mutex);
  if (p->events.empty()) return false;
  code = p->events.front();
  p->events.pop_front();
  return true;
}

namespace {
// Moves the due frames into the one shown (the player's lock held).
void PromoteDueFrames(MediaPlayer& p) {
  const int64_t now = ClockUnits(p);
  while (!p.video.empty() && p.video.front().pts <= now) {
    p.shown = std::move(p.video.front());
    p.haveShown = true;
    p.video.pop_front();
  }
  // Taking frames out may have made room for the worker to decode more.
  p.wake.notify_all();
}
}  // namespace

bool MediaOverlayWanted() {
  std::lock_guard<std::mutex> lock(g_playersMutex);
  for (MediaPlayer* p : g_players) {
    std::lock_guard<std::mutex> pl(p->mutex);
    // Tests for a due frame without taking it; DrawMediaOverlay does the promotion.
    if (p->videoStream >= 0 && (p->haveShown || (!p->video.empty() && p->video.front().pts <= ClockUnits(*p))))
      return true;
  }
  return false;
}

void DrawMediaOverlay(Surface& frame) {
  std::lock_guard<std::mutex> lock(g_playersMutex);
  // Players draw in the order they were opened, so a later one covers an earlier one.
  for (MediaPlayer* p : g_players) {
    std::lock_guard<std::mutex> pl(p->mutex);
    if (p->videoStream < 0) continue;
    PromoteDueFrames(*p);
    if (!p->haveShown) continue;
    const int w = std::min(p->width, frame.width()), h = std::min(p->height, frame.height());
    for (int y = 0; y < h; ++y) {
      const uint32_t* src = p->shown.pixels.data() + static_cast<size_t>(y) * p->width;
      if (frame.format() == PixelFormat::XRGB8888) {
        uint32_t* dst = frame.row<uint32_t>(y);
        // The scaler's fourth byte carries no picture data, so it is cleared.
        for (int x = 0; x < w; ++x) dst[x] = src[x] & 0xFFFFFFu;
      } else {
        const bool rgb555 = frame.format() == PixelFormat::RGB555;
        uint16_t* dst = frame.row<uint16_t>(y);
        for (int x = 0; x < w; ++x) {
          const uint32_t c = src[x];
          const uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
          // Keeps the top bits of each channel: 0xFF8040 becomes 0x7E08 in RGB555 and 0xFC08 in
          // RGB565, where green has six bits.
          dst[x] = static_cast<uint16_t>(rgb555 ? ((r >> 3) << 10 | (g >> 3) << 5 | b >> 3)
                                                : ((r >> 3) << 11 | (g >> 2) << 5 | b >> 3));
        }
      }
    }
  }
}

bool MediaVideoFrame(MediaPlayer* p, std::vector<uint32_t>& pixels, int& width, int& height) {
  if (!p || p->videoStream < 0) return false;
  std::lock_guard<std::mutex> lock(p->mutex);
  // Frames decoded late are still shown once they are due.
  PromoteDueFrames(*p);
  if (!p->haveShown) return false;
  pixels = p->shown.pixels;
  width = p->width;
  height = p->height;
  return true;
}

}  // namespace hv::platform
