// The process-wide random generator: one 32-bit linear congruential state
// (x := x * 214013 + 2531011 mod 2^32) whose draws are bits 16..30 of the new
// state, 0..32767.  Every user of random numbers draws from this one state,
// so a stored seed replays the same sequence.
#pragma once

#include <cstdint>

namespace hv {

// State := seed.
void SeedRandom(uint32_t seed);
// Advances the state and returns bits 16..30 of the new state (0..32767).
int32_t DrawRandom();
// The current state, for saving and tests.
uint32_t RandomState();

}  // namespace hv
