/*
 * Unsigned arithmetic makes the multiply wrap safely at 32 bits; from the starting state 1, the
 * first draw is 41.
 */
#include "engine/random.h"

namespace hv {

static uint32_t g_randomState = 1;

void SeedRandom(uint32_t seed) { g_randomState = seed; }

int32_t DrawRandom() {
  g_randomState = g_randomState * 214013u + 2531011u;
  return static_cast<int32_t>((g_randomState >> 16) & 0x7FFFu);
}

uint32_t RandomState() { return g_randomState; }

}  // namespace hv
