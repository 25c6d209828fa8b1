// The draw-kind table: 49 renderers indexed by an object's dDrawFn, each
// drawing the object once onto the current drawing target.
#pragma once

#include <cstdint>

namespace hv {

constexpr int kDrawKindCount = 49;

using DrawKindRenderer = void (*)(int32_t obj);

extern DrawKindRenderer DrawKindTable[kDrawKindCount];

// Runs the renderer of draw kind k for object obj; kinds outside the table
// draw nothing.
inline void DrawObjectKind(int32_t k, int32_t obj) {
  if (k >= 0 && k < kDrawKindCount && DrawKindTable[k]) DrawKindTable[k](obj);
}

namespace elDraw {
// Fill the table for the running configuration: 32-bit or 16-bit software
// renderers, with the 3D renderers where the 3D device is usable.
void FillDrawKindTable32();
void FillDrawKindTable16();
// Fills the table for one configuration: 3D usable, 3D mode (1 = the 3D
// renderers replace the software ones), 32-bit or 16-bit pixels.
void FillDrawKindTable(bool d3dUsable, int32_t mode3D, bool color32);
}  // namespace elDraw

}  // namespace hv
