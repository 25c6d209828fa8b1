// The particle renderers: one per particle draw kind, in a 32-bit and a
// 16-bit form, chosen per emitter through ParticleDrawTable.  Pixel kinds
// draw on the locked drawing target; sprite kinds draw the emitter's
// template object through the object draw kinds.
#pragma once

#include <cstdint>

namespace hv {

constexpr int kParticleDrawKindCount = 30;

// (ring owner S, slot k, drawing emitter D): S owns the particle, D gives
// colours, offsets, template and settings (the same record unless D is a
// mirror of S).
using ParticleRenderer = void (*)(int32_t owner, int32_t slot, int32_t drawer);

extern ParticleRenderer ParticleDrawTable[kParticleDrawKindCount];

// The particle tables for the game's pixel format: the renderers of one
// width, the movers, and the emitter processors of the object kind table
// (game start; the emitters refill the renderers before each draws).
void FillParticleTables(bool color32);

void FillParticleDrawTable32();
void FillParticleDrawTable16();
// Every entry := ParticleDrawNone (frames that skip drawing).
void ClearParticleDrawTable();

// Runs the renderer of kind; kinds outside the table draw nothing.
inline void DrawParticle(int32_t kind, int32_t owner, int32_t slot, int32_t drawer) {
  if (kind >= 0 && kind < kParticleDrawKindCount && ParticleDrawTable[kind]) ParticleDrawTable[kind](owner, slot, drawer);
}

inline bool IsSpriteDrawKind(int32_t kind) { return kind >= 16 && kind <= 19; }
inline bool IsAdditiveDrawKind(int32_t kind) { return kind >= 20 && kind <= 29; }

void ParticleDrawNone(int32_t owner, int32_t slot, int32_t drawer);
void ParticleDrawSpriteCycle(int32_t owner, int32_t slot, int32_t drawer);
void ParticleDrawSpriteTrailCycle(int32_t owner, int32_t slot, int32_t drawer);
void ParticleDrawSpriteLife(int32_t owner, int32_t slot, int32_t drawer);
void ParticleDrawSpriteTrailLife(int32_t owner, int32_t slot, int32_t drawer);

}  // namespace hv
