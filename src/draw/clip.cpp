/*
 * Keeps the global ClipRect that the blits cut against. SetClipRect stores surface coordinates
 * directly, while the scene area setters first shift game coordinates by the view offsets and then
 * pass the result to ClipViewportHook. None of them rejects an empty result, so left may end up
 * beyond right.
 */
#include "draw/clip.h"
#include "core/running_state.h"

#include <algorithm>

#include "draw/screen.h"
#include "engine/object_table.h"
#include "core/runtime_options.h"

namespace hv {

platform::Rect ClipRect;
void (*ClipViewportHook)(const platform::Rect& r) = nullptr;

platform::Rect ClipOnSurface(const platform::Surface* s) {
  if (!s) return ClipRect;
  return platform::Rect{std::max(ClipRect.left, 0), std::max(ClipRect.top, 0), std::min(ClipRect.right, s->width()),
                        std::min(ClipRect.bottom, s->height())};
}

namespace elDraw {

void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  ClipRect = platform::Rect{std::max(left, 0), std::max(top, 0), std::min(right, g_screen.surfaceWidth),
                            std::min(bottom, g_screen.surfaceHeight)};
}

// Shifts a game rectangle by the view offsets and bounds it to the game and
// surface sizes; then the 3D viewport follows.
static void SetShiftedClip(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  const int64_t ox = g_running.viewOffsetX, oy = g_running.viewOffsetY;
  // With a horizontal offset of -20 and a game width of 640, an area from 0 to 640 becomes 0 to
  // 620. The sums are 64-bit so that extreme edges cannot overflow before Sat32 narrows them.
  int64_t l = std::max<int64_t>(left + ox, 0), t = std::max<int64_t>(top + oy, 0);
  int64_t r = std::min<int64_t>(right + ox, g_options.gameWidth);
  int64_t b = std::min<int64_t>(bottom + oy, g_options.gameHeight);
  r = std::min<int64_t>(r, g_screen.surfaceWidth);
  b = std::min<int64_t>(b, g_screen.surfaceHeight);
  ClipRect = platform::Rect{Sat32(l), Sat32(t), Sat32(r), Sat32(b)};
  if (ClipViewportHook) ClipViewportHook(ClipRect);
}

void SetSceneAreaClip() {
  SetShiftedClip(g_eventTrailer.areaLeft, g_eventTrailer.areaTop, g_eventTrailer.areaRight,
                 g_eventTrailer.areaBottom);
}

void SetClipInSceneArea(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // The intersection comes before the shift, since both rectangles are still in unshifted game
  // coordinates.
  SetShiftedClip(std::max(left, g_eventTrailer.areaLeft), std::max(top, g_eventTrailer.areaTop),
                 std::min(right, g_eventTrailer.areaRight), std::min(bottom, g_eventTrailer.areaBottom));
}

}  // namespace elDraw
}  // namespace hv
