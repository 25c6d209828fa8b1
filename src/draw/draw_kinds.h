// The draw family's rows of the engine's draw-kind table (declared in
// engine/dispatch_tables.h).
#pragma once

#include <cstdint>

#include "engine/dispatch_tables.h"

namespace hv {

namespace elDraw {
// Fill the table for the running configuration: 32-bit or 16-bit software
// renderers (the 3D layer's fill then adds its renderers where the 3D
// device is usable).
void FillDrawKindTable32();
void FillDrawKindTable16();
// The draw family's one fill at game start: one of the two above, the
// map-draw table and the layer rows (11-14) of the object-kind table.
void FillDrawTables(bool color32);
// Fills the table for one configuration: 3D usable, 3D mode (1 = the 3D
// renderers replace the software ones), 32-bit or 16-bit pixels.
void FillDrawKindTable(bool d3dUsable, int32_t mode3D, bool color32);
}  // namespace elDraw

}  // namespace hv
