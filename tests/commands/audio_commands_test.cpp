/*
 * Runs the sound, music, MIDI and CD commands by number with no audio device and checks what they
 * do to buffers, slots and variables. The fixture loads one object and one short sound, and uses a
 * temporary directory as the program's own. Playback advances when a test calls Mix, so positions
 * are predictable. MCI command strings are collected in g_sent, which the MIDI and CD test reads
 * back. A separate test checks how the command table is filled with and without sound.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/command_table.h"
#include "engine/variables.h"
#include "engine/scene_resources.h"
#include "platform/audio.h"
#include "platform/mci.h"
#include "platform/paths.h"
#include "core/runtime_options.h"
#include "core/running_state.h"
#include "sound/cd_midi.h"
#include "sound/ogg_stream.h"
#include "sound/sound_effects.h"
#include "support/audio_writers.h"
#include "support/harness.h"
#include "support/message_capture.h"
#include "support/records.h"
#include "support/temp_files.h"

namespace hv {
namespace {

constexpr int32_t vF0 = 400, vF1 = 401, vF2 = 402, vRet = 1;
// Unscoped, so the names convert to integers by themselves, both as arguments to Run and as
// indexes into CommandTable.
enum : int32_t {
  kAudioPlay = 2, kAudioStop = 3, kSoundPlay = 13, kSoundStop = 94, kMidiStop = 95, kCdPlay = 96,
  kMidiPlay = 124, kAudioVolume = 155, kAudioBalance = 156, kAudioPause = 157, kSoundParams = 192,
  kAudioPosition = 268, kSetPosition = 295, kGetPosition = 296, kLoopSection = 297,
};

// Global because the log hook is given the plain function Record, which has no access to the
// fixture.
std::vector<std::string> g_sent;
void Record(const char* c) { g_sent.emplace_back(c); }

class AudioCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    h_.Load({test::PlainObject()});  // after the harness's reset of the process state
    elSound::EnableWithoutDeviceForTests(true);
    platform::SetExecutableDirectoryForTests(dir_.path());
    platform::SetCdDeviceForTests("-");
    test::WavSpec s;
    s.rate = platform::kMixRate;
    // 1000 samples last at most 1000 frames, so Mix(1500) is sure to run past the end of the
    // sound.
    s.data = test::Pcm16(std::vector<int16_t>(1000, 4000));
    dir_.write("a.wav", test::WavFile(s));
    slot_ = elSound::LoadObject("a.wav");
    // Stops the set-up on a failed load, since Buffer() indexes SoundSlots with this number.
    ASSERT_EQ(slot_, 0);
    // List entry 0 holds the sound, entry 1 a failed load.
    g_sceneResources.sounds = {slot_, -1};
    g_sent.clear();
    elSound::SetMciLogForTests(Record);
  }
  // The order matters: streams are released while the music list still holds their pointers,
  // because resetting g_sceneResources drops them. Sound is switched off after the slots have been
  // released.
  void TearDown() override {
    elSound::StopMidi();
    platform::ShutdownMci();
    elSound::SetMciLogForTests(nullptr);
    for (MusicEntry& m : g_sceneResources.music) elSound::ReleaseOggStream(m.stream);
    g_sceneResources = SceneResources{};
    for (int i = 0; i < kSoundSlots; ++i) elSound::ReleaseSound(i);
    elSound::EnableWithoutDeviceForTests(false);
    platform::SetExecutableDirectoryForTests("");
    platform::SetCdDeviceForTests("");
  }
  void Run(int32_t id, int32_t a1, int32_t a2 = 0, int32_t a3 = 0, int32_t a4 = 0) { RunCommand(id, 0, a1, a2, a3, a4); }
  void Set(int32_t n, float v) { SetVariable(n, h_.At(0), v); }
  float Get(int32_t n) { return GetVariable(n, h_.At(0)); }
  platform::SoundBuffer* Buffer() { return SoundSlots[slot_].copies[0].buffer; }
  // Renders stereo output, two samples a frame, and discards it. The call matters for moving the
  // playing buffers forward.
  static void Mix(int frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    platform::MixAudio(out.data(), frames);
  }

  test::Harness h_;
  test::TempDir dir_;
  test::MessageCapture messages_;
  int32_t slot_ = -1;
};

TEST_F(AudioCommands, SoundPlayTakesItsIndexFromTheListOrAVariable) {
  Run(kSoundPlay, 2);  // beyond the list
  Run(kSoundPlay, 1);  // a failed load
  EXPECT_FALSE(platform::SoundBufferPlaying(Buffer()));
  Set(vF0, 0.0f);
  // A marker value, so the check below shows that playing sets the volume itself. Full volume
  // gives -1001: 10000 x 0.9f is just under 9000, truncates to 8999, and 10000 is taken off.
  SoundSlots[slot_].copies[0].volume = 5;
  Run(kSoundPlay, 7, vF0, 1);  // index 0 from the variable, looping
  EXPECT_TRUE(platform::SoundBufferPlaying(Buffer()));
  EXPECT_EQ(SoundSlots[slot_].copies[0].volume, -1001);
  Mix(1500);
  EXPECT_TRUE(platform::SoundBufferPlaying(Buffer()));  // looped past its end
  Run(kSoundStop, 0);
  EXPECT_FALSE(platform::SoundBufferPlaying(Buffer()));
  EXPECT_EQ(platform::GetSoundBufferPosition(Buffer()), 0u);
}

TEST_F(AudioCommands, SoundPlayParamsReadsItsThreeVariables) {
  Set(vF0, 10000.0f);
  Set(vF1, 30.0f);
  Set(vF2, -2500.0f);
  // The variables are volume, frequency offset in hundreds and pan. An offset of 30 adds 3000 to
  // the base rate of 44100.
  Run(kSoundParams, 0, vF0, vF1, vF2);
  const SoundCopy& c = SoundSlots[slot_].copies[0];
  EXPECT_EQ(c.volume, -1001);
  EXPECT_EQ(c.frequency, 44100u + 3000u);
  EXPECT_EQ(c.pan, -2500);
  EXPECT_TRUE(platform::SoundBufferPlaying(Buffer()));
  Run(kSoundParams, 0, 0, 0, 0);  // variable 0 reads 0: silent, base frequency, centred
  EXPECT_EQ(c.volume, -10000);
  EXPECT_EQ(c.frequency, 44100u);
  EXPECT_EQ(c.pan, 0);
}

TEST_F(AudioCommands, PositionsAreBytesOrHundredsOfBytes) {
  // The constant a3 counts bytes, while a variable in a4 overrides it and counts hundreds of
  // bytes, so 1.5 means 150.
  Run(kSetPosition, 0, 0, 300);
  EXPECT_EQ(platform::GetSoundBufferPosition(Buffer()), 300u);
  Set(vF0, 1.5f);
  Run(kSetPosition, 0, 0, 300, vF0);
  EXPECT_EQ(platform::GetSoundBufferPosition(Buffer()), 150u);
  Run(kGetPosition, 0, 0, vF1);
  EXPECT_FLOAT_EQ(Get(vF1), 1.5f);
  // Loop section: at or past the end the cursor goes back to the start.
  Set(vF0, 0.5f);
  Set(vF2, 1.0f);
  // Relies on the cursor still being at 150 from above: that is past the end, 100, so it moves to
  // the start, 50.
  Run(kLoopSection, 0, 0, vF0, vF2);
  EXPECT_EQ(platform::GetSoundBufferPosition(Buffer()), 50u);
  Run(kLoopSection, 0, 0, vF0, vF2);  // 50 < 100: stays
  EXPECT_EQ(platform::GetSoundBufferPosition(Buffer()), 50u);
  Run(kLoopSection, 0, 0, 0, 0);      // end 0: back to the start every time
  EXPECT_EQ(platform::GetSoundBufferPosition(Buffer()), 0u);
}

TEST_F(AudioCommands, OggMusicEntryPlaysStopsPausesAndShapes) {
  dir_.write("m.ogg", test::OggFile(test::Sine(300, 44100, 60000, 2, 8000), 2, 44100));
  MusicEntry e;
  e.type = kMusicOgg;
  e.soundSlot = elSound::LoadObjectOgg("m.ogg", &e.stream);
  ASSERT_GE(e.soundSlot, 0);
  // The list entry takes over the stream pointer, and TearDown releases it from there.
  g_sceneResources.music = {e};
  platform::SoundBuffer* b = SoundSlots[e.soundSlot].copies[0].buffer;
  Run(kAudioPlay, 1, 0, 1);  // beyond the list
  EXPECT_FALSE(platform::SoundBufferPlaying(b));
  Run(kAudioPlay, 0, 0, 1);
  EXPECT_TRUE(platform::SoundBufferPlaying(b));
  Mix(30000);
  // Sent again while the music is already playing; after the frames mixed above, nextHalf must now
  // be 1.
  Run(kAudioPlay, 0, 0, 1);
  EXPECT_EQ(g_sceneResources.music[0].stream->nextHalf, 1);
  Run(kAudioPosition, 0, 0, vF0);
  EXPECT_FLOAT_EQ(Get(vF0), static_cast<float>(platform::GetSoundBufferPosition(b) * 0.01));
  Run(kAudioVolume, 0, 0, 5000);
  // 5000 x the float 0.9 in double precision is just under 4500.
  EXPECT_EQ(SoundSlots[e.soundSlot].copies[0].volume, -5501);
  // Beyond the range of pan, so it is held at 10000.
  Run(kAudioBalance, 0, 0, 20000);
  EXPECT_EQ(SoundSlots[e.soundSlot].copies[0].pan, 10000);
  Run(kAudioPause, 0);
  EXPECT_FALSE(platform::SoundBufferPlaying(b));
  // Starts the paused music again so that the stop acts on a playing buffer. Unlike the pause, the
  // stop must also rewind the cursor and nextHalf to 0.
  Run(kAudioPlay, 0, 0, 1);
  Run(kAudioStop, 0);
  EXPECT_FALSE(platform::SoundBufferPlaying(b));
  EXPECT_EQ(g_sceneResources.music[0].stream->nextHalf, 0);
  EXPECT_EQ(platform::GetSoundBufferPosition(b), 0u);
}

TEST_F(AudioCommands, MidiByNumberAndCdWithoutADisc) {
  dir_.write("music3.mid", test::MidiFile(60, 200));
  Set(vF0, 3.0f);
  // The number 3 in the variable wins over the constant 9 and picks music3.mid; the last argument,
  // 0, means no looping.
  Run(kMidiPlay, 9, vF0, 0);
  ASSERT_FALSE(g_sent.empty());
  EXPECT_EQ(g_sent[0], "open \"" + dir_.path() + "music3.mid\" type sequencer alias midi");
  EXPECT_EQ(g_midi.open, 1);
  EXPECT_EQ(g_midi.loop, 0);
  Run(kMidiStop, 0);
  EXPECT_EQ(g_midi.open, 0);
  g_sent.clear();
  Run(kCdPlay, 2);
  // With no disc the command ends after asking whether one is present; nothing is opened.
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0], "status cdaudio media present");
  EXPECT_EQ(g_cd.open, 0);
}

TEST(AudioCommandTable, SoundPlayIsANopWithoutSound) {
  FillCommandTable(false);
  EXPECT_EQ(CommandTable[kSoundPlay], &CmdNop);
  EXPECT_NE(CommandTable[kSoundParams], &CmdNop);
  // Leaves the shared table in its with-sound form once the test is done.
  FillCommandTable(true);
  EXPECT_NE(CommandTable[kSoundPlay], &CmdNop);
}

}  // namespace
}  // namespace hv
