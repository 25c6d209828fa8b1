// Media files through FFmpeg: one player per opened file, decoding on a
// worker thread of its own while it runs.  Audio is resampled to the mix
// and played through a mixer source; video frames are scaled to XRGB8888
// and the one due at the play clock is kept for the picture.  The clock is
// the mix itself: it moves while the player runs, at its rate.  A play that
// reaches the end posts a MediaNotify message (kMediaNotifyGroupEvents) and
// queues a completion event.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hv::platform {

struct MediaPlayer;  // opaque

inline constexpr int32_t kMediaEventComplete = 1;
inline constexpr int32_t kMediaEventUserAbort = 2;

// Opens path (UTF-8); null when it holds no stream FFmpeg can decode.
MediaPlayer* OpenMedia(const std::string& path);
void CloseMedia(MediaPlayer* player);

bool MediaHasAudio(const MediaPlayer* player);
bool MediaHasVideo(const MediaPlayer* player);

void MediaRun(MediaPlayer* player);
void MediaPause(MediaPlayer* player);
void MediaStop(MediaPlayer* player);
bool MediaRunning(const MediaPlayer* player);

// Positions in 100-nanosecond units: 0 .. duration.
int64_t MediaDuration(const MediaPlayer* player);
int64_t MediaPosition(const MediaPlayer* player);
void MediaSetPosition(MediaPlayer* player, int64_t position);

// Volume in hundredths of a decibel (-10000..0), balance -10000 (left only)
// .. 10000 (right only), rate 1.0 = normal speed (> 0).
void MediaSetVolume(MediaPlayer* player, int32_t volume);
void MediaSetBalance(MediaPlayer* player, int32_t balance);
void MediaSetRate(MediaPlayer* player, double rate);

// Whether the decoder has caught up with the position: no seek waits and
// samples (or frames) from the position are ready, or the file has ended.
bool MediaBuffered(MediaPlayer* player);

// Takes the next waiting event; false when none waits.
bool MediaTakeEvent(MediaPlayer* player, int32_t& code);

// The video frame due now, XRGB8888; false when there is none yet.
bool MediaVideoFrame(MediaPlayer* player, std::vector<uint32_t>& pixels, int& width, int& height);

// The picture of the video files over a presented frame: each player that
// has shown a frame draws it at the frame's top-left corner, converted to
// the frame's format and clipped to it.  MediaOverlayWanted says whether
// any player has a picture to draw.
class Surface;
bool MediaOverlayWanted();
void DrawMediaOverlay(Surface& frame);

}  // namespace hv::platform
