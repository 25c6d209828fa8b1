// The screen brightness overlay the frame draws last over the scene area
// while sScrOut is not 0.
#pragma once

#include <cstdint>

namespace hv::el4D {

// The rectangle, cut to ClipRect, brightened toward white (sScrOut > 0,
// additive) or darkened toward black (sScrOut < 0) by |sScrOut| percent,
// clamped to 100, through the overlay flat.  Nothing without a usable
// device or an overlay flat, or for an empty rectangle.  Always 1.
int32_t DrawScreenBrightness(int32_t left, int32_t top, int32_t right, int32_t bottom);

}  // namespace hv::el4D
