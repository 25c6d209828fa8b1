// Particles bouncing on a tile map: the movers of the on-map kinds call
// this after their move.
#pragma once

#include <cstdint>

namespace hv {

// Bounces particle `slot` of emitter `emitter` off the solid and sloped
// cells of the map its map-layer field names, given its position (ox, oy)
// before the move: the faces it came through reverse its velocity by the
// bounce factor, slopes mirror it, and the map hit action may end it or
// fire its children.  A map that does not exist, a cell size of 0 or a
// slope whose run is 0 leave the particle alone.
void ParticleBounceOnMap(int32_t slot, int32_t emitter, float ox, float oy);

}  // namespace hv
