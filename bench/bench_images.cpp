// What images cost: the per-frame present upload of a 640 x 480 back buffer
// into the window's streaming texture, beside a memcpy of the same bytes;
// and decoding a 640 x 480 picture as BMP and as PNG.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "draw/bitmap.h"
#include "platform/display.h"
#include "support/image_writers.h"

namespace {

// Measures the upload of a finished frame to the display and the decoding of one picture from two
// file formats. The upload and the memcpy report bytes per second, so they can be set side by
// side; the decoders report pixels per second. Both decoders work on the same Picture, encoded in
// memory before the timed loop, so neither encoding nor disk access is counted.
constexpr int kW = 640, kH = 480;

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint8_t> src(size_t{kW} * kH * 4, 0x5A), dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(src.size()));
}
BENCHMARK(BM_MemcpyFrame);

void BM_PresentUpload(benchmark::State& state) {
  // Has to happen before SDL starts its video subsystem, which reads the variable then. A driver
  // already chosen in the environment is kept; otherwise the dummy driver lets the bench run
  // without a screen.
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no SDL video");
    return;
  }
  SDL_Window* w = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
  const auto format = static_cast<hv::platform::PixelFormat>(state.range(0));
  if (!w || !hv::platform::OpenDisplay(w, kW, kH, format, false)) {
    state.SkipWithError("no display");
    return;
  }
  hv::platform::Surface frame(kW, kH, format);
  frame.fillAll(0x123456);
  for (auto _ : state) benchmark::DoNotOptimize(hv::platform::UploadToDisplay(frame));
  // Counted by pitch, so any padding at the end of a row is included.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * frame.pitch() * kH);
  // Taken down in the reverse order of opening: the display was opened on the window, and the
  // window belongs to the video subsystem.
  hv::platform::CloseDisplay();
  SDL_DestroyWindow(w);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
// The enum value travels as the integer argument and is cast back inside the benchmark.
BENCHMARK(BM_PresentUpload)
    ->Arg(static_cast<int>(hv::platform::PixelFormat::XRGB8888))
    ->Arg(static_cast<int>(hv::platform::PixelFormat::RGB565));

std::vector<uint32_t> Picture() {
  std::vector<uint32_t> px(size_t{kW} * kH);
  // Rows are stored one after another from y = 0. For x = 2, y = 1 the value is 6 ^ 5 ^ 2 = 1,
  // stored at index 642. The mask keeps each pixel within 24 bits.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) px[static_cast<size_t>(y) * kW + x] = static_cast<uint32_t>((x * 3) ^ (y * 5) ^ (x * y)) & 0xFFFFFF;
  return px;
}

void BM_DecodeBmp24(benchmark::State& state) {
  const std::vector<uint8_t> file = hv::test::WriteBmp24(kW, kH, Picture());
  hv::Dib d;
  for (auto _ : state) benchmark::DoNotOptimize(hv::DecodeBmp(file, d));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kW * kH);
}
BENCHMARK(BM_DecodeBmp24);

void BM_DecodePngRgb(benchmark::State& state) {
  const std::vector<uint8_t> file = hv::test::WritePngRgb(kW, kH, Picture(), false);
  hv::Dib d;
  for (auto _ : state) benchmark::DoNotOptimize(hv::DecodePng(file, d));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kW * kH);
}
BENCHMARK(BM_DecodePngRgb);

}  // namespace
