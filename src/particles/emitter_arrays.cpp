#include "particles/emitter_arrays.h"

#include <vector>

#include "engine/object_table.h"

namespace hv {
namespace {

struct EmitterArrays {
  std::vector<ParticleRecord> ring;
  std::vector<TrailPoint> trails;  // ring.size() x points, element-major
  int32_t points = 0;
};

// Indexed by record index; entries of records without arrays stay empty.
std::vector<EmitterArrays> g_arrays;

bool IsEmitter(const ObjectRecord& r) {
  return r.kind() == kKindEmitterRunning || r.kind() == kKindEmitterPaused;
}

}  // namespace

void AllocEmitterArrays() {
  FreeEmitterArrays();
  const int32_t n = g_objects.count();
  int64_t particles = 0, trailPoints = 0;
  for (int32_t i = 0; i < n; ++i) {
    ObjectRecord& r = g_objects.records[static_cast<size_t>(i)];
    if (!IsEmitter(r)) continue;
    r.seti(emitterf::ring, 0);
    const int32_t k = r.i(emitterf::ringSize);
    const int64_t points = int64_t{r.i(emitterf::trailLength)} + 1;
    if (k <= 0 || k > kMaxRingSize) continue;
    const int32_t p = (points > 0 && points <= kMaxTrailPoints) ? static_cast<int32_t>(points) : 0;
    if (particles + k > kMaxTotalParticles || trailPoints + int64_t{k} * p > kMaxTotalTrailPoints) continue;
    particles += k;
    trailPoints += int64_t{k} * p;
    if (g_arrays.size() <= static_cast<size_t>(i)) g_arrays.resize(static_cast<size_t>(n));
    EmitterArrays& a = g_arrays[static_cast<size_t>(i)];
    a.ring.assign(static_cast<size_t>(k), ParticleRecord{});
    a.trails.assign(static_cast<size_t>(k) * static_cast<size_t>(p), TrailPoint{});
    a.points = p;
  }
}

void FreeEmitterArrays() {
  g_arrays.clear();
  g_arrays.shrink_to_fit();
  const int32_t n = g_objects.count();
  for (int32_t i = 0; i < n; ++i) {
    ObjectRecord& r = g_objects.records[static_cast<size_t>(i)];
    if (IsEmitter(r)) r.seti(emitterf::ring, 0);
  }
}

void FreeEmitterArraysOf(int64_t record) {
  if (record < 0 || record >= static_cast<int64_t>(g_arrays.size())) return;
  g_arrays[static_cast<size_t>(record)] = EmitterArrays{};
}

std::span<ParticleRecord> EmitterRing(int64_t record) {
  if (record < 0 || record >= static_cast<int64_t>(g_arrays.size())) return {};
  return g_arrays[static_cast<size_t>(record)].ring;
}

std::span<TrailPoint> ParticleTrail(int64_t record, int64_t element) {
  if (record < 0 || record >= static_cast<int64_t>(g_arrays.size())) return {};
  EmitterArrays& a = g_arrays[static_cast<size_t>(record)];
  if (element < 0 || element >= static_cast<int64_t>(a.ring.size()) || a.points == 0) return {};
  return std::span<TrailPoint>(a.trails).subspan(static_cast<size_t>(element) * static_cast<size_t>(a.points),
                                                 static_cast<size_t>(a.points));
}

int32_t EmitterTrailPoints(int64_t record) {
  if (record < 0 || record >= static_cast<int64_t>(g_arrays.size())) return 0;
  return g_arrays[static_cast<size_t>(record)].ring.empty() ? 0 : g_arrays[static_cast<size_t>(record)].points;
}

}  // namespace hv
