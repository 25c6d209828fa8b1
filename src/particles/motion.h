// The particle movers: one per motion kind, called once per live particle
// per frame by the emitter update through ParticleMotionTable.
#pragma once

#include <cstdint>

namespace hv {

constexpr int kParticleMotionKindCount = 13;

using ParticleMover = void (*)(int32_t emitter, int32_t slot);

extern ParticleMover ParticleMotionTable[kParticleMotionKindCount];

// Stores the 13 movers (game start).
void FillParticleMotionTable();

// Runs the mover of kind for particle slot of emitter; kinds outside the
// table do nothing.
inline void MoveParticle(int32_t kind, int32_t emitter, int32_t slot) {
  if (kind >= 0 && kind < kParticleMotionKindCount && ParticleMotionTable[kind]) ParticleMotionTable[kind](emitter, slot);
}

void ParticleMoveNone(int32_t emitter, int32_t slot);
void ParticleMoveStraight(int32_t emitter, int32_t slot);
void ParticleMoveGravity(int32_t emitter, int32_t slot);
void ParticleMoveGravityOnMap(int32_t emitter, int32_t slot);
void ParticleMoveSteer(int32_t emitter, int32_t slot);
void ParticleMoveDrift(int32_t emitter, int32_t slot);
void ParticleMoveDriftOnMap(int32_t emitter, int32_t slot);
void ParticleMoveAttractY(int32_t emitter, int32_t slot);
void ParticleMoveAttractX(int32_t emitter, int32_t slot);
void ParticleMoveAttractXY(int32_t emitter, int32_t slot);
void ParticleMoveHoming(int32_t emitter, int32_t slot);
void ParticleMoveScripted(int32_t emitter, int32_t slot);

}  // namespace hv
