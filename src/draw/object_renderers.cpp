// Renderers of the draw kinds that stretch, blend, rotate and zoom an
// object's image or show its value as digit cells.
#include <algorithm>

#include "draw/blit.h"
#include "draw/clip.h"
#include "draw/image_table.h"
#include "draw/object_draw.h"
#include "draw/screen.h"
#include "draw/sprites.h"
#include "engine/variables.h"
#include "engine/scene_resources.h"
#include "core/runtime_options.h"

namespace hv {
namespace elDraw {

// dBlend / 100 as a float.
static float Strength(const ObjectRecord& r) { return static_cast<float>(r.dBlend() * 0.01); }

// dAngle masked to the angle units (written back) and turned into whole
// degrees, clockwise angle units becoming the anticlockwise degrees the
// rotating routines take.
static int32_t AngleDegrees(ObjectRecord& r) {
  const int32_t a = r.dAngle() & g_options.angle.mask;
  r.set_dAngle(a);
  if (g_options.angle.perTurn <= 0) return 0;
  const int32_t d =
      TruncToInt(360.0f - static_cast<float>(a) / static_cast<float>(g_options.angle.perTurn) * 360.0f);
  return d == 360 ? 0 : d;
}

bool StretchBlitToWork(int32_t slot, const platform::Rect& src, int32_t w, int32_t h) {
  const platform::Surface* s = SlotSurface(slot);
  if (!s || !g_screen.backBuffer) return false;
  const platform::Rect to{0, 0, w, h};
  if (g_screen.stretchFlag) return platform::Blt(*g_screen.backBuffer, to, *s, src, platform::kBltNone);
  // Without a stretching blitter: stretch into internal slot 0, then copy.
  platform::Surface* s0 = SlotSurface(0);
  return s0 && platform::Blt(*s0, to, *s, src, platform::kBltNone) && BlitSlotToScreen(0, 0, 0, to);
}

// The first steps of every stretched kind: the source rectangle of the
// second form stretched to dSXsize x dSYsize at the work surface's origin,
// and the point that centres it on the cell box.  False when nothing is to
// be drawn: a size above the game size, below 1, or a refused stretch.
static bool StretchToWork(const ObjectFrame& f, int32_t& w, int32_t& h, int32_t& X, int32_t& Y) {
  const ObjectRecord& r = *f.rec;
  if (r.dSXsize() > static_cast<float>(g_options.gameWidth) || r.dSYsize() > static_cast<float>(g_options.gameHeight))
    return false;
  w = TruncToInt(r.dSXsize());
  h = TruncToInt(r.dSYsize());
  if (w <= 0 || h <= 0) return false;
  platform::Surface* const target = g_screen.backBuffer;
  platform::Surface* const work = SlotSurface(WorkSurface);
  if (!work) return false;
  g_screen.backBuffer = work;
  const bool ok = StretchBlitToWork(SceneImageSlot(f.image, true), f.src, w, h);
  g_screen.backBuffer = target;
  X = TruncToInt(r.dXdwpos() - static_cast<float>((static_cast<int64_t>(w) - f.cw) >> 1));
  Y = TruncToInt(r.dYdwpos() - static_cast<float>((static_cast<int64_t>(h) - f.ch) >> 1));
  return ok;
}

void DrawStretchedKeyed(int32_t obj) {
  ObjectFrame f;
  int32_t w, h, X, Y;
  if (ReadObjectFrame(obj, f) && StretchToWork(f, w, h, X, Y))
    BlitSlotToScreenKeyed(WorkSurface, X, Y, platform::Rect{0, 0, w, h});
}

void DrawStretchedOpaque(int32_t obj) {
  ObjectFrame f;
  int32_t w, h, X, Y;
  if (ReadObjectFrame(obj, f) && StretchToWork(f, w, h, X, Y))
    BlitSlotToScreen(WorkSurface, X, Y, platform::Rect{0, 0, w, h});
}

// Stretched kinds that blend the work surface straight onto the target.
template <typename Op>
static void DrawStretchedBlend(int32_t obj, Op op) {
  ObjectFrame f;
  int32_t w, h, X, Y;
  if (ReadObjectFrame(obj, f) && StretchToWork(f, w, h, X, Y)) op(X, Y, platform::Rect{0, 0, w, h}, *f.rec);
}

// Sprite blend kinds: composed on the work surface over the cell box.
template <typename Op>
static void DrawSpriteBlend(int32_t obj, Op op) {
  ObjectFrame f;
  ComposeFrame c;
  if (!ReadObjectFrame(obj, f) || !BeginCompose(f.x, f.y, f.cw, f.ch, c)) return;
  op(SceneImageSlot(f.image, true), f.src, *f.rec);
  EndCompose(c);
}

template <typename P>
static void RotateObject(int32_t obj) {
  ObjectFrame f;
  if (!ReadObjectFrame(obj, f)) return;
  const int32_t deg = AngleDegrees(*f.rec);
  const platform::Rect dst{f.x, f.y, Sat32(static_cast<int64_t>(f.x) + f.cw), Sat32(static_cast<int64_t>(f.y) + f.ch)};
  DrawRot<P>(deg, dst, SceneImageSlot(f.image, true), f.src);
}

// The rotate-and-zoom kinds: dZoom limited to lower..100 (written back), the
// zoomed picture centred on the cell box.
template <typename Op>
static void DrawRotZoomKind(int32_t obj, float lower, Op op) {
  ObjectFrame f;
  if (!ReadObjectFrame(obj, f)) return;
  ObjectRecord& r = *f.rec;
  float zoom = r.dZoom();
  if (zoom > 100.0f) zoom = 100.0f;
  if (zoom < lower) zoom = lower;
  r.set_dZoom(zoom);
  const float z = static_cast<float>(zoom * 0.01);
  const int64_t zw = TruncToInt(static_cast<float>(f.cw) * z), zh = TruncToInt(static_cast<float>(f.ch) * z);
  const int64_t left = f.x - (zw >> 1) + (f.cw >> 1), top = f.y - (zh >> 1) + (f.ch >> 1);
  const platform::Rect dst{Sat32(left), Sat32(top), Sat32(left + f.cw), Sat32(top + f.ch)};
  op(dst, AngleDegrees(r), z, SceneImageSlot(f.image, true), f.src, r);
}

// The number kinds: |l0| as digit cells of the surface form, the units digit
// at the draw position and each higher one cw + dGapSz further left, the
// minus cell (10) left of the highest digit.
template <typename Op>
static void DrawNumber(int32_t obj, Op op) {
  ObjectFrame f;
  if (!ReadObjectFrame(obj, f)) return;
  const ObjectRecord& r = *f.rec;
  const int64_t perRow = r.cellsPerRow();
  if (perRow <= 0) return;
  const int32_t slot = SceneImageSlot(f.image, false);
  const int64_t value = r.l(0), v = value < 0 ? -value : value;
  const int64_t step = static_cast<int64_t>(f.cw) + r.dGapSz();
  auto cell = [&](int64_t d, int64_t x) {
    const int64_t l = f.cw * (d % perRow), t = r.cAnimY() + f.ch * (d / perRow);
    const int64_t rr = l + f.cw, b = t + f.ch;
    for (int64_t e : {l, t, rr, b})
      if (e != Sat32(e)) return;  // a cell no image can hold
    op(slot, Sat32(x), f.y,
       platform::Rect{static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(rr), static_cast<int32_t>(b)},
       r);
  };
  int64_t pow10[10];
  pow10[0] = 1;
  for (int i = 1; i < 10; ++i) pow10[i] = pow10[i - 1] * 10;
  int n = 1;
  for (int i = 10; i >= 2; --i)
    if ((v / pow10[i - 1]) % 10 != 0) {
      n = i;
      break;
    }
  for (int j = 1; j <= n; ++j) cell((v / pow10[j - 1]) % 10, f.x - (j - 1) * step);
  if (value < 0) cell(10, f.x - n * step);
}

void DrawNumberDigits(int32_t obj) {
  DrawNumber(obj, [](int32_t slot, int32_t x, int32_t y, const platform::Rect& c, const ObjectRecord&) {
    BlitSlotToScreenKeyed(slot, x, y, c);
  });
}

template <typename P>
static void NumberTranslucent(int32_t obj) {
  DrawNumber(obj, [](int32_t slot, int32_t x, int32_t y, const platform::Rect& c, const ObjectRecord& r) {
    DrawAlpha<P>(x, y, slot, c, Strength(r));
  });
}
template <typename P>
static void NumberAddScaled(int32_t obj) {
  DrawNumber(obj, [](int32_t slot, int32_t x, int32_t y, const platform::Rect& c, const ObjectRecord& r) {
    DrawAddScaled<P>(x, y, slot, c, Strength(r));
  });
}

template <typename P>
static void SpriteTranslucent(int32_t obj) {
  DrawSpriteBlend(obj, [](int32_t slot, const platform::Rect& src, const ObjectRecord& r) {
    DrawAlpha<P>(0, 0, slot, src, Strength(r));
  });
}
template <typename P>
static void SpriteHalfBlend(int32_t obj) {
  DrawSpriteBlend(obj, [](int32_t slot, const platform::Rect& src, const ObjectRecord&) { DrawHalf<P>(0, 0, slot, src); });
}
// What composing an additive sprite comes to.  When the cell box lies
// inside the game area and on the target and the work surface can hold it,
// the compose copies the whole box to the work surface, adds the source at
// its origin (the source rectangle cut to the game area and the work
// surface) and copies the box back within ClipRect: the very pixels that
// adding that source rectangle straight onto the target gives, within
// ClipRect cut to the cell box.  Every other case composes.
enum class SpriteAddPath { kCompose, kDirect, kNothing };
template <typename P>
static SpriteAddPath DirectSpriteAdd(const ObjectFrame& f, int32_t slot, platform::Rect& src, platform::Rect& clip) {
  const platform::Surface* target = g_screen.backBuffer;
  const platform::Surface* work = SlotSurface(WorkSurface);
  const platform::Surface* from = SlotSurface(slot);
  if (!target || !work || work == target || from == work || from == target || work->format() != target->format())
    return SpriteAddPath::kCompose;
  const int64_t x = f.x, y = f.y, r = x + f.cw, b = y + f.ch;
  if (f.cw <= 0 || f.ch <= 0 || x < 0 || y < 0 || r > g_options.gameWidth || b > g_options.gameHeight ||
      r > target->width() || b > target->height() || f.cw > work->width() || f.ch > work->height())
    return SpriteAddPath::kCompose;
  // The source rectangle as the work surface's clip cuts it.
  const int64_t w = std::min<int64_t>(static_cast<int64_t>(f.src.right) - f.src.left,
                                      std::min(g_options.gameWidth, work->width()));
  const int64_t h = std::min<int64_t>(static_cast<int64_t>(f.src.bottom) - f.src.top,
                                      std::min(g_options.gameHeight, work->height()));
  if (w <= 0 || h <= 0 || !from || from->bytesPerPixel() != static_cast<int>(sizeof(P)) ||
      target->bytesPerPixel() != static_cast<int>(sizeof(P)) || f.src.left < 0 || f.src.top < 0 ||
      f.src.left + w > from->width() || f.src.top + h > from->height())
    return SpriteAddPath::kNothing;
  src = platform::Rect{f.src.left, f.src.top, static_cast<int32_t>(f.src.left + w), static_cast<int32_t>(f.src.top + h)};
  clip = platform::Rect{std::max(ClipRect.left, f.x), std::max(ClipRect.top, f.y),
                        static_cast<int32_t>(std::min<int64_t>(ClipRect.right, r)),
                        static_cast<int32_t>(std::min<int64_t>(ClipRect.bottom, b))};
  return SpriteAddPath::kDirect;
}

// The additive sprite kinds: op(x, y, slot, src, record) adds the source
// at (x, y) of the drawing target.
template <typename P, typename Op>
static void DrawSpriteAdd(int32_t obj, Op op) {
  ObjectFrame f;
  if (!ReadObjectFrame(obj, f)) return;
  const int32_t slot = SceneImageSlot(f.image, true);
  platform::Rect src, clip;
  switch (DirectSpriteAdd<P>(f, slot, src, clip)) {
    case SpriteAddPath::kNothing: return;
    case SpriteAddPath::kDirect: {
      const platform::Rect saved = ClipRect;
      ClipRect = clip;
      op(f.x, f.y, slot, src, *f.rec);
      ClipRect = saved;
      return;
    }
    case SpriteAddPath::kCompose: {
      ComposeFrame c;
      if (!BeginCompose(f.x, f.y, f.cw, f.ch, c)) return;
      op(0, 0, slot, f.src, *f.rec);
      EndCompose(c);
      return;
    }
  }
}

template <typename P>
static void SpriteAdditiveScaled(int32_t obj) {
  DrawSpriteAdd<P>(obj, [](int32_t x, int32_t y, int32_t slot, const platform::Rect& src, const ObjectRecord& r) {
    DrawAddScaled<P>(x, y, slot, src, Strength(r));
  });
}
template <typename P>
static void SpriteAdditive(int32_t obj) {
  DrawSpriteAdd<P>(obj, [](int32_t x, int32_t y, int32_t slot, const platform::Rect& src, const ObjectRecord&) {
    DrawAdd<P>(x, y, slot, src);
  });
}

template <typename P>
static void StretchedHalfBlend(int32_t obj) {
  DrawStretchedBlend(obj, [](int32_t x, int32_t y, const platform::Rect& r, const ObjectRecord&) {
    DrawHalf<P>(x, y, WorkSurface, r);
  });
}
template <typename P>
static void StretchedAdditive(int32_t obj) {
  DrawStretchedBlend(obj, [](int32_t x, int32_t y, const platform::Rect& r, const ObjectRecord&) {
    DrawAdd<P>(x, y, WorkSurface, r);
  });
}
template <typename P>
static void StretchedTranslucent(int32_t obj) {
  DrawStretchedBlend(obj, [](int32_t x, int32_t y, const platform::Rect& r, const ObjectRecord& o) {
    DrawAlpha<P>(x, y, WorkSurface, r, Strength(o));
  });
}
template <typename P>
static void StretchedAdditiveScaled(int32_t obj) {
  DrawStretchedBlend(obj, [](int32_t x, int32_t y, const platform::Rect& r, const ObjectRecord& o) {
    DrawAddScaled<P>(x, y, WorkSurface, r, Strength(o));
  });
}

template <typename P>
static void RotZoomObject(int32_t obj) {
  DrawRotZoomKind(obj, 1.0f,
                  [](const platform::Rect& d, int32_t a, float z, int32_t slot, const platform::Rect& s,
                     const ObjectRecord&) { DrawRotZoom<P>(d, a, z, slot, s); });
}
template <typename P>
static void RotZoomAlphaObject(int32_t obj) {
  DrawRotZoomKind(obj, 0.0f,
                  [](const platform::Rect& d, int32_t a, float z, int32_t slot, const platform::Rect& s,
                     const ObjectRecord& r) { DrawRotZoomAlpha<P>(d, a, z, Strength(r), slot, s); });
}
template <typename P>
static void RotZoomAddObject(int32_t obj) {
  DrawRotZoomKind(obj, 0.0f,
                  [](const platform::Rect& d, int32_t a, float z, int32_t slot, const platform::Rect& s,
                     const ObjectRecord& r) { DrawRotZoomAdd<P>(d, a, z, Strength(r), slot, s); });
}

#define HV_TWINS(Name, Impl)                                  \
  void Name##32(int32_t obj) { Impl<uint32_t>(obj); }         \
  void Name##16(int32_t obj) { Impl<uint16_t>(obj); }
HV_TWINS(DrawSpriteTranslucent, SpriteTranslucent)
HV_TWINS(DrawSpriteHalfBlend, SpriteHalfBlend)
HV_TWINS(DrawRotateObject, RotateObject)
HV_TWINS(DrawRotZoomObject, RotZoomObject)
HV_TWINS(DrawStretchedHalfBlend, StretchedHalfBlend)
HV_TWINS(DrawSpriteAdditiveScaled, SpriteAdditiveScaled)
HV_TWINS(DrawSpriteAdditive, SpriteAdditive)
HV_TWINS(DrawStretchedAdditive, StretchedAdditive)
HV_TWINS(DrawRotZoomAlphaObject, RotZoomAlphaObject)
HV_TWINS(DrawRotZoomAddObject, RotZoomAddObject)
HV_TWINS(DrawNumberTranslucent, NumberTranslucent)
HV_TWINS(DrawNumberAddScaled, NumberAddScaled)
HV_TWINS(DrawStretchedTranslucent, StretchedTranslucent)
HV_TWINS(DrawStretchedAdditiveScaled, StretchedAdditiveScaled)
#undef HV_TWINS

}  // namespace elDraw
}  // namespace hv
