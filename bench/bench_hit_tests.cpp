// One frame of box hit tests: 1,000 moving objects each testing its box
// against a range of 1,000 others (a million box tests) through the hit-test
// command, beside the same tests written directly over the same records.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "commands/command_table.h"
#include "engine/engine_state.h"
#include "engine/object_table.h"
#include "support/harness.h"
#include "support/records.h"

namespace hv {
namespace {

constexpr int kMovers = 1000, kTargets = 1000;

// Movers 0..999 and targets 1000..1999 scattered over a 640 x 480 scene,
// 12 x 12 boxes, so that a few tests in a thousand hit.
void Scatter(test::Harness& h) {
  std::vector<ObjectRecord> recs;
  uint32_t seed = 12345;
  const auto next = [&seed](uint32_t range) {
    seed = seed * 214013u + 2531011u;
    return static_cast<float>((seed >> 16) % range);
  };
  for (int i = 0; i < kMovers + kTargets; ++i) {
    ObjectRecord r = test::PlainObject();
    const float x = next(640), y = next(480);
    r.set_cXpos(x), r.set_cXnpos(x), r.set_cYpos(y), r.set_cYnpos(y);
    r.set_cXadd(i % 3 - 1.0f), r.set_cYadd(i % 5 - 2.0f);
    r.set_cHitX2(12), r.set_cHitY2(12);
    recs.push_back(r);
  }
  h.Load(recs);
  g_engine.hitMargin = 0.999f;
}

void BM_HitTestRangeFrame(benchmark::State& state) {
  test::Harness h;
  Scatter(h);
  int64_t hits = 0;
  for (auto _ : state) {
    for (int i = 0; i < kMovers; ++i) {
      RunCommand(28, i, 0, 0, 0, 0);  // move
      RunCommand(19, i, kMovers, kMovers + kTargets - 1, 0, 0);
      hits += h.At(i).cRetVal();
    }
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * kMovers * kTargets);
}
BENCHMARK(BM_HitTestRangeFrame)->Unit(benchmark::kMillisecond);

// The same frame written out: the next position moved, each candidate's
// box formed with the margin and compared axis by axis, its state and kind
// checked on an overlap, and the hit bookkeeping with side bits.
void BM_DirectBoxTestsFrame(benchmark::State& state) {
  test::Harness h;
  Scatter(h);
  ObjectRecord* recs = g_objects.records.data();
  int64_t hits = 0;
  for (auto _ : state) {
    const float m = g_engine.hitMargin;
    for (int i = 0; i < kMovers; ++i) {
      ObjectRecord& o = recs[i];
      o.set_cXnpos(o.cXnpos() + o.cXadd());
      o.set_cYnpos(o.cYnpos() + o.cYadd());
      o.set_cRetVal(0);
      o.set_cHitEvt(0);
      const float l = o.cXnpos() + o.cHitX1(), t = o.cYnpos() + o.cHitY1();
      const float r = o.cXnpos() + o.cHitX2(), b = o.cYnpos() + o.cHitY2();
      for (int j = kMovers; j < kMovers + kTargets; ++j) {
        ObjectRecord& c = recs[j];
        if (!(c.cXnpos() + c.cHitX1() - m <= r) || !(l <= c.cXnpos() + c.cHitX2() + m)) continue;
        if (!(c.cYnpos() + c.cHitY1() - m <= b) || !(t <= c.cYnpos() + c.cHitY2() + m)) continue;
        if (c.state() != kStateRunning || c.kind() != kKindPlain) continue;
        {
          o.set_cRetVal(o.cRetVal() + 1);
          o.set_cHitEvt(j);
          c.set_cHitEvt(i);
          const float ol = o.cXpos() + o.cHitX1(), ot = o.cYpos() + o.cHitY1();
          const float orr = o.cXpos() + o.cHitX2(), ob = o.cYpos() + o.cHitY2();
          const float hl = c.cXpos() + c.cHitX1(), ht = c.cYpos() + c.cHitY1();
          const float hr = c.cXpos() + c.cHitX2(), hb = c.cYpos() + c.cHitY2();
          c.set_cHitDir((ot > hb ? 1 : 0) | (hl > orr ? 2 : 0) | (ht > ob ? 4 : 0) | (ol > hr ? 8 : 0));
        }
      }
      hits += o.cRetVal();
    }
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * kMovers * kTargets);
}
BENCHMARK(BM_DirectBoxTestsFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hv
