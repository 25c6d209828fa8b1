// The mixer: 32 playing voices at mixed frequencies and pans rendering one
// second of 44.1 kHz stereo, beside memcpy of the same output bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/audio.h"
#include "support/audio_writers.h"

namespace {

using namespace hv;

// Times MixAudio with 32 voices playing at once, then a plain copy of as many bytes as one second
// of output. Even voices are mono and odd ones stereo, with frequencies from 11025 to 57525 and
// pans from -8000 to 7500, so the voices differ in format, rate and position. All voices are
// created and started before timing begins.
void BM_Mix32VoicesOneSecond(benchmark::State& state) {
  std::vector<platform::SoundBuffer*> voices;
  for (int v = 0; v < 32; ++v) {
    platform::AudioFormat f;
    f.channels = static_cast<uint16_t>(1 + v % 2);
    f.sampleRate = 22050;
    f.blockAlign = static_cast<uint16_t>(2 * f.channels);
    const auto pcm = test::Sine(200 + 37 * v, 22050, 22050, f.channels, 3000);
    platform::SoundBuffer* b = platform::CreateSoundBuffer(f, static_cast<uint32_t>(pcm.size() * 2), false);
    platform::WriteSoundBuffer(b, 0, pcm.data(), static_cast<uint32_t>(pcm.size() * 2));
    platform::SetSoundBufferFrequency(b, 11025 + 1500 * v);
    platform::SetSoundBufferPan(b, -8000 + 500 * v);
    platform::SetSoundBufferVolume(b, -300 * (v % 5));
    platform::PlaySoundBuffer(b, true);
    voices.push_back(b);
  }
  // Room for one block of two samples per frame; each MixAudio call overwrites it.
  std::vector<int16_t> out(static_cast<size_t>(platform::kDeviceBufferFrames) * 2);
  for (auto _ : state) {
    // Mixes whole blocks until at least one second of frames is done.
    for (int done = 0; done < platform::kMixRate; done += platform::kDeviceBufferFrames)
      platform::MixAudio(out.data(), platform::kDeviceBufferFrames);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * platform::kMixRate * 4);
  // The voices are raw pointers, so nothing else here would release them.
  for (auto* b : voices) platform::ReleaseSoundBuffer(b);
}
BENCHMARK(BM_Mix32VoicesOneSecond)->Unit(benchmark::kMillisecond);

void BM_MemcpyOneSecondOfStereo(benchmark::State& state) {
  // Four bytes a frame: two channels of 16-bit samples.
  std::vector<uint8_t> src(platform::kMixRate * 4, 1), dst(platform::kMixRate * 4);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(src.size()));
}
BENCHMARK(BM_MemcpyOneSecondOfStereo)->Unit(benchmark::kMillisecond);

}  // namespace
