#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/mci.h"
#include "platform/media.h"
#include "platform/surface.h"
#include "platform/vorbis.h"
#include "sound/cd_midi.h"
#include "sound/media_groups.h"
#include "sound/ogg_stream.h"
#include "sound/sound_effects.h"
#include "sound/sound_test_env.h"
#include "support/audio_writers.h"

namespace hv {
namespace {

class OggStreams : public test::SoundTest {};

TEST_F(OggStreams, ServicedEveryFramePlaysTheFileThroughAndLoops) {
  const auto pcm = test::Sine(300, 44100, 44100 * 3 + 1234, 1, 9000);
  const auto file = test::OggFile(pcm, 1, 44100);
  dir_.write("music.ogg", file);
  WaveData whole;
  ASSERT_EQ(elSound::DecodeOggWhole(file, whole), 0);
  const size_t frames = whole.data.size() / 2;

  OggStream* stream = nullptr;
  const int32_t slot = elSound::LoadObjectOgg("music.ogg", &stream);
  ASSERT_EQ(slot, 0);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->halfSize, 44100u);
  EXPECT_EQ(stream->nextHalf, 0);
  std::vector<int16_t> played;
  // One frame's worth of audio between service calls, as a game at 60 fps.
  while (played.size() < frames + 44100) {
    elSound::ServiceOggStream(slot, stream, 1);
    const auto left = MixLeft(735);
    played.insert(played.end(), left.begin(), left.end());
  }
  for (size_t i = 0; i < frames; ++i)
    ASSERT_EQ(played[i], static_cast<int16_t>(whole.data[2 * i] | whole.data[2 * i + 1] << 8)) << i;
  // With loop the file starts again right after its end.
  for (size_t i = 0; i < 2000; ++i)
    ASSERT_EQ(played[frames + i], static_cast<int16_t>(whole.data[2 * i] | whole.data[2 * i + 1] << 8)) << i;

  // A stop rewinds: the next service starts from the beginning.
  elSound::StopOggStream(slot, stream);
  EXPECT_EQ(stream->nextHalf, 0);
  elSound::ServiceOggStream(slot, stream, 0);
  const auto again = MixLeft(100);
  for (size_t i = 0; i < 100; ++i)
    ASSERT_EQ(again[i], static_cast<int16_t>(whole.data[2 * i] | whole.data[2 * i + 1] << 8));
  elSound::ReleaseOggStream(stream);
}

TEST_F(OggStreams, WithoutLoopTheEndIsFollowedBySilence) {
  const auto pcm = test::Sine(300, 44100, 30000, 1, 9000);  // shorter than a second
  dir_.write("short.ogg", test::OggFile(pcm, 1, 44100));
  OggStream* stream = nullptr;
  const int32_t slot = elSound::LoadObjectOgg("short.ogg", &stream);
  ASSERT_GE(slot, 0);
  std::vector<int16_t> played;
  for (int f = 0; f < 200; ++f) {
    elSound::ServiceOggStream(slot, stream, 0);
    const auto left = MixLeft(735);
    played.insert(played.end(), left.begin(), left.end());
  }
  int tone = 0, late = 0;
  for (size_t i = 0; i < 29000; ++i) tone = std::max(tone, std::abs(played[i]));
  for (size_t i = 30100; i < played.size(); ++i) late = std::max(late, std::abs(played[i]));
  EXPECT_GT(tone, 5000);
  EXPECT_EQ(late, 0);
  elSound::ReleaseOggStream(stream);
}

TEST_F(OggStreams, HalfEndsOnAWholeFrameAndAnEmptyFileEndsTheFill) {
  for (int channels : {1, 2}) {
    const std::string name = "odd" + std::to_string(channels) + ".ogg";
    dir_.write(name, test::OggFile(test::Sine(200, 11025, 5000, channels, 5000), channels, 11025));
    OggStream* stream = nullptr;
    const int32_t slot = elSound::LoadObjectOgg(name, &stream);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(stream->halfSize % (2u * channels), 0u) << channels;
    EXPECT_EQ(stream->halfSize, channels == 1 ? 11024u : 22048u);
    elSound::ReleaseOggStream(stream);
    elSound::ReleaseSound(slot);
  }
  // A stream that gives nothing even after going back to its start.
  const auto empty = test::OggFile({}, 1, 22050);
  dir_.write("empty.ogg", empty);
  OggStream* stream = nullptr;
  const int32_t slot = elSound::LoadObjectOgg("empty.ogg", &stream);
  ASSERT_GE(slot, 0);
  std::vector<uint8_t> out(4000, 0xAA);
  EXPECT_EQ(elSound::FillOggBuffer(4000, stream, out.data(), 1), 0u);
  EXPECT_EQ(out[0], 0);
  elSound::ReleaseOggStream(stream);
  // A missing file: -1, and the stream stays for the scene to free.
  OggStream* missing = nullptr;
  EXPECT_EQ(elSound::LoadObjectOgg("nothing.ogg", &missing), -1);
  EXPECT_NE(missing, nullptr);
  elSound::ReleaseOggStream(missing);
  EXPECT_TRUE(messages_.texts().empty());
}

std::vector<std::string> g_sent;
void Record(const char* c) { g_sent.emplace_back(c); }

class Midi : public test::SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    g_sent.clear();
    elSound::SetMciLogForTests(Record);
    elSound::ResetMidi();
    elSound::ResetCdAudio();
    platform::SetCdDeviceForTests("-");
  }
  void TearDown() override {
    elSound::StopMidi();
    platform::ShutdownMci();
    elSound::SetMciLogForTests(nullptr);
    platform::SetCdDeviceForTests("");
    SoundTest::TearDown();
  }
};

TEST_F(Midi, PlaysThroughTheSynthesizerAndLoopsOnItsEnd) {
  dir_.write("music3.mid", test::MidiFile(60, 300));
  elSound::PlayMidi("music3.mid", true);
  ASSERT_EQ(g_midi.open, 1);
  ASSERT_GE(g_sent.size(), 3u);
  EXPECT_EQ(g_sent[0], "open \"" + dir_.path() + "music3.mid\" type sequencer alias midi");
  EXPECT_EQ(g_sent[1], "seek midi to start");
  EXPECT_EQ(g_sent[2], "play midi notify");
  int peak = 0;
  for (int16_t s : MixLeft(8820)) peak = std::max(peak, std::abs(s));
  EXPECT_GT(peak, 300);
  // After the note the sequence ends and reports itself stopped.
  for (int i = 0; i < 10; ++i) MixLeft(44100);
  char reply[32];
  ASSERT_EQ(platform::MciSendString("status midi mode", reply, sizeof reply), 0u);
  EXPECT_STREQ(reply, "stopped");
  elSound::OnMidiNotify();  // loop: starts again
  ASSERT_EQ(platform::MciSendString("status midi mode", reply, sizeof reply), 0u);
  EXPECT_STREQ(reply, "playing");
  peak = 0;
  for (int16_t s : MixLeft(8820)) peak = std::max(peak, std::abs(s));
  EXPECT_GT(peak, 300);
}

TEST_F(Midi, OnceIsClosedAtItsEndAndAMissingFileStaysClosed) {
  dir_.write("music1.mid", test::MidiFile(64, 100));
  dir_.write("music2.mid", test::MidiFile(67, 100));
  elSound::PlayMidi("music1.mid", false);
  elSound::PlayMidi("music2.mid", false);  // closes the first
  const std::vector<std::string> tail(g_sent.end() - 5, g_sent.end());
  EXPECT_EQ(tail[0], "stop midi");
  EXPECT_EQ(tail[1], "close midi");
  elSound::OnMidiNotify();
  EXPECT_EQ(g_midi.open, 0);
  g_sent.clear();
  elSound::OnMidiNotify();
  EXPECT_TRUE(g_sent.empty());
  elSound::PlayMidi("music9.mid", true);
  EXPECT_EQ(g_midi.open, 0);
}

TEST_F(Midi, CdWithoutADiscDoesNothing) {
  EXPECT_FALSE(elSound::CdReady());
  ASSERT_EQ(g_sent.size(), 1u);  // "ready" is not asked once "media present" is false
  EXPECT_EQ(g_sent[0], "status cdaudio media present");
  // Track numbers outside the table do nothing.
  g_sent.clear();
  g_cd.trackCount = 3;
  EXPECT_EQ(elSound::PlayCdTrack(0), 1);
  EXPECT_EQ(elSound::PlayCdTrack(4), 1);
  EXPECT_TRUE(g_sent.empty());
  EXPECT_EQ(elSound::PlayCdTrack(3), 1);
  ASSERT_EQ(g_sent.size(), 2u);
  EXPECT_EQ(g_sent[1], "play cdaudio from 00:00:00 notify");
  EXPECT_EQ(g_cd.currentTrack, 3);
  g_cd.tracks[3].startMinute = 4;
  g_cd.tracks[3].startSecond = 5;
  g_cd.tracks[4].startMinute = 7;
  g_cd.trackCount = 4;
  g_sent.clear();
  elSound::PlayCdTrack(3);
  EXPECT_EQ(g_sent.back(), "play cdaudio from 04:05:00 to 07:00:00 notify");
  EXPECT_EQ(g_sent[0], "stop cdaudio");  // it was open
}

class MediaGroups_ : public test::SoundTest {
 protected:
  void TearDown() override {
    elSound::ReleaseAllMediaGroups();
    SoundTest::TearDown();
  }
  // Mixes until the group's events have been drained once the end came.
  static void MixFor(int frames) {
    for (int done = 0; done < frames; done += 441) {
      MixLeft(441);
      elSound::PollAudioEvents();
    }
  }
  // Waits (up to 5 s) until the group's decoder has caught up with its position.
  static void WaitBuffered(int32_t g) {
    for (int i = 0; i < 1000 && !platform::MediaBuffered(MediaGroups[g].graphs[0]); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(platform::MediaBuffered(MediaGroups[g].graphs[0]));
  }
  // Renders in small steps so the decoder thread keeps up.
  static std::vector<int16_t> Render(int frames) {
    std::vector<int16_t> all;
    for (int done = 0; done < frames; done += 441) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const auto l = MixLeft(441);
      all.insert(all.end(), l.begin(), l.end());
    }
    return all;
  }
};

TEST_F(MediaGroups_, AudioFilePlaysOnceLoopsSeeksAndEnds) {
  test::WavSpec s;
  s.rate = 44100;
  s.data = test::Pcm16(std::vector<int16_t>(44100 / 2, 6000));  // half a second
  dir_.write("tune.wav", test::WavFile(s));
  const int16_t g = elSound::OpenAudio("tune.wav");
  ASSERT_EQ(g, 0);
  EXPECT_EQ(elSound::OpenAudio("missing.wav"), kNoMediaGroup);
  EXPECT_EQ(elSound::OpenAudio("tune.wav"), 1);  // the lowest free group
  elSound::ReleaseAudio(1);
  g_running.mediaVolumeFactor = 1.0f;
  elSound::SetAudioVolume(10000, g);
  WaitBuffered(g);
  elSound::PlayAudioOnce(g);
  const auto first = Render(44100 / 4);
  EXPECT_NEAR(first[5000], 6000, 2);
  const int32_t progress = elSound::GetAudioProgress(g);
  EXPECT_GT(progress, 4000);
  EXPECT_LT(progress, 6000);
  // Playing a playing file changes nothing.
  elSound::PlayAudioLoop(g);
  EXPECT_EQ(MediaGroups[g].loop[0], 0);
  for (int i = 0; i < 100 && MediaGroups[g].playing[0]; ++i) {
    Render(4410);
    elSound::PollAudioEvents();
  }
  EXPECT_EQ(MediaGroups[g].playing[0], 0);  // ended: stopped and rewound
  EXPECT_EQ(elSound::GetAudioProgress(g), 0);

  elSound::PlayAudioLoop(g);
  for (int i = 0; i < 40; ++i) {
    Render(4410);
    elSound::PollAudioEvents();
  }
  EXPECT_EQ(MediaGroups[g].playing[0], 1);  // looped past its end
  elSound::SeekAudio(20000, g);  // limited to the end
  EXPECT_EQ(platform::MediaPosition(MediaGroups[g].graphs[0]), MediaGroups[g].duration);
  elSound::SeekAudio(5000, g);
  EXPECT_EQ(elSound::GetAudioProgress(g), 5000);
  elSound::SetAudioRate(g, 0);  // the smallest rate
  elSound::StopAudio(g);
  EXPECT_EQ(MediaGroups[g].playing[0], 0);
  // Out-of-table indices are ignored.
  elSound::PlayAudioOnce(128);
  elSound::PlayAudioOnce(-1);
  EXPECT_EQ(elSound::GetAudioProgress(200), 0);
}

uint32_t Shade(int i) { return 0x00102030u + static_cast<uint32_t>(i) * 0x00010101u; }

TEST_F(MediaGroups_, VideoFramesFollowTheClockAndTheFocusPauseDoesNotDrift) {
  ASSERT_TRUE(test::WriteVideoFile(dir_.file("clip.nut"), 8, 6, 10, 5, Shade));
  const int16_t g = elSound::OpenAudio("clip.nut");
  ASSERT_EQ(g, 0);
  platform::MediaPlayer* p = MediaGroups[g].graphs[0];
  ASSERT_TRUE(platform::MediaHasVideo(p));
  WaitBuffered(g);
  elSound::PlayAudioOnce(g);
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  Render(44100 / 10 * 2 + 441);  // a little past 0.2 s: frame 2
  elSound::ToggleAudioPause(g);    // the clock stands while the decoder catches up
  // The clock stands still until the decoder has reached the start, so on a
  // busy machine it may be behind the mixed time: the frame due is the one
  // of the clock.
  const int64_t position = platform::MediaPosition(p);
  EXPECT_LE(position, 2100000);
  const int due = static_cast<int>(std::min<int64_t>(position / 1000000, 4));
  for (int i = 0; i < 400; ++i) {
    if (platform::MediaVideoFrame(p, pixels, w, h) && (pixels[0] & 0xFFFFFF) == (Shade(due) & 0xFFFFFF)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(platform::MediaVideoFrame(p, pixels, w, h));
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 6);
  EXPECT_EQ(pixels[0] & 0xFFFFFF, Shade(due) & 0xFFFFFF);
  // Over a presented frame the picture sits at the top-left corner, in the
  // frame's format, and the rest of the frame is left alone.
  EXPECT_TRUE(platform::MediaOverlayWanted());
  platform::Surface frame32(12, 10, platform::PixelFormat::XRGB8888), frame16(4, 4, platform::PixelFormat::RGB565);
  platform::DrawMediaOverlay(frame32);
  platform::DrawMediaOverlay(frame16);
  EXPECT_EQ(frame32.row<uint32_t>(5)[7], Shade(due) & 0xFFFFFF);
  EXPECT_EQ(frame32.row<uint32_t>(6)[7], 0u);
  EXPECT_EQ(frame32.row<uint32_t>(0)[8], 0u);
  const uint32_t c = Shade(due);
  EXPECT_EQ(frame16.row<uint16_t>(3)[3], ((c >> 19) & 0x1F) << 11 | ((c >> 10) & 0x3F) << 5 | ((c >> 3) & 0x1F));
  elSound::ToggleAudioPause(g);

  // Losing the focus twice pauses once; coming back resumes.
  elSound::SetAudioFocusPause(g, true);
  elSound::SetAudioFocusPause(g, true);
  EXPECT_EQ(MediaGroups[g].paused[0], 1);
  elSound::SetAudioFocusPause(g, false);
  EXPECT_EQ(MediaGroups[g].paused[0], 0);
  for (int i = 0; i < 100 && MediaGroups[g].playing[0]; ++i) {
    Render(4410);
    elSound::PollAudioEvents();
  }
  EXPECT_EQ(MediaGroups[g].playing[0], 0);
}

}  // namespace
}  // namespace hv
