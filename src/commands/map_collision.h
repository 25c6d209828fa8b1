// Collision of an object's hit box with the cells of a tile map: which
// solid and slope cells the box overlaps at its next position, from which
// side it came, the push back out of solid cells, the landing on sloped
// floors and ceilings, and in bounce mode the rebound.
#pragma once

#include <cstdint>

namespace hv {

struct MapRecord;

enum MapHitMode : int32_t { kMapHitCollide = 0, kMapHitBounce = 1 };

// Side bits of the cells a box overlaps: the side the box came from, and
// the slope cells (attribute mode only).
enum MapHitBits : int32_t {
  kHitFromBelow = 1,  // pushes the box down (a ceiling)
  kHitFromLeft = 2,   // pushes it left (a wall on its right)
  kHitFromAbove = 4,  // pushes it up (a floor)
  kHitFromRight = 8,  // pushes it right (a wall on its left)
  kHitFloorSlope = 0x10,
  kHitCeilingSlope = 0x20,
};

// The hit test of object obj against the map of map-layer object mapObject
// with the tile range lo..hi (attribute mode when the map has its table and
// lo = hi = 0; in bounce mode lo and hi are restitution and friction in
// hundredths).  cRetVal := 1 when any solid or slope cell overlaps the box,
// else 0; the flags variable receives the pushes made.  Nothing at all
// happens when mapObject is not a map layer.
void MapHitTest(int32_t obj, int32_t mapObject, int32_t flagsVar, int32_t lo, int32_t hi, int32_t mode);

// The hit bits of obj's box at its next position against map m with the
// tile range lo..hi, nothing moved; 0 when no cell is hit.
int32_t MapHitBitsOf(int32_t obj, const MapRecord& m, int32_t lo, int32_t hi);

}  // namespace hv
