#include "draw/draw_kinds.h"

namespace hv {

static void DrawNothing(int32_t) {}

DrawKindRenderer DrawKindTable[kDrawKindCount] = {};

namespace elDraw {

// Renderers are not wired yet: every kind draws nothing.
void FillDrawKindTable32() {
  for (auto& e : DrawKindTable) e = DrawNothing;
}
void FillDrawKindTable16() {
  for (auto& e : DrawKindTable) e = DrawNothing;
}

}  // namespace elDraw
}  // namespace hv
