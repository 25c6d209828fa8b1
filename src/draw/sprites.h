// The software sprite operations behind the blending, rotating and zooming
// draw kinds, and the passes that turn drawn text into texture pixels.
// Each operation draws from an image slot's source rectangle onto the
// drawing target (the back buffer, or the work surface while composing),
// inside ClipRect.  A source pixel of value 0 is transparent everywhere.
// Results: 1 when drawn or nothing to draw, 0 when a surface could not be
// locked (no surface, or pixels of the other width).  A source rectangle
// that does not lie on its surface (after clipping, for the unrotated
// operations) draws nothing.  Each is one template over the pixel type,
// uint32_t or uint16_t, named with 32 or 16 for the two instantiations.
#pragma once

#include <cstdint>

#include "platform/surface.h"

namespace hv {

namespace elDraw {

// Test seam: while set, the translucent and scaled additive rows go sixteen
// bytes at a time, as on a processor without thirty-two-byte vectors.
extern bool BlendRowsNarrowTestSeam;

// Rotated copy by angle degrees about the centre of the destination rectangle.
template <typename P>
int DrawRot(int32_t angle, const platform::Rect& dst, int32_t slot, const platform::Rect& src);
// Rotated and zoomed copy; zoom 0 or below (or not a number) draws nothing.
template <typename P>
int DrawRotZoom(const platform::Rect& dst, int32_t angle, float zoom, int32_t slot, const platform::Rect& src);
// Rotated, zoomed, added x strength with saturation.
template <typename P>
int DrawRotZoomAdd(const platform::Rect& dst, int32_t angle, float zoom, float strength, int32_t slot,
                   const platform::Rect& src);
// Rotated, zoomed, translucent.
template <typename P>
int DrawRotZoomAlpha(const platform::Rect& dst, int32_t angle, float zoom, float alpha, int32_t slot,
                     const platform::Rect& src);
// Unrotated at (x, y): additive, additive x strength, translucent, 50% blend.
template <typename P>
int DrawAdd(int32_t x, int32_t y, int32_t slot, const platform::Rect& src);
template <typename P>
int DrawAddScaled(int32_t x, int32_t y, int32_t slot, const platform::Rect& src, float strength);
template <typename P>
int DrawAlpha(int32_t x, int32_t y, int32_t slot, const platform::Rect& src, float alpha);
template <typename P>
int DrawHalf(int32_t x, int32_t y, int32_t slot, const platform::Rect& src);

#define HV_SPRITE_OPS(P)                                                                                   \
  extern template int DrawRot<P>(int32_t, const platform::Rect&, int32_t, const platform::Rect&);         \
  extern template int DrawRotZoom<P>(const platform::Rect&, int32_t, float, int32_t, const platform::Rect&); \
  extern template int DrawRotZoomAdd<P>(const platform::Rect&, int32_t, float, float, int32_t,             \
                                        const platform::Rect&);                                            \
  extern template int DrawRotZoomAlpha<P>(const platform::Rect&, int32_t, float, float, int32_t,           \
                                          const platform::Rect&);                                          \
  extern template int DrawAdd<P>(int32_t, int32_t, int32_t, const platform::Rect&);                        \
  extern template int DrawAddScaled<P>(int32_t, int32_t, int32_t, const platform::Rect&, float);           \
  extern template int DrawAlpha<P>(int32_t, int32_t, int32_t, const platform::Rect&, float);               \
  extern template int DrawHalf<P>(int32_t, int32_t, int32_t, const platform::Rect&);
HV_SPRITE_OPS(uint32_t)
HV_SPRITE_OPS(uint16_t)
#undef HV_SPRITE_OPS

inline int DrawRot32(int32_t a, const platform::Rect& d, int32_t s, const platform::Rect& r) {
  return DrawRot<uint32_t>(a, d, s, r);
}
inline int DrawRot16(int32_t a, const platform::Rect& d, int32_t s, const platform::Rect& r) {
  return DrawRot<uint16_t>(a, d, s, r);
}
inline int DrawRotZoom32(const platform::Rect& d, int32_t a, float z, int32_t s, const platform::Rect& r) {
  return DrawRotZoom<uint32_t>(d, a, z, s, r);
}
inline int DrawRotZoom16(const platform::Rect& d, int32_t a, float z, int32_t s, const platform::Rect& r) {
  return DrawRotZoom<uint16_t>(d, a, z, s, r);
}
inline int DrawRotZoomAdd32(const platform::Rect& d, int32_t a, float z, float k, int32_t s,
                            const platform::Rect& r) {
  return DrawRotZoomAdd<uint32_t>(d, a, z, k, s, r);
}
inline int DrawRotZoomAdd16(const platform::Rect& d, int32_t a, float z, float k, int32_t s,
                            const platform::Rect& r) {
  return DrawRotZoomAdd<uint16_t>(d, a, z, k, s, r);
}
inline int DrawRotZoomAlpha32(const platform::Rect& d, int32_t a, float z, float al, int32_t s,
                              const platform::Rect& r) {
  return DrawRotZoomAlpha<uint32_t>(d, a, z, al, s, r);
}
inline int DrawRotZoomAlpha16(const platform::Rect& d, int32_t a, float z, float al, int32_t s,
                              const platform::Rect& r) {
  return DrawRotZoomAlpha<uint16_t>(d, a, z, al, s, r);
}
inline int DrawAdd32(int32_t x, int32_t y, int32_t s, const platform::Rect& r) { return DrawAdd<uint32_t>(x, y, s, r); }
inline int DrawAdd16(int32_t x, int32_t y, int32_t s, const platform::Rect& r) { return DrawAdd<uint16_t>(x, y, s, r); }
inline int DrawAddScaled32(int32_t x, int32_t y, int32_t s, const platform::Rect& r, float k) {
  return DrawAddScaled<uint32_t>(x, y, s, r, k);
}
inline int DrawAddScaled16(int32_t x, int32_t y, int32_t s, const platform::Rect& r, float k) {
  return DrawAddScaled<uint16_t>(x, y, s, r, k);
}
inline int DrawAlpha32(int32_t x, int32_t y, int32_t s, const platform::Rect& r, float a) {
  return DrawAlpha<uint32_t>(x, y, s, r, a);
}
inline int DrawAlpha16(int32_t x, int32_t y, int32_t s, const platform::Rect& r, float a) {
  return DrawAlpha<uint16_t>(x, y, s, r, a);
}
inline int DrawHalf32(int32_t x, int32_t y, int32_t s, const platform::Rect& r) { return DrawHalf<uint32_t>(x, y, s, r); }
inline int DrawHalf16(int32_t x, int32_t y, int32_t s, const platform::Rect& r) { return DrawHalf<uint16_t>(x, y, s, r); }

// Texture passes over the same coordinates of two slots, from the clipped
// origin to (right, bottom) within ClipRect; a source pixel 0 leaves the
// destination pixel as it is.  1 when done, 0 when a lock failed.
// Blends the source's channels over the destination by the source alpha
// (texture format), keeping the destination's alpha.
int CompositeAlpha32(int32_t dstSlot, int32_t srcSlot, int32_t right, int32_t bottom);
// Destination := 0xFFFF wherever the source has any alpha bit.
int MaskToWhite16(int32_t dstSlot, int32_t srcSlot, int32_t right, int32_t bottom);
// Destination := source with its fourth byte set.
int ForceOpaque32(int32_t dstSlot, int32_t srcSlot, int32_t right, int32_t bottom);
// Destination := the screen pixel moved into the 16-bit alpha texture layout.
int ToAlphaFormat16(int32_t dstSlot, int32_t srcSlot, int32_t right, int32_t bottom);

}  // namespace elDraw
}  // namespace hv
