// The particle rings of emitter records (kinds 15 and 16) and the trail of
// every particle.  The arrays live beside the object table, one entry per
// record index, holding the sizes actually allocated; the ring word of the
// record (int 1) and the trail word of each particle stay 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace hv {

// One particle of a ring: 40 bytes, stored raw in "SP" save blocks.
struct ParticleRecord {
  int32_t life;  // 0 free, 1 born this frame, 2.. age + 1, negative fading
  float x, y;    // relative to the emitter's screen origin
  float width, height;
  float vx, vy;
  float angle;
  float speed;
  uint32_t trail;  // always 0 here: the trail sits in the side table
};
static_assert(sizeof(ParticleRecord) == 40);
static_assert(offsetof(ParticleRecord, trail) == 36);

// One trail point in particle coordinates; point 0 is the newest.
struct TrailPoint {
  float x, y;
};
static_assert(sizeof(TrailPoint) == 8);

// Emitter record fields these arrays are sized from.
namespace emitterf {
enum : int { ring = 1, ringSize = 2, trailLength = 3 };
}

// Limits on the sizes taken from records: a ring of more elements, or a
// trail of more points, gets no arrays at all.  The totals bound what one
// table may allocate; emitters past them get no arrays either.
constexpr int32_t kMaxRingSize = 65536;
constexpr int32_t kMaxTrailPoints = 4096;
constexpr int64_t kMaxTotalParticles = int64_t{1} << 21;
constexpr int64_t kMaxTotalTrailPoints = int64_t{1} << 24;

// Allocates the ring and trails of every emitter among records 0..N-1, each
// particle free (life 0, every other field 0), and clears the ring word.
// Any arrays left from before are freed first.
void AllocEmitterArrays();
// Frees every ring and trail and clears the ring word of every emitter.
void FreeEmitterArrays();

// Drops the arrays of one record (a record that stops being an emitter).
void FreeEmitterArraysOf(int64_t record);

// The arrays of one record; indexed by record index, entries of records
// without arrays stay empty.  Read them through the accessors below, which
// every particle step calls (so they are inline).
struct EmitterArrays {
  std::vector<ParticleRecord> ring;
  std::vector<TrailPoint> trails;  // ring.size() x points, element-major
  int32_t points = 0;
};
extern std::vector<EmitterArrays> g_emitterArrays;

// The ring of record index (empty when it has none).
inline std::span<ParticleRecord> EmitterRing(int64_t record) {
  if (record < 0 || record >= static_cast<int64_t>(g_emitterArrays.size())) return {};
  return g_emitterArrays[static_cast<size_t>(record)].ring;
}
// The trail of element k of that ring (empty when there is none).
inline std::span<TrailPoint> ParticleTrail(int64_t record, int64_t element) {
  if (record < 0 || record >= static_cast<int64_t>(g_emitterArrays.size())) return {};
  EmitterArrays& a = g_emitterArrays[static_cast<size_t>(record)];
  if (element < 0 || element >= static_cast<int64_t>(a.ring.size()) || a.points == 0) return {};
  return std::span<TrailPoint>(a.trails).subspan(static_cast<size_t>(element) * static_cast<size_t>(a.points),
                                                 static_cast<size_t>(a.points));
}
// Points per trail of that ring: L + 1 as allocated, 0 when none.
inline int32_t EmitterTrailPoints(int64_t record) {
  if (record < 0 || record >= static_cast<int64_t>(g_emitterArrays.size())) return 0;
  const EmitterArrays& a = g_emitterArrays[static_cast<size_t>(record)];
  return a.ring.empty() ? 0 : a.points;
}

}  // namespace hv
