/*
 * Copies pixels between image slots and the back buffer; copies out of a slot go through
 * ClippedBlit, which cuts them to ClipRect. Around these sits a compose cycle: BeginCompose copies
 * a screen area into the work surface and makes that surface the back buffer, the caller draws,
 * and EndCompose swaps back and blits the result. Both steps change the global ClipRect and
 * g_screen.backBuffer, so they must be paired and not nested.
 */
#include "draw/blit.h"

#include <algorithm>

#include "draw/clip.h"
#include "draw/image_table.h"
#include "draw/pixel_format.h"
#include "draw/screen.h"
#include "core/runtime_options.h"

namespace hv {

int32_t WorkSurface = -1;

void WorkSurfaceSize(int32_t& width, int32_t& height) {
  width = g_options.gameWidth;
  // A 640 by 480 game gets 640 by 640, a 480 by 640 game gets 480 by 640.
  height = std::max(g_options.gameWidth, g_options.gameHeight);
}

namespace elDraw {

int32_t CreateWorkSurface() {
  int32_t w, h;
  WorkSurfaceSize(w, h);
  const int32_t slot = CreateObject(h, w, kLoadSystemMemory);
  // A result of 0 from CreateObject counts as failure and becomes -1, so slot 0 can never be the
  // work surface.
  WorkSurface = slot != 0 ? slot : -1;
  return WorkSurface;
}

// Clips the copy of src to (x, y) against ClipRect, then copies it when both
// rectangles lie on their surfaces.
static bool ClippedBlit(platform::Surface* dst, int32_t srcSlot, int64_t x, int64_t y, const platform::Rect& src,
                        uint32_t flags) {
  const platform::Surface* s = SlotSurface(srcSlot);
  if (!dst || !s) return false;
  platform::Rect r = src;
  if (!ClipCopy(*dst, *s, x, y, r)) return false;
  return platform::BltFast(*dst, static_cast<int>(x), static_cast<int>(y), *s, r, flags);
}

bool BlitSlotToScreen(int32_t slot, int32_t x, int32_t y, const platform::Rect& src) {
  return ClippedBlit(g_screen.backBuffer, slot, x, y, src, platform::kBltNone);
}
bool BlitSlotToScreenKeyed(int32_t slot, int32_t x, int32_t y, const platform::Rect& src) {
  return ClippedBlit(g_screen.backBuffer, slot, x, y, src, platform::kBltSrcColorKey);
}
bool BlitSlotToSlot(int32_t dstSlot, int32_t srcSlot, int32_t x, int32_t y, const platform::Rect& src) {
  return ClippedBlit(SlotSurface(dstSlot), srcSlot, x, y, src, platform::kBltNone);
}
bool BlitSlotToSlotKeyed(int32_t dstSlot, int32_t srcSlot, int32_t x, int32_t y, const platform::Rect& src) {
  return ClippedBlit(SlotSurface(dstSlot), srcSlot, x, y, src, platform::kBltSrcColorKey);
}

int CopyScreenToWork(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const platform::Rect& c = ClipRect;
  if (left > c.right || right < c.left || top > c.bottom || bottom < c.top) return 1;
  // dx and dy keep work pixel (0, 0) standing for the unclipped left and top: with left -10 and a
  // clip edge at 0, dx is 10 and screen column 0 lands in work column 10. EndCompose relies on
  // this when it copies from the work origin back to (x, y).
  int64_t dx = 0, dy = 0, l = left, t = top;
  if (l < c.left) {
    dx = c.left - l;
    l = c.left;
  }
  if (t < c.top) {
    dy = c.top - t;
    t = c.top;
  }
  const int64_t r = std::min(right, c.right), b = std::min(bottom, c.bottom);
  // Rectangles that merely touch the clip pass the first test and end here, still counted as
  // success.
  if (r <= l || b <= t) return 1;
  platform::Surface* work = SlotSurface(WorkSurface);
  const platform::Surface* screen = g_screen.backBuffer;
  if (!work || !screen) return 0;
  if (!OnSurface(l, t, r, b, *screen) || !OnSurface(dx, dy, dx + (r - l), dy + (b - t), *work)) return 0;
  const platform::Rect src{static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(r),
                           static_cast<int32_t>(b)};
  return platform::BltFast(*work, static_cast<int>(dx), static_cast<int>(dy), *screen, src, platform::kBltNone) ? 1
                                                                                                                : 0;
}

int ClearScreenBlack() {
  if (!g_screen.backBuffer) return 0;
  g_screen.backBuffer->fill(platform::Rect{0, 0, g_screen.surfaceWidth, g_screen.surfaceHeight}, 0);
  return 1;
}

int ClearScreenWhite() {
  if (!g_screen.backBuffer) return 0;
  g_screen.backBuffer->fill(platform::Rect{0, 0, g_screen.surfaceWidth, g_screen.surfaceHeight},
                            g_pixelFormat.white);
  return 1;
}

int ClearScreenColor(uint32_t pixel) {
  if (!g_screen.backBuffer) return 0;
  g_screen.backBuffer->fill(platform::Rect{0, 0, g_options.gameWidth, g_options.gameHeight}, pixel);
  return 1;
}

int ClearImage(int32_t slot) {
  platform::Surface* s = SlotSurface(slot);
  if (!s) return 0;
  s->fill(platform::Rect{0, 0, ImageTable[slot].width, ImageTable[slot].height}, 0);
  return 1;
}

}  // namespace elDraw

bool BeginCompose(int64_t x, int64_t y, int64_t w, int64_t h, ComposeFrame& f) {
  platform::Surface* work = SlotSurface(WorkSurface);
  if (!work) return false;
  f.savedClip = ClipRect;
  f.x = Sat32(x);
  f.y = Sat32(y);
  f.w = Sat32(w);
  f.h = Sat32(h);
  // Opened before the copy so that pixels outside the caller's clip reach the work surface too,
  // and drawing there, at coordinates starting from 0, is not cut by that clip.
  ClipRect = platform::Rect{0, 0, g_options.gameWidth, g_options.gameHeight};
  if (!elDraw::CopyScreenToWork(f.x, f.y, Sat32(x + w), Sat32(y + h))) {
    ClipRect = f.savedClip;
    return false;
  }
  f.savedTarget = g_screen.backBuffer;
  g_screen.backBuffer = work;
  return true;
}

void EndCompose(const ComposeFrame& f) {
  // Target and clip go back first because the blit reads both; otherwise it would copy the work
  // surface onto itself under the widened clip.
  g_screen.backBuffer = f.savedTarget;
  ClipRect = f.savedClip;
  elDraw::BlitSlotToScreen(WorkSurface, f.x, f.y, platform::Rect{0, 0, f.w, f.h});
}

}  // namespace hv
