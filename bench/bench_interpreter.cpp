// Event interpreter throughput and the cost of the object pass, each beside
// a tight loop doing the same arithmetic directly, so that the dispatch
// overhead reads as a ratio.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/move_modes.h"
#include "engine/object_pass.h"
#include "engine/object_table.h"
#include "support/harness.h"
#include "support/records.h"

namespace hv {
namespace {

// Ten simple arithmetic commands on b0..b3 and f0..f6.
const std::vector<EventCommand> kBlock = {
    {14, 100, 0, 100, 0},     // b0 += 1
    {14, 400, 0, 25, 0},      // f0 += 0.25
    {15, 401, 0, 50, 0},      // f1 *= 0.5
    {32, 402, 400, 0, 0},     // f2 -= f0
    {14, 403, 402, 0, 404},   // f4 := f3 + f2
    {22, 101, 100, 255, 0},   // b1 := b0 AND 255
    {73, 102, 101, 3, 0},     // b2 := b1 OR 3
    {70, 103, 1, 0, 0},       // b3 <<= 1
    {98, 405, 0, 200, 0},     // f5 /= 2
    {26, 406, 0, 100, 10000}, // f6 := min(f6 + 1, 100)
};

std::vector<EventCommand> Program(int blocks) {
  std::vector<EventCommand> rows;
  for (int b = 0; b < blocks; ++b) rows.insert(rows.end(), kBlock.begin(), kBlock.end());
  return rows;
}

// The same ten operations on plain fields, as a compiler would do them
// without an interpreter: float reads, double arithmetic, truncation.
struct Direct {
  int32_t b[4] = {};
  float f[7] = {1, 1, 0, 0, 0, 1, 0};
};
inline void DirectBlock(Direct& d) {
  d.b[0] = static_cast<int32_t>(static_cast<double>(d.b[0]) + 1.0);
  d.f[0] = static_cast<float>(d.f[0] + 0.25);
  d.f[1] = static_cast<float>(d.f[1] * 0.5);
  d.f[2] = static_cast<float>(static_cast<double>(d.f[2]) - d.f[0]);
  d.f[4] = static_cast<float>(static_cast<double>(d.f[3]) + d.f[2]);
  d.b[1] = d.b[0] & 255;
  d.b[2] = d.b[1] | 3;
  d.b[3] = static_cast<int32_t>(static_cast<uint32_t>(d.b[3]) << 1);
  d.f[5] = static_cast<float>(d.f[5] / 2.0);
  const double s = d.f[6] + 1.0;
  d.f[6] = static_cast<float>(s < 100.0 ? s : 100.0);
}

// One object running a 50-command program, per run.
void BM_InterpreterFiftyCommands(benchmark::State& state) {
  test::Harness h;
  h.Load({test::Program(Program(5)), test::ProgramObject(0)});
  h.At(1).set_cScrCnt(1);
  for (auto _ : state) {
    MoveModeProgramOnly(1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_InterpreterFiftyCommands);

void BM_DirectFiftyOperations(benchmark::State& state) {
  Direct d;
  for (auto _ : state) {
    for (int b = 0; b < 5; ++b) DirectBlock(d);
    benchmark::DoNotOptimize(d);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_DirectFiftyOperations);

constexpr int kObjects = 10000;

// The object pass over 10,000 plain objects, each running a 10-command
// program, per frame (drawing with the no-op renderers).
void BM_ObjectPassTenThousand(benchmark::State& state) {
  test::Harness h;
  std::vector<ObjectRecord> recs;
  recs.push_back(test::Program(Program(1)));
  for (int i = 0; i < kObjects; ++i) {
    ObjectRecord r = test::ProgramObject(0);
    r.set_cScrCnt(1);
    recs.push_back(r);
  }
  h.Load(recs);
  for (auto _ : state) {
    ProcessObjectsFrame();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kObjects * 10);
}
BENCHMARK(BM_ObjectPassTenThousand)->Unit(benchmark::kMicrosecond);

void BM_DirectTenThousand(benchmark::State& state) {
  std::vector<Direct> objects(kObjects);
  for (auto _ : state) {
    for (Direct& d : objects) DirectBlock(d);
    benchmark::DoNotOptimize(objects.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kObjects * 10);
}
BENCHMARK(BM_DirectTenThousand)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hv
