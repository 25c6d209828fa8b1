// One frame of 10,000 objects following Catmull-Rom paths with a looping
// animation (move mode 8), beside the object pass over the same 10,000
// objects with their move mode paused, so the path and animation cost reads
// as the difference and the ratio between the two.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/object_pass.h"
#include "engine/object_table.h"
#include "support/harness.h"
#include "support/records.h"

namespace hv {
namespace {

constexpr int kObjects = 10000;
constexpr int kPaths = 4;

// Record 0 an empty program; 1..4 closed curve paths of eight points; 5 an
// animation set of four 8-frame animations; then the objects, spread over
// the paths, their points and their frames so that no two walk in step.
constexpr int kAnimSet = kPaths + 1;
std::vector<ObjectRecord> Scene(int32_t moveMode) {
  std::vector<ObjectRecord> recs = {test::Program({})};
  for (int p = 0; p < kPaths; ++p) {
    std::vector<PathPoint> pts;
    for (int k = 0; k < 8; ++k) {
      const int16_t x = static_cast<int16_t>((k < 4 ? k : 7 - k) * 40 + p * 5);
      const int16_t y = static_cast<int16_t>((k < 2 || k > 5 ? 0 : 60) + p * 3);
      pts.push_back({13, static_cast<int16_t>(5 + p * 4), x, y});
    }
    pts.push_back({0, 0, 0, 0});
    recs.push_back(test::Path(0.0f, 0, 0, true, pts));
  }
  recs.push_back(test::AnimationSet(0, 16, 16, {7, 15, 23, 31}));
  for (int i = 0; i < kObjects; ++i) {
    ObjectRecord r = test::PlainObject();
    r.set_moveMode(moveMode);
    r.set_dLayer(0);  // drawn by a layer, so the pass itself draws nothing
    r.set_cScrCnt(1);
    r.set_cInitX(i % 600);
    r.set_cInitY((i / 600) * 20);
    r.set_cPthEvt(1 + i % kPaths);
    r.set_cPtNPoi(static_cast<int16_t>(i % 8));
    r.set_cPtNSpd(static_cast<float>(i % 7) / 7.0f);
    r.set_animSet(kAnimSet);
    r.set_cNowAnm(static_cast<int16_t>(i % 4));
    r.set_animLastShown(i % 4);
    r.set_cNowFrm(static_cast<int16_t>((i % 4) * 8 + i % 8));
    r.set_cAnimSp(i % 3);
    r.set_cellsPerRow(8);
    r.set_cellWidth(16);
    r.set_cellHeight(16);
    recs.push_back(r);
  }
  return recs;
}

void RunFrames(benchmark::State& state, int32_t moveMode) {
  test::Harness h;
  h.Load(Scene(moveMode));
  for (auto _ : state) {
    ProcessObjectsFrame();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}

// Path and animation loop (mode 8) on every object.
void BM_CurvePathsAndAnimationTenThousand(benchmark::State& state) { RunFrames(state, 8); }
BENCHMARK(BM_CurvePathsAndAnimationTenThousand)->Unit(benchmark::kMicrosecond);

// The same objects paused (mode 9): the pass alone.
void BM_PlainObjectPassTenThousand(benchmark::State& state) { RunFrames(state, 9); }
BENCHMARK(BM_PlainObjectPassTenThousand)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hv
