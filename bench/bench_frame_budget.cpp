// The longest frames programs can make: loops of costly commands and many
// objects looping for ever, each run for one frame of the object pass under
// the frame's work budget, beside one frame of 10,000 plain objects.  The
// figure that matters is the time of one such frame (goal: about 100 ms at
// most); random programs report their slowest frame as max_ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "draw/clip.h"
#include "draw/pixel_format.h"
#include "draw/screen.h"
#include "engine/interpreter.h"
#include "engine/object_pass.h"
#include "platform/surface.h"
#include "core/runtime_options.h"
#include "support/harness.h"
#include "support/records.h"
#include "support/save_writer.h"
#include "support/temp_files.h"

namespace hv {
namespace {

// A 2048 x 2048 32-bit back buffer in a fresh current folder, for the
// screen and file commands.
struct Stage {
  test::TempCwd cwd;
  std::unique_ptr<platform::Surface> back;
  Stage() {
    back = std::make_unique<platform::Surface>(2048, 2048, platform::PixelFormat::XRGB8888);
    g_screen.backBuffer = back.get();
    g_screen.surfaceWidth = g_screen.surfaceHeight = 2048;
    g_screen.format = platform::PixelFormat::XRGB8888;
    g_pixelFormat = MakePixelFormatInfo(platform::PixelFormat::XRGB8888);
    g_options.gameWidth = g_options.gameHeight = 2048;
    g_options.color32 = 1;
    ClipRect = platform::Rect{0, 0, 2048, 2048};
  }
  ~Stage() { g_screen.backBuffer = nullptr; }
};

ObjectRecord Runner() {
  ObjectRecord r = test::ProgramObject(0);
  r.set_cScrCnt(1);
  return r;
}

void RunLoop(benchmark::State& state, const std::vector<EventCommand>& program, int objects) {
  test::Harness h;
  Stage stage;
  g_options.color32 = 1;
  std::vector<ObjectRecord> records = {test::Program(program)};
  for (int k = 0; k < objects; ++k) records.push_back(Runner());
  h.Load(records);
  for (auto _ : state) {
    ProcessObjectsFrame();
    benchmark::ClobberMemory();
  }
}

// [save a global to slot 1; goto 0]: every pass rewrites the slot's file.
void BM_FrameOfSaveLoop(benchmark::State& state) { RunLoop(state, {{176, 1, 0, 500, 100}, {5, 0, 0, 0, 0}}, 1); }
BENCHMARK(BM_FrameOfSaveLoop)->Unit(benchmark::kMillisecond)->Iterations(10);

// [clear the 2048 x 2048 screen; goto 0].
void BM_FrameOfClearLoop(benchmark::State& state) { RunLoop(state, {{145, 40, 80, 120, 0}, {5, 0, 0, 0, 0}}, 1); }
BENCHMARK(BM_FrameOfClearLoop)->Unit(benchmark::kMillisecond)->Iterations(10);

// [fill a box over the screen; goto 0].
void BM_FrameOfFillLoop(benchmark::State& state) {
  RunLoop(state, {{221, 0, 0, 0, 0}, {5, 0, 0, 0, 0}}, 1);
}
BENCHMARK(BM_FrameOfFillLoop)->Unit(benchmark::kMillisecond)->Iterations(10);

// [huge ellipse; goto 0]: f0..f3 hold the box.
void BM_FrameOfEllipseLoop(benchmark::State& state) {
  RunLoop(state,
          {{10, 400, 0, -2000000000, 0}, {10, 401, 0, -2000000000, 0}, {10, 402, 0, 2000000000, 0},
           {10, 403, 0, 2000000000, 0}, {222, 400, 401, 402, 403}, {5, 4, 0, 0, 0}},
          1);
}
BENCHMARK(BM_FrameOfEllipseLoop)->Unit(benchmark::kMillisecond)->Iterations(10);

// 1,000 objects each looping [goto 0] for ever.
void BM_FrameOfThousandEndlessLoops(benchmark::State& state) { RunLoop(state, {{5, 0, 0, 0, 0}}, 1000); }
BENCHMARK(BM_FrameOfThousandEndlessLoops)->Unit(benchmark::kMillisecond)->Iterations(10);

// The reference: 10,000 objects running ten plain commands once.
void BM_FrameOfTenThousandPlainObjects(benchmark::State& state) {
  std::vector<EventCommand> rows;
  for (int k = 0; k < 10; ++k) rows.push_back({14, 100, 0, 100, 0});
  RunLoop(state, rows, 10000);
}
BENCHMARK(BM_FrameOfTenThousandPlainObjects)->Unit(benchmark::kMillisecond);

// Random programs over every command id (files, screen and present
// included), 24 records of which some loop back, one frame each; max_ms is
// the slowest frame seen.
void BM_FrameOfRandomPrograms(benchmark::State& state) {
  test::Harness h;
  Stage stage;
  std::mt19937 rng(12345);
  double worst = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<ObjectRecord> records;
    for (int p = 0; p < 4; ++p) {
      std::vector<EventCommand> rows;
      for (int k = 0; k + 1 < kProgramCommands; ++k) {
        const int32_t id = static_cast<int32_t>(rng() % 298);
        // Leave out quitting and scene changes, which end the run of frames.
        if (id == 36 || id == 37) continue;
        auto operand = [&]() -> int32_t {
          const uint32_t r = rng() % 8;
          return r < 3 ? static_cast<int32_t>(rng() % 8) : r < 6 ? 100 + static_cast<int32_t>(rng() % 700)
                                                                 : static_cast<int32_t>(rng());
        };
        rows.push_back({id, operand(), operand(), operand(), operand()});
      }
      rows.push_back({5, static_cast<int32_t>(rng() % 4), 0, 0, 0});  // and back
      records.push_back(test::Program(rows));
    }
    for (int k = 0; k < 20; ++k) {
      ObjectRecord r = test::ProgramObject(static_cast<int32_t>(rng() % 4));
      r.set_cScrCnt(1);
      records.push_back(r);
    }
    h.Load(records);
    g_options.color32 = 1;
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    ProcessObjectsFrame();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    worst = std::max(worst, ms);
  }
  state.counters["max_ms"] = worst;
}
BENCHMARK(BM_FrameOfRandomPrograms)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
}  // namespace hv
