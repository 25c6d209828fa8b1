/*
 * Plays small hand-made sample buffers through the mixer and checks the output against numbers
 * that can be worked out on paper. The path is the same throughout: create and fill a buffer, set
 * its volume, pan, frequency or position, start it, pull frames with Mix and compare. Playing
 * buffers are summed into one shared output, so each one is released before the next case, or its
 * sound would leak into it. Output is interleaved stereo: frame i has its left sample at 2 * i and
 * its right at 2 * i + 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio.h"

namespace hv::platform {
namespace {

// A buffer of 16-bit samples at rate, mono or stereo.
SoundBuffer* Buffer16(const std::vector<int16_t>& samples, int channels, uint32_t rate, bool global = false) {
  AudioFormat f;
  f.channels = static_cast<uint16_t>(channels);
  f.sampleRate = rate;
  f.bitsPerSample = 16;
  // Bytes per frame, 2 for mono and 4 for stereo. It has to agree with the channel count and
  // sample size, or creation is refused.
  f.blockAlign = static_cast<uint16_t>(2 * channels);
  SoundBuffer* b = CreateSoundBuffer(f, static_cast<uint32_t>(samples.size() * 2), global);
  // Sizes are in bytes, hence twice the sample count. A refused format gives null, which is passed
  // on to the caller.
  if (b) WriteSoundBuffer(b, 0, samples.data(), static_cast<uint32_t>(samples.size() * 2));
  return b;
}

// Each call also moves the cursors of the playing buffers, so a second call continues where the
// first stopped.
std::vector<int16_t> Mix(int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  MixAudio(out.data(), frames);
  return out;
}

// Volume counts hundredths of a decibel, so the gain is 10^(volume / 2000): -2000 gives 0.1 and
// 1000, -1001 gives about 0.3159 and 3159, and -10000 gives 0.00001, which rounds to silence.
TEST(AudioMixer, VolumeGainFollowsTheDecibelLaw) {
  const std::vector<int16_t> level(64, 10000);
  struct Case { int32_t volume; int expected; };
  for (const Case c : {Case{0, 10000}, Case{-1001, 3159}, Case{-2000, 1000}, Case{-10000, 0}}) {
    SoundBuffer* b = Buffer16(level, 1, kMixRate);
    ASSERT_TRUE(SetSoundBufferVolume(b, c.volume));
    PlaySoundBuffer(b, true);
    const auto out = Mix(16);
    for (int i = 0; i < 16; ++i) {
      EXPECT_NEAR(out[2 * i], c.expected, 1) << c.volume;
      EXPECT_NEAR(out[2 * i + 1], c.expected, 1) << c.volume;
    }
    ReleaseSoundBuffer(b);
  }
  EXPECT_FALSE(SetSoundBufferVolume(nullptr, 0));
}

// A positive pan lowers the left side and a negative one the right, by the same law as volume:
// 2000 leaves a tenth on the left, 10000 to 1000, and the right untouched.
TEST(AudioMixer, PanAttenuatesTheFarSideOnly) {
  const std::vector<int16_t> level(64, 10000);
  struct Case { int32_t pan; int left, right; };
  for (const Case c : {Case{0, 10000, 10000}, Case{2000, 1000, 10000}, Case{-2000, 10000, 1000},
                       Case{-10000, 10000, 0}, Case{10000, 0, 10000}}) {
    SoundBuffer* b = Buffer16(level, 1, kMixRate);
    ASSERT_TRUE(SetSoundBufferPan(b, c.pan));
    PlaySoundBuffer(b, true);
    const auto out = Mix(8);
    EXPECT_NEAR(out[0], c.left, 1) << c.pan;
    EXPECT_NEAR(out[1], c.right, 1) << c.pan;
    ReleaseSoundBuffer(b);
  }
  SoundBuffer* b = Buffer16(level, 1, kMixRate);
  // Values outside the range are refused, not clamped, and the old setting stays. Volume can only
  // attenuate, so even 1 is too high.
  EXPECT_FALSE(SetSoundBufferPan(b, 10001));
  EXPECT_FALSE(SetSoundBufferVolume(b, 1));
  EXPECT_FALSE(SetSoundBufferVolume(b, -10001));
  EXPECT_EQ(GetSoundBufferPan(b), 0);
  ReleaseSoundBuffer(b);
}

TEST(AudioMixer, FrequencyIsLimitedAndResamples) {
  std::vector<int16_t> ramp;
  for (int i = 0; i < 100; ++i) ramp.push_back(static_cast<int16_t>(i * 100));
  SoundBuffer* b = Buffer16(ramp, 1, 22050);
  // 100 is the lowest rate accepted; a refused one leaves the buffer at its former rate.
  EXPECT_FALSE(SetSoundBufferFrequency(b, 99));
  EXPECT_FALSE(SetSoundBufferFrequency(b, 200001));
  EXPECT_EQ(GetSoundBufferFrequency(b), 22050u);
  EXPECT_TRUE(SetSoundBufferFrequency(b, 100));
  EXPECT_TRUE(SetSoundBufferFrequency(b, 0));  // back to the format's rate
  EXPECT_EQ(GetSoundBufferFrequency(b), 22050u);
  PlaySoundBuffer(b, false);
  const auto out = Mix(40);
  // Half the mix rate: every input frame lasts two output frames, the one
  // between them interpolated.
  for (int i = 0; i < 20; ++i) {
    // For i = 3, output frame 6 is input frame 3, 300, and output frame 7 lies halfway to 400,
    // 350.
    EXPECT_EQ(out[4 * i], i * 100);
    EXPECT_EQ(out[4 * i + 2], i * 100 + 50);
  }
  // Positions are bytes: 40 output frames used up 20 input frames of 2 bytes each.
  EXPECT_EQ(GetSoundBufferPosition(b), 20u * 2);
  ReleaseSoundBuffer(b);
}

TEST(AudioMixer, OneShotStopsAtItsEndAndLoopWraps) {
  std::vector<int16_t> ramp;
  for (int i = 0; i < 100; ++i) ramp.push_back(static_cast<int16_t>(i + 1));
  SoundBuffer* once = Buffer16(ramp, 1, kMixRate);
  PlaySoundBuffer(once, false);
  // Asks for 50 frames more than the buffer holds. The rest must be silence, and the stopped
  // buffer must be rewound to 0.
  auto out = Mix(150);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(out[2 * i], i + 1);
  for (int i = 100; i < 150; ++i) ASSERT_EQ(out[2 * i], 0);
  EXPECT_FALSE(SoundBufferPlaying(once));
  EXPECT_EQ(GetSoundBufferPosition(once), 0u);
  ReleaseSoundBuffer(once);

  SoundBuffer* loop = Buffer16(ramp, 1, kMixRate);
  PlaySoundBuffer(loop, true);
  // Two and a half passes: the last frame, 249, reads sample 49 and gives 50, leaving the cursor
  // at frame 50, byte 100.
  out = Mix(250);
  for (int i = 0; i < 250; ++i) ASSERT_EQ(out[2 * i], i % 100 + 1) << i;
  EXPECT_TRUE(SoundBufferPlaying(loop));
  EXPECT_EQ(GetSoundBufferPosition(loop), 50u * 2);
  ASSERT_TRUE(SetSoundBufferPosition(loop, 20 * 2 + 1));  // inside a block: its start
  EXPECT_EQ(GetSoundBufferPosition(loop), 40u);
  // 200 is the buffer's size in bytes, so the first position past its end.
  EXPECT_FALSE(SetSoundBufferPosition(loop, 200));
  ReleaseSoundBuffer(loop);

  // At the highest frequency a step passes several frames, and the end by
  // more than one: the buffer stops (or wraps) without reading past it.
  for (bool looping : {false, true}) {
    SoundBuffer* fast = Buffer16({100, 200, 300, 400, 500}, 1, kMixRate);
    ASSERT_TRUE(SetSoundBufferFrequency(fast, kFrequencyMax));
    PlaySoundBuffer(fast, looping);
    out = Mix(64);
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(SoundBufferPlaying(fast), looping);
    if (!looping) {
      // By the third output frame the cursor has left the five input frames, so a one-shot is
      // already silent.
      EXPECT_EQ(out[2 * 2], 0);
    }
    ReleaseSoundBuffer(fast);
  }
}

TEST(AudioMixer, MixSaturatesAndReadsEightBitAndStereo) {
  const std::vector<int16_t> loud(32, 30000), quiet(32, -30000);
  SoundBuffer* a = Buffer16(loud, 1, kMixRate);
  SoundBuffer* b = Buffer16(loud, 1, kMixRate);
  PlaySoundBuffer(a, true);
  PlaySoundBuffer(b, true);
  auto out = Mix(4);
  // The sum, 60000, is held at the 16-bit limit; plain wrapping would give -5536.
  EXPECT_EQ(out[0], 32767);
  ReleaseSoundBuffer(a);
  ReleaseSoundBuffer(b);
  a = Buffer16(quiet, 1, kMixRate);
  b = Buffer16(quiet, 1, kMixRate);
  PlaySoundBuffer(a, true);
  PlaySoundBuffer(b, true);
  out = Mix(4);
  EXPECT_EQ(out[1], -32768);
  ReleaseSoundBuffer(a);
  ReleaseSoundBuffer(b);

  AudioFormat f8;
  f8.bitsPerSample = 8;
  f8.blockAlign = 1;
  f8.sampleRate = kMixRate;
  SoundBuffer* e = CreateSoundBuffer(f8, 4, false);
  // Eight-bit samples are unsigned around 0x80, so each becomes (value - 128) * 256: 0xFF gives
  // 32512, 0x80 gives 0 and 0x40 gives -16384.
  const uint8_t bytes[4] = {0xFF, 0x80, 0x00, 0x40};
  WriteSoundBuffer(e, 0, bytes, 4);
  PlaySoundBuffer(e, false);
  out = Mix(4);
  EXPECT_EQ(out[0], 127 * 256);
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(out[4], -32768);
  EXPECT_EQ(out[6], -64 * 256);
  ReleaseSoundBuffer(e);

  // Stereo samples go to their own sides instead of being copied to both.
  SoundBuffer* s = Buffer16({1000, -2000, 3000, -4000}, 2, kMixRate);
  PlaySoundBuffer(s, false);
  out = Mix(2);
  EXPECT_EQ(out[0], 1000);
  EXPECT_EQ(out[1], -2000);
  EXPECT_EQ(out[2], 3000);
  EXPECT_EQ(out[3], -4000);
  ReleaseSoundBuffer(s);
}

TEST(AudioMixer, RefusesFormatsItCannotPlay) {
  AudioFormat f;
  f.formatTag = 2;
  EXPECT_EQ(CreateSoundBuffer(f, 64, false), nullptr);
  f = AudioFormat{};
  f.channels = 3;
  // Block size and length fit three 16-bit channels, 60 bytes being 10 frames, so only the channel
  // count can cause the refusal.
  f.blockAlign = 6;
  EXPECT_EQ(CreateSoundBuffer(f, 60, false), nullptr);
  f = AudioFormat{};
  f.blockAlign = 4;  // does not match 16-bit mono
  EXPECT_EQ(CreateSoundBuffer(f, 64, false), nullptr);
  f = AudioFormat{};
  EXPECT_EQ(CreateSoundBuffer(f, 0, false), nullptr);
  f.sampleRate = 99;
  EXPECT_EQ(CreateSoundBuffer(f, 64, false), nullptr);
}

TEST(AudioMixer, InactiveApplicationMutesAllButGlobalFocusBuffers) {
  const std::vector<int16_t> level(64, 8000);
  SoundBuffer* local = Buffer16(level, 1, kMixRate, false);
  SoundBuffer* global = Buffer16(level, 1, kMixRate, true);
  PlaySoundBuffer(local, true);
  // This flag belongs to the whole mixer, not to a buffer, so it must be true again before the
  // test ends or later tests would mix silence.
  SetAudioAppActive(false);
  auto out = Mix(4);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(GetSoundBufferPosition(local), 8u);  // the cursor still moves
  PlaySoundBuffer(global, true);
  out = Mix(4);
  EXPECT_EQ(out[0], 8000);
  SetAudioAppActive(true);
  out = Mix(4);
  // Both are heard again, 8000 + 8000.
  EXPECT_EQ(out[0], 16000);
  ReleaseSoundBuffer(local);
  ReleaseSoundBuffer(global);
}

}  // namespace
}  // namespace hv::platform
