// Clipped copies between image slots and the drawing target, the work
// surface the blending renderers compose on, and the colour fills.
#pragma once

#include <cstdint>

#include "draw/clip.h"
#include "platform/surface.h"

namespace hv {

// Slot of the system-memory scratch surface made once at game start; -1
// until it exists.  Nothing in it survives from one draw call to the next.
extern int32_t WorkSurface;

// The size the work surface is made with: game width by the larger of the
// game width and height, so that a portrait game's compose stays inside it.
void WorkSurfaceSize(int32_t& width, int32_t& height);

namespace elDraw {

// Makes the work surface at WorkSurfaceSize in system memory (game start);
// its slot, or -1 after the loader's error message.
int32_t CreateWorkSurface();

// Copies the source rectangle of a slot to (x, y) of the drawing target (or
// of another slot), clipped to ClipRect; the keyed forms skip pixels equal
// to the source's colour key.  A source or destination rectangle that after
// clipping does not lie on its surface copies nothing.  True when copied.
bool BlitSlotToScreen(int32_t slot, int32_t x, int32_t y, const platform::Rect& src);
// Whether the rectangle (l, t, r, b) is non-empty and lies on s.
inline bool OnSurface(int64_t l, int64_t t, int64_t r, int64_t b, const platform::Surface& s) {
  return l >= 0 && t >= 0 && r <= s.width() && b <= s.height() && l < r && t < b;
}
// The clipping step of these copies: the copy of `rect` of src to (x, y) of
// dst cut to ClipRect, x, y and rect moved to the part that remains.  False
// when nothing would be copied (empty, or off either surface).  Inline, as
// the column effects clip every one-pixel column through it.
inline bool ClipCopy(const platform::Surface& dst, const platform::Surface& src, int64_t& x, int64_t& y,
                     platform::Rect& rect) {
  int64_t sl = rect.left, st = rect.top, sr = rect.right, sb = rect.bottom;
  if (x + (sr - sl) > ClipRect.right) sr = ClipRect.right - x + sl;
  if (y + (sb - st) > ClipRect.bottom) sb = ClipRect.bottom - y + st;
  if (x < ClipRect.left) {
    sl += ClipRect.left - x;
    x = ClipRect.left;
  }
  if (y < ClipRect.top) {
    st += ClipRect.top - y;
    y = ClipRect.top;
  }
  if (sr < sl || sb < st) return false;
  if (!OnSurface(sl, st, sr, sb, src) || !OnSurface(x, y, x + (sr - sl), y + (sb - st), dst)) return false;
  rect = platform::Rect{static_cast<int32_t>(sl), static_cast<int32_t>(st), static_cast<int32_t>(sr),
                        static_cast<int32_t>(sb)};
  return true;
}
bool BlitSlotToScreenKeyed(int32_t slot, int32_t x, int32_t y, const platform::Rect& src);
bool BlitSlotToSlot(int32_t dstSlot, int32_t srcSlot, int32_t x, int32_t y, const platform::Rect& src);
bool BlitSlotToSlotKeyed(int32_t dstSlot, int32_t srcSlot, int32_t x, int32_t y, const platform::Rect& src);

// Copies the rectangle of the drawing target, cut to ClipRect, into the work
// surface with its top-left corner at the work surface's origin.  1 when
// copied or nothing lies inside ClipRect, 0 when the copy was refused.
int CopyScreenToWork(int32_t left, int32_t top, int32_t right, int32_t bottom);

// Colour fills of the drawing target (surface size; ClearScreenColor the
// game size) and of a slot's whole surface.  1 when filled, 0 without a
// surface.
int ClearScreenBlack();
int ClearScreenWhite();
int ClearScreenColor(uint32_t pixel);
int ClearImage(int32_t slot);

}  // namespace elDraw

// The compose protocol: the area (x, y, w, h) of the drawing target is
// copied into the work surface, which then stands in for the target with
// ClipRect opened to the game area; EndCompose puts target and clip back and
// copies the work rectangle (0, 0, w, h) to (x, y) within ClipRect.
struct ComposeFrame {
  platform::Rect savedClip;
  platform::Surface* savedTarget = nullptr;
  int32_t x = 0, y = 0, w = 0, h = 0;
};
// False (nothing changed) when there is no work surface or the copy was
// refused; the caller then draws nothing.
bool BeginCompose(int64_t x, int64_t y, int64_t w, int64_t h, ComposeFrame& f);
void EndCompose(const ComposeFrame& f);

}  // namespace hv
