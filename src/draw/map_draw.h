// The map-draw table: the tile drawers of map layers, indexed by the map
// layer's dDrawFn, and the software drawers with their parity wrappers.
#pragma once

#include <cstdint>

namespace hv {

constexpr int kMapDrawKindCount = 10;

// (map-layer object, scroll x mod cell, scroll y mod cell, first column,
// first row, window left, top, right, bottom); the window is in screen
// pixels, right and bottom exclusive.
using MapDrawFn = void (*)(int32_t obj, int32_t mx, int32_t my, int32_t c0, int32_t r0, int32_t left, int32_t top,
                           int32_t right, int32_t bottom);

extern MapDrawFn MapDrawTable[kMapDrawKindCount];

// Runs drawer k of the table; kinds outside it draw nothing.
inline void DrawMapKind(int64_t k, int32_t obj, int32_t mx, int32_t my, int32_t c0, int32_t r0, int32_t left,
                        int32_t top, int32_t right, int32_t bottom) {
  if (k >= 0 && k < kMapDrawKindCount && MapDrawTable[k]) MapDrawTable[k](obj, mx, my, c0, r0, left, top, right, bottom);
}

namespace elDraw {

// Fills the table for the running configuration (3D usable, 3D mode).
void FillMapDrawTable();
void FillMapDrawTable(bool d3dUsable, int32_t mode3D);

// Tiles of the map-layer object's map over the window plus one cell before
// and two after it on each side, tile v of the tile sheet per non-zero
// cell, the default tile outside the map; keyed or opaque blits from the
// surface form of the map's image.
void DrawMapLayerKeyed(int32_t obj, int32_t mx, int32_t my, int32_t c0, int32_t r0, int32_t left, int32_t top,
                       int32_t right, int32_t bottom);
void DrawMapLayerOpaque(int32_t obj, int32_t mx, int32_t my, int32_t c0, int32_t r0, int32_t left, int32_t top,
                        int32_t right, int32_t bottom);
// DrawMapLayerKeyed only while the frame parity dHalfAB is 1, respectively 0.
void DrawMapLayerKeyedParitySet(int32_t obj, int32_t mx, int32_t my, int32_t c0, int32_t r0, int32_t left,
                                int32_t top, int32_t right, int32_t bottom);
void DrawMapLayerKeyedParityClear(int32_t obj, int32_t mx, int32_t my, int32_t c0, int32_t r0, int32_t left,
                                  int32_t top, int32_t right, int32_t bottom);
void DrawMapLayerNone(int32_t obj, int32_t mx, int32_t my, int32_t c0, int32_t r0, int32_t left, int32_t top,
                      int32_t right, int32_t bottom);

}  // namespace elDraw
}  // namespace hv
