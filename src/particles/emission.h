// Emission: new particles in the free slots of an emitter's ring, laid out
// in rectangles, circles and fans, and the child emitters fired at a
// particle.  Random numbers come from the engine's one generator, drawn
// only where a setting asks for them, so a stored seed replays the same
// particles.
#pragma once

#include <cstdint>

#include "particles/emitter_record.h"

namespace hv {

// One emission of the emitter record at index i: up to its burst count of
// particles.  Neither the kind nor the state is tested; a record without a
// ring spawns nothing but still steps its angles and stops when one-shot.
// An emission that would start again on an emitter that is already
// emitting (a chain of birth children leading back) does nothing.
void EmitterEmit(int32_t index);

// Fills ring slot k of emitter e (index i): position, angle, speed,
// velocity, size, trail; fires the birth child; marks the particle born.
void ParticleSpawn(int32_t index, int32_t slot);

// How a child emitter is handed the particle's direction and speed.
enum class ChildHandOver {
  Motion,   // alive and death children: angle and speed of the velocity
  Nominal,  // hit and bounce children: angle of the velocity, the speed field
};

// Fires child emitter `child` at particle p: its area origin := p's
// position truncated, its burst count := burst; flag bit 0 hands over the
// angle, bit 1 the speed; then one emission.  A child that is not an
// emitter record does nothing.
void FireChildEmitter(int32_t child, const ParticleRecord& p, int32_t burst, int32_t flags, ChildHandOver how);

// L, the trail length the particles of emitter index live by: the length
// of the trails as allocated; for a ring without trails the record's -1,
// or 0 when the record asked for a trail too long to allocate (its
// particles then end without a fade).
int32_t TrailLengthOf(int32_t index);

// The trail point j of particle k of emitter index (clamped to the trail
// as allocated); the particle's position when it has no trail.
TrailPoint TrailPointOf(int32_t index, int32_t slot, int64_t j);

}  // namespace hv
