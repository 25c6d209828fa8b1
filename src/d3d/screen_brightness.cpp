/*
 * Cuts the rectangle to ClipRect, then loads corners, colour and alpha into the shared overlay
 * flat, all before DrawOverlay, whose argument differs between white and black.
 */
#include "d3d/screen_brightness.h"

#include <algorithm>

#include "d3d/flats.h"
#include "draw/clip.h"
#include "engine/engine_state.h"

namespace hv::el4D {

int32_t DrawScreenBrightness(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  right = std::min(right, ClipRect.right);
  bottom = std::min(bottom, ClipRect.bottom);
  left = std::max(left, ClipRect.left);
  top = std::max(top, ClipRect.top);
  const int32_t b = std::clamp(g_engine.screenBrightness, -100, 100);
  if (right < left || bottom < top || OverlayFlat <= 0 || g_engine.usable3D == 0) return 1;
  const float l = static_cast<float>(left), t = static_cast<float>(top), r = static_cast<float>(right),
              btm = static_cast<float>(bottom);
  FlatSetCorners(OverlayFlat, l, t, r, t, l, btm, r, btm);
  if (b > 0) {
    FlatSetColor(OverlayFlat, 1.0f, 1.0f, 1.0f);
    FlatSetAlpha(OverlayFlat, static_cast<float>(b) / 100.0f);
    DrawOverlay(3);
  } else {
    FlatSetColor(OverlayFlat, 0.0f, 0.0f, 0.0f);
    // b is at most 0 here, so the negative factor turns it into an alpha: -40 gives 0.4, and 0
    // still draws, with alpha 0.
    FlatSetAlpha(OverlayFlat, static_cast<float>(b * -0.01));
    DrawOverlay(4);
  }
  return 1;
}

}  // namespace hv::el4D
