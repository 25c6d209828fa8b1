/*
 * Owns the particle and trail storage of the emitters, kept by record index beside the object
 * table. Allocation and freeing both walk that table, so it must be filled before the one and
 * still present for the other. Either call invalidates spans taken earlier.
 */
#include "particles/emitter_arrays.h"

#include <vector>

#include "engine/object_table.h"

namespace hv {

std::vector<EmitterArrays> g_emitterArrays;

namespace {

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
    // Widened before adding, so the largest trail length cannot overflow.
    const int64_t points = int64_t{r.i(emitterf::trailLength)} + 1;
    if (k <= 0 || k > kMaxRingSize) continue;
    // An unusable trail length only drops the trails; the ring is still allocated.
    const int32_t p = (points > 0 && points <= kMaxTrailPoints) ? static_cast<int32_t>(points) : 0;
    // Skips just this emitter; a smaller one later may still fit the totals.
    if (particles + k > kMaxTotalParticles || trailPoints + int64_t{k} * p > kMaxTotalTrailPoints) continue;
    particles += k;
    trailPoints += int64_t{k} * p;
    if (g_emitterArrays.size() <= static_cast<size_t>(i)) g_emitterArrays.resize(static_cast<size_t>(n));
    EmitterArrays& a = g_emitterArrays[static_cast<size_t>(i)];
    a.ring.assign(static_cast<size_t>(k), ParticleRecord{});
    // With 3 particles of 4 points, the trail of element 2 starts at point 8.
    a.trails.assign(static_cast<size_t>(k) * static_cast<size_t>(p), TrailPoint{});
    a.points = p;
  }
}

void FreeEmitterArrays() {
  g_emitterArrays.clear();
  g_emitterArrays.shrink_to_fit();
  const int32_t n = g_objects.count();
  for (int32_t i = 0; i < n; ++i) {
    ObjectRecord& r = g_objects.records[static_cast<size_t>(i)];
    if (IsEmitter(r)) r.seti(emitterf::ring, 0);
  }
}

void FreeEmitterArraysOf(int64_t record) {
  if (record < 0 || record >= static_cast<int64_t>(g_emitterArrays.size())) return;
  g_emitterArrays[static_cast<size_t>(record)] = EmitterArrays{};
}

}  // namespace hv
