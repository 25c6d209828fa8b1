// The emitter processors of the object kind table: kind 15 (running) and
// kind 16 (paused), stored there by FillParticleTables.
#pragma once

#include <cstdint>

namespace hv {

// Emits at the emitter's interval, places it on the screen and walks its
// ring once: trail, move, cull, draw, children, age.
void RunEmitterObject(int32_t index);
// Places the emitter and draws what its ring holds; nothing moves.
void RunPausedEmitterObject(int32_t index);

}  // namespace hv
