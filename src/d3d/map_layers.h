// The 3D tile drawers of map layers, drawn through the layer object's flat
// (made from its map's image), and their map-draw table entries.
#pragma once

#include <cstdint>

namespace hv::el4D {

// The map-draw table's drawer signature: (map-layer object, scroll x and y
// mod the cell size, first column, first row, window left, top, right,
// bottom).
void DrawMapLayerKeyed(int32_t obj, int32_t mx, int32_t my, int32_t c0, int32_t r0, int32_t left, int32_t top,
                       int32_t right, int32_t bottom);
void DrawMapLayerOpaque(int32_t obj, int32_t mx, int32_t my, int32_t c0, int32_t r0, int32_t left, int32_t top,
                        int32_t right, int32_t bottom);
void DrawMapLayerKeyedParitySet(int32_t obj, int32_t mx, int32_t my, int32_t c0, int32_t r0, int32_t left,
                                int32_t top, int32_t right, int32_t bottom);
void DrawMapLayerKeyedParityClear(int32_t obj, int32_t mx, int32_t my, int32_t c0, int32_t r0, int32_t left,
                                  int32_t top, int32_t right, int32_t bottom);
// The map scaled by dZoom percent about the layer's centre offset taken as a
// screen point.  A zoom that makes a tile smaller than one pixel (or a zoom
// of 0 or below) draws nothing, and only the tiles that reach into the
// viewport are visited.
void DrawMapLayerZoomed(int32_t obj, int32_t mx, int32_t my, int32_t c0, int32_t r0, int32_t left, int32_t top,
                        int32_t right, int32_t bottom);

// The 3D entries of the map-draw table for a usable device: the zoomed
// drawer at 4 and 5, and in 3D mode 1 the flat drawers at 0-3 and 7-9.
void InstallMapDrawers3D(int32_t mode3D);

}  // namespace hv::el4D
