// Layer objects: cameras that draw the plain objects of their layer number
// relative to their own position (kind 11 in table order, 13 sorted by z,
// 14 by foot line), and map layers (kind 12) that draw a tile map scrolled
// by their position.  The four processors are ObjectKindTable entries 11-14,
// stored by the draw family's table fill.
#pragma once

#include <cstdint>

namespace hv {

struct ObjectRecord;

// ObjectKindTable entries 11 (layer), 12 (map layer), 13 (z-sorted layer)
// and 14 (y-sorted layer), each taking the layer's record index.
void RunLayerObject(int32_t index);
void RunMapLayerObject(int32_t index);
void RunZSortedLayerObject(int32_t index);
void RunYSortedLayerObject(int32_t index);

// Draw kinds whose members the layer zoom scales (the zoomable 3D kinds).
bool IsZoomableDrawKind(int32_t drawKind);

// Draws member i of layer (already known to be a member) with the draw
// position of its draw kind, and restores that position afterwards.
// magFilter is the layer's magnification filter (1 point, 2 linear).
void DrawLayerMember(const ObjectRecord& layer, int32_t i, int32_t magFilter);

}  // namespace hv
