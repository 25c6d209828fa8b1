// Collision of an object's hit box with the cells of a tile map: which
// solid and slope cells the box overlaps at its next position, from which
// side it came, the push back out of solid cells, the landing on sloped
// floors and ceilings, and in bounce mode the rebound.
#pragma once

#include <cstdint>

namespace hv {

struct MapRecord;
struct ObjectRecord;

enum MapHitMode : int32_t { kMapHitCollide = 0, kMapHitBounce = 1 };

// Side bits of the cells a box overlaps: the side the box came from, and
// the slope cells (attribute mode only).  The same bits name the pushes
// made: 1 pushed down, 2 left, 4 up, 8 right.
enum MapHitBits : int32_t {
  kHitFromBelow = 1,
  kHitFromLeft = 2,
  kHitFromAbove = 4,
  kHitFromRight = 8,
  kHitFloorSlope = 0x10,
  kHitCeilingSlope = 0x20,
};

// The cells object o's hit box overlaps at its next position on map m with
// tile range lo..hi (the attribute table decides when the map has one and
// lo = hi = 0): whether any solid or slope cell was found, and the side
// bits collected over them.
struct MapHitScan {
  bool found = false;
  int32_t bits = 0;
};
MapHitScan ScanMapHit(const ObjectRecord& o, const MapRecord& m, int32_t lo, int32_t hi);

// The hit test of object obj against the map of map-layer object mapObject
// with the tile range lo..hi (in bounce mode lo and hi are restitution and
// friction in hundredths, and the cells are then chosen as for lo = hi = 0).
// cRetVal := 1 when any solid or slope cell overlaps the box, else 0; the
// flags variable receives the pushes made.  Nothing at all happens when
// mapObject is not a map layer.
void MapHitTest(int32_t obj, int32_t mapObject, int32_t flagsVar, int32_t lo, int32_t hi, int32_t mode);

}  // namespace hv
