// The clip rectangle every 2D drawing operation honours, and the three ways
// it is set.  Left and top are inclusive, right and bottom exclusive.
#pragma once

#include <cstdint>

#include "platform/surface.h"

namespace hv {

extern platform::Rect ClipRect;

// The 3D layer installs this while its device is usable, so that the scene
// clip setters move its viewport along with ClipRect.  Null otherwise.
extern void (*ClipViewportHook)(const platform::Rect& r);

// Limits v to the int32 range; coordinates are worked out in 64 bits and
// handed on saturated, which keeps every comparison against a clip edge.
inline int32_t Sat32(int64_t v) {
  return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}

// The part of ClipRect that lies on surface s (ClipRect itself when s is
// null); pixel loops use it so that no write leaves the surface.
platform::Rect ClipOnSurface(const platform::Surface* s);

namespace elDraw {
// ClipRect := the rectangle bounded to the surface size; no view offset.
void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
// ClipRect := the scene area shifted by the view offsets, bounded to the
// game and surface sizes.
void SetSceneAreaClip();
// ClipRect := the given game rectangle within the scene area, shifted and
// bounded like SetSceneAreaClip.
void SetClipInSceneArea(int32_t left, int32_t top, int32_t right, int32_t bottom);
}  // namespace elDraw

}  // namespace hv
