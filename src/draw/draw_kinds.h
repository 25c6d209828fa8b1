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
void FillDrawKindTable32();
void FillDrawKindTable16();
}  // namespace elDraw

}  // namespace hv
