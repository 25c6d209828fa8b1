// The particle rings of emitter records (kinds 15 and 16) and the trail of
// every particle.  The arrays live beside the object table, one entry per
// record index, holding the sizes actually allocated; the ring word of the
// record (int 1) and the trail word of each particle stay 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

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

// The ring of record index (empty when it has none).
std::span<ParticleRecord> EmitterRing(int64_t record);
// The trail of element k of that ring (empty when there is none).
std::span<TrailPoint> ParticleTrail(int64_t record, int64_t element);
// Points per trail of that ring: L + 1 as allocated, 0 when none.
int32_t EmitterTrailPoints(int64_t record);

}  // namespace hv
