// The 3D background drawers: the tiled scroll, the rolling drum and the
// raster wave drawn through a flat, and the draw kinds built on them.
#pragma once

#include <cstdint>

#include "engine/object_record.h"
#include "platform/surface.h"

namespace hv::el4D {

// The source rectangle as one tile repeated over the whole screen, shifted
// by the position and the object's scroll offsets, which then advance.
// Nothing happens for an empty tile; flat 0 draws nothing but scrolls.
void DrawTiledScroll(float vx, float vy, float x, float y, int32_t flat, const platform::Rect& src,
                     ObjectRecord& obj);
// The drum and the wave of the software forms, one flat draw per line;
// flat 0 draws nothing but the phase advances.
void DrawSineStrips(float x, float y, int32_t mode, float speed, int32_t flat, const platform::Rect& src,
                    ObjectRecord& obj);
void WaveImageRaster(int32_t flat, float x, float y, int32_t amplitude, int32_t divisor, float speed,
                     const platform::Rect& src, ObjectRecord& obj, int32_t mode);

void DrawImageWaveObject(int32_t obj);      // 8
void DrawTiledScrollObject(int32_t obj);    // 9
void DrawSineStripsObject(int32_t obj);     // 13
void DrawTiledTranslucent(int32_t obj);     // 27
void DrawTiledAdditiveScaled(int32_t obj);  // 28
// Kinds 27 and 28 outside 3D mode 1: through the object's flat when it has
// one (no size test), else by the software renderer the table held.
void TiledTranslucentFlatOrSoftware(int32_t obj);
void TiledAdditiveFlatOrSoftware(int32_t obj);

// Installs kinds 8, 9, 13, 27 and 28 for a usable device: the 3D renderers
// in 3D mode 1; otherwise kinds 27 and 28 draw through the object's flat
// when it has one and by the software renderer already in the table when not.
void InstallBackgroundKinds(int32_t mode3D);

}  // namespace hv::el4D
