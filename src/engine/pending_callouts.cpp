// Call-outs of the engine core whose families are not built yet.  Each is a
// no-op that the family replaces with the real routine when it lands.
#include "engine/move_modes.h"
#include "engine/object_pass.h"
#include "platform/window.h"

namespace hv {


// Point texture filtering before an object is drawn: the 3D layer's table
// fill installs its selector while its device is usable.
void (*PointFilterSelector)() = nullptr;
void SelectPointFilteringForObjectDraw() {
  if (PointFilterSelector) PointFilterSelector();
}

// The filter pair a layer or an emitter picks: the 3D layer's table fill
// installs its setter while its device is usable.
void (*TextureFilterSelector)(int32_t min, int32_t mag) = nullptr;
void SelectTextureFilteringForDraw(int32_t min, int32_t mag) {
  if (TextureFilterSelector) TextureFilterSelector(min, mag);
}

// The cursor move of the follow-mouse mode: to a point of the client area.
void MoveCursorToClientPoint(int32_t x, int32_t y) { platform::WarpCursorInClient(x, y); }

}  // namespace hv
