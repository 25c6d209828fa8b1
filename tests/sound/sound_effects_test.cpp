/*
 * Tests sound effects from single bytes up to mixed audio. The plain tests check WAV parsing,
 * header building and volume arithmetic without any sound state. The fixture tests write files
 * into a temporary directory, load them into the shared SoundSlots table, and then read the slot
 * fields or the offline mixer's output. Slots fill from 0 upwards, so the expected slot numbers
 * depend on what a test has loaded before.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "platform/audio.h"
#include "sound/sound_effects.h"
#include "sound/sound_test_env.h"
#include "support/audio_writers.h"

namespace hv {
namespace {

using test::WavSpec;

class SoundEffects : public test::SoundTest {};

TEST(WaveFile, ReadsTheFormsAndChunkShapesItMeets) {
  struct Case {
    const char* what;
    WavSpec spec;
    int32_t result;
    // The parsed format is 16 bytes of fields, a 16-bit extra size and the extra bytes. Plain PCM
    // therefore gives 18 although its file stores only 16, and four extra bytes give 22.
    size_t formatSize, dataSize;
  };
  // Starts from a valid file with 8 data bytes and lets the case change it; the data is set first
  // so that a case can replace it.
  auto spec = [](auto f) {
    WavSpec s;
    s.data = test::Pcm16({1, 2, 3, 4});
    f(s);
    return s;
  };
  // Result 1 means refused, with both outputs left empty. A data chunk that claims 100000 bytes is
  // accepted and cut to the 8 that are there.
  const Case cases[] = {
      {"8-bit mono 11025", spec([](WavSpec& s) { s.bits = 8; s.rate = 11025; s.data = {1, 2, 3}; }), 0, 18, 3},
      {"16-bit stereo", spec([](WavSpec& s) { s.channels = 2; }), 0, 18, 8},
      {"HAVE form", spec([](WavSpec& s) { std::memcpy(s.form, "HAVE", 4); }), 0, 18, 8},
      {"other form", spec([](WavSpec& s) { std::memcpy(s.form, "AVI ", 4); }), 1, 0, 0},
      {"non-PCM with extra bytes", spec([](WavSpec& s) { s.formatTag = 2; s.extra = {9, 8, 7, 6}; }), 0, 22, 8},
      {"odd chunk before fmt", spec([](WavSpec& s) { s.oddChunkBeforeFmt = true; }), 0, 18, 8},
      {"data past the end of the file", spec([](WavSpec& s) { s.dataSizeOverride = 100000; }), 0, 18, 8},
  };
  for (const Case& c : cases) {
    WaveData w;
    const auto file = test::WavFile(c.spec);
    EXPECT_EQ(elSound::ParseWaveFile(file, w), c.result) << c.what;
    EXPECT_EQ(w.format.size(), c.formatSize) << c.what;
    EXPECT_EQ(w.data.size(), c.dataSize) << c.what;
  }
  // The extra bytes follow the 18-byte head.
  WaveData w;
  ASSERT_EQ(elSound::ParseWaveFile(test::WavFile(spec([](WavSpec& s) { s.formatTag = 2; s.extra = {9, 8, 7, 6}; })), w), 0);
  // Bytes 16 and 17 hold the extra size, low byte first.
  EXPECT_EQ(w.format[16], 4);
  EXPECT_EQ(w.format[18], 9);
  EXPECT_EQ(w.format[21], 6);

  // An extra size larger than the fmt chunk, a fmt chunk under 16 bytes, a
  // file cut inside its header: refused.
  auto bad = test::WavFile(spec([](WavSpec& s) { s.formatTag = 2; s.extra = {1, 2}; }));
  // The offset skips the 12-byte RIFF head, the 8-byte chunk header and the 16 common fields.
  bad[12 + 8 + 16] = 0xFF;  // extra size := 255 inside an 20-byte chunk
  EXPECT_EQ(elSound::ParseWaveFile(bad, w), 1);
  // w still held the samples of the good file above, so this shows that a refused file clears old
  // results.
  EXPECT_TRUE(w.data.empty());
  auto shortFmt = test::WavFile(spec([](WavSpec&) {}));
  // Low byte of the fmt chunk's size, which was 16.
  shortFmt[16] = 12;
  EXPECT_EQ(elSound::ParseWaveFile(shortFmt, w), 1);
  auto cut = test::WavFile(spec([](WavSpec&) {}));
  // The fmt fields start at byte 20 and need 16 bytes, so 30 ends among them.
  cut.resize(30);
  EXPECT_EQ(elSound::ParseWaveFile(cut, w), 1);
}

TEST(WaveFile, CanonicalHeader) {
  uint8_t h[44];
  elSound::BuildWaveHeader(h, 2, 1000, 22050);
  EXPECT_EQ(std::memcmp(h, "RIFF", 4), 0);
  // The RIFF size leaves out its own first 8 bytes: 1000 data bytes + 44 - 8.
  EXPECT_EQ(h[4] | h[5] << 8, 1036);
  EXPECT_EQ(std::memcmp(h + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(h[16], 16);
  EXPECT_EQ(h[20], 1);
  EXPECT_EQ(h[22], 2);
  EXPECT_EQ(h[24] | h[25] << 8, 22050);
  // 22050 frames of 4 bytes; the value no longer fits 16 bits, hence the third byte.
  EXPECT_EQ(h[28] | h[29] << 8 | h[30] << 16, 88200);
  EXPECT_EQ(h[32], 4);
  EXPECT_EQ(h[34], 16);
  EXPECT_EQ(std::memcmp(h + 36, "data", 4), 0);
  EXPECT_EQ(h[40] | h[41] << 8, 1000);
}

TEST(SoundVolume, ScaledInDoublePrecisionAndLimited) {
  // As a double, 0.9f is slightly below 0.9, so the product is 8999.9998, cut to 8999, and 10000
  // less is -1001. A float product would round to 9000 and give -1000.
  EXPECT_EQ(elSound::ScaledVolume(10000, 0.9f), -1001);
  EXPECT_EQ(elSound::ScaledVolume(0, 0.9f), -10000);
  EXPECT_EQ(elSound::ScaledVolume(10000, 1.0f), 0);
  EXPECT_EQ(elSound::ScaledVolume(20000, 1.0f), 0);
  EXPECT_EQ(elSound::ScaledVolume(10000, 5.0f), 0);
  // The result stays within -10000 to 0: -5000 would come to -15000 and is raised to the lower
  // limit.
  EXPECT_EQ(elSound::ScaledVolume(-5000, 1.0f), -10000);
  EXPECT_EQ(elSound::ScaledVolume(INT_MAX, 1.0f), 0);
}

TEST_F(SoundEffects, LoadsPlaysAndRestartsAWavSound) {
  WavSpec s;
  // At the mixer's own rate, one sample of the file becomes one mixed frame, which allows the
  // exact comparisons below.
  s.rate = platform::kMixRate;
  s.data = test::Pcm16(std::vector<int16_t>(100, 5000));
  dir_.write("beep.wav", test::WavFile(s));
  const int32_t slot = elSound::LoadObject("beep.wav");
  ASSERT_EQ(slot, 0);
  EXPECT_STREQ(SoundSlots[0].name, "beep.wav");
  EXPECT_EQ(SoundSlots[0].baseFrequency, 44100u);
  elSound::ResetSoundVolume(slot, kCurrentCopy);
  EXPECT_EQ(SoundSlots[0].copies[0].volume, -1001);
  elSound::SetSoundVolume(slot, 10000, kCurrentCopy);
  g_running.soundVolumeFactor = 1.0f;
  // The slot stores the volume already scaled, so a new factor needs another call to take effect.
  elSound::SetSoundVolume(slot, 10000, kCurrentCopy);
  EXPECT_EQ(SoundSlots[0].copies[0].volume, 0);
  elSound::PlaySoundOnce(slot);
  auto left = MixLeft(60);
  EXPECT_EQ(left[59], 5000);
  // Positions are in bytes: 60 mono frames of 2 bytes.
  EXPECT_EQ(elSound::GetSoundPosition(slot), 120u);
  // Playing again while it sounds starts it over.
  elSound::PlaySoundOnce(slot);
  EXPECT_EQ(elSound::GetSoundPosition(slot), 0u);
  left = MixLeft(120);
  EXPECT_EQ(left[99], 5000);
  // The sound has 100 samples, so frame 100 is the first after its end.
  EXPECT_EQ(left[100], 0);
  elSound::PlaySoundLoop(slot);
  // Longer than the sound, so only a looping one is still playing when it is stopped.
  MixLeft(150);
  elSound::StopSound(slot);
  EXPECT_EQ(elSound::GetSoundPosition(slot), 0u);
  EXPECT_FALSE(platform::SoundBufferPlaying(SoundSlots[0].copies[0].buffer));
}

TEST_F(SoundEffects, FrequencyStepsAreLimitedWithoutOverflow) {
  WavSpec s;
  s.data = test::Pcm16({0, 0});
  dir_.write("f.wav", test::WavFile(s));
  const int32_t slot = elSound::LoadObject("f.wav");
  ASSERT_GE(slot, 0);
  struct Case { int32_t step; uint32_t hz; };
  // A step is 100 Hz from the base frequency of 22050, limited to 100 to 100000: 5 gives 22550,
  // and 1000 would give 122050. INT_MAX times 100 does not fit 32 bits. The last case returns to
  // 22050, so steps do not add up.
  for (const Case c : {Case{-1000, 100}, Case{1000, 100000}, Case{5, 22550}, Case{INT_MAX, 100000},
                       Case{INT_MIN, 100}, Case{0, 22050}}) {
    elSound::SetSoundFrequency(slot, c.step);
    EXPECT_EQ(SoundSlots[slot].copies[0].frequency, c.hz) << c.step;
    EXPECT_EQ(platform::GetSoundBufferFrequency(SoundSlots[slot].copies[0].buffer), c.hz) << c.step;
  }
  elSound::SetSoundPan(slot, 20000, -1);
  EXPECT_EQ(SoundSlots[slot].copies[0].pan, 10000);
}

TEST_F(SoundEffects, LoadFailuresReportTheirMessages) {
  WavSpec s;
  s.data = test::Pcm16({1, 2});
  const auto wav = test::WavFile(s);
  dir_.write("a.wav", wav);
  // A name of 30 characters is the longest accepted; the x below makes it 31.
  const std::string thirty(26, 'n');  // + ".wav" = 30 characters
  dir_.write(thirty + ".wav", wav);
  dir_.write(thirty + "x.wav", wav);
  EXPECT_EQ(elSound::LoadObject("missing.wav"), -1);
  EXPECT_EQ(elSound::LoadObject(thirty + ".wav"), 0);
  EXPECT_EQ(elSound::LoadObject(thirty + "x.wav"), -1);
  EXPECT_FALSE(SoundSlots[1].loaded);  // freed again
  // This one parses as a wave file; it fails later, when a buffer is to be made for its format.
  WavSpec adpcm = s;
  adpcm.formatTag = 2;
  adpcm.extra = {0, 0};
  dir_.write("adpcm.wav", test::WavFile(adpcm));
  EXPECT_EQ(elSound::LoadObject("adpcm.wav"), -1);
  const auto texts = messages_.texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "WAVEリソースが見つかりません");
  EXPECT_EQ(texts[1], "ファイル名またはリソース名が長すぎます");
  EXPECT_EQ(texts[2], "サウンドバッファが生成できません");

  messages_.clear();
  // Slot 0 still holds the long name. That the rest fill from 1 without a gap shows the failed
  // loads kept no slot, and that loading the same file again takes a new one.
  for (int i = 1; i < kSoundSlots; ++i) ASSERT_EQ(elSound::LoadObject("a.wav"), i);
  EXPECT_EQ(elSound::LoadObject("a.wav"), -1);
  ASSERT_EQ(messages_.texts().size(), 1u);
  EXPECT_EQ(messages_.texts()[0], "オブジェクト数が多過ぎます");
  EXPECT_TRUE(SoundSlots[69].loaded);
}

TEST_F(SoundEffects, SlotsOutsideTheTableOrUnloadedDoNothing) {
  // Below the table, just past its end, far below it, and inside it but not loaded.
  for (int32_t slot : {-1, 70, INT_MIN, 5}) {
    elSound::PlaySoundOnce(slot);
    elSound::StopSound(slot);
    elSound::SetSoundVolume(slot, 1, -1);
    elSound::SetSoundFrequency(slot, 1);
    elSound::ReleaseSound(slot);
    EXPECT_EQ(elSound::GetSoundPosition(slot), 0u);
  }
  elSound::EnableWithoutDeviceForTests(false);
  // The file does not exist in this test's directory either, which with sound enabled would bring
  // up a message.
  EXPECT_EQ(elSound::LoadObject("a.wav"), -1);
  EXPECT_TRUE(messages_.texts().empty());  // no message without sound
}

TEST_F(SoundEffects, OggSoundPlaysItsWholeLength) {
  const auto pcm = test::Sine(440, 44100, 22050, 1, 12000);
  dir_.write("tone.ogg", test::OggFile(pcm, 1, 44100));
  const int32_t slot = elSound::LoadObject("tone.ogg");
  ASSERT_EQ(slot, 0);
  // Half a second of mono at 2 bytes a sample: decoding may neither drop the tail nor pad it.
  EXPECT_EQ(platform::SoundBufferSize(SoundSlots[0].copies[0].buffer), 22050u * 2);
  g_running.soundVolumeFactor = 1.0f;
  elSound::SetSoundVolume(slot, 10000, -1);
  elSound::PlaySoundOnce(slot);
  const auto left = MixLeft(22100);
  // The tone is there to its last samples, and then silence.
  int loudTail = 0;
  // These 1050 frames span about ten periods of the tone, so its peak is surely among them. Vorbis
  // is lossy, hence a threshold well under the amplitude of 12000.
  for (int i = 21000; i < 22050; ++i) loudTail = std::max(loudTail, std::abs(left[static_cast<size_t>(i)]));
  EXPECT_GT(loudTail, 8000);
  for (int i = 22050; i < 22100; ++i) EXPECT_EQ(left[static_cast<size_t>(i)], 0);
}

}  // namespace
}  // namespace hv
