/*
 * Draws tiled, drum and wave backgrounds through an object's flat, with the animation state kept
 * in the object's effect cells. Each drawer reads the object's frame and flat and passes them to a
 * raster function, which draws from the current phase and then advances it. The installer puts the
 * drawers into the kind table; outside 3D mode 1 it also keeps the renderers it replaces, for
 * objects without a flat.
 */
#include "d3d/backgrounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/frame_clock.h"
#include "core/int_math.h"
#include "core/runtime_options.h"
#include "d3d/device.h"
#include "d3d/flats.h"
#include "draw/clip.h"
#include "draw/image_effects.h"
#include "draw/image_table.h"
#include "draw/object_draw.h"
#include "draw/screen.h"
#include "engine/dispatch_tables.h"

namespace hv::el4D {

namespace {

float F(int64_t v) { return static_cast<float>(v); }

// Lines [0, n) of the flat's texture along rows or columns: the lines a
// source line may be read from.
int64_t TextureLines(int32_t flat, bool rows) {
  if (flat <= 0 || flat >= kFlatCount) return 0;
  const int32_t t = FlatTable[flat].texture;
  if (t < 0 || t >= kImageSlots) return 0;
  int64_t n = rows ? ImageBitmapHeight[t] : ImageBitmapWidth[t];
  // The surface's own size stands in when no bitmap size is recorded. A result of 0 leaves the
  // callers' line loops empty.
  if (n <= 0 && ImageTable[t].surface) n = rows ? ImageTable[t].surface->height() : ImageTable[t].surface->width();
  return n;
}

double Radians(int64_t k) {
  // The remainder of a negative number is negative, so 360 is added before the second one: -30
  // becomes 330.
  const int64_t d = ((k % 360) + 360) % 360;
  return static_cast<double>(d) * std::numbers::pi / 180.0;
}

// Blend families of dBlend: the sign picks the mode, |dBlend| / 100 the alpha.
void FromBlend(int32_t flat, bool additive, int32_t blend) {
  const bool neg = blend < 0;
  SetBlendMode(additive ? (neg ? 3 : 2) : (neg ? 6 : 1));
  // Negated in 64 bits because the lowest int32 has no positive counterpart. A blend of -50 gives
  // alpha 0.5.
  FlatSetAlpha(flat, static_cast<float>(neg ? -static_cast<int64_t>(blend) : blend) * 0.01f);
}

}  // namespace

void DrawTiledScroll(float vx, float vy, float x, float y, int32_t flat, const platform::Rect& src,
                     ObjectRecord& obj) {
  const int64_t tw = int64_t{src.right} - src.left, th = int64_t{src.bottom} - src.top;
  if (tw <= 0 || th <= 0) return;
  if (flat != 0) {
    // The first tile starts left of the screen for either sign: with a width of 64, an offset of
    // 70 gives -58 and -10 gives -74.
    const int64_t x0 = TruncToInt(obj.effectCell2() + x) % tw - tw;
    const int64_t y0 = TruncToInt(obj.effectCell3() + y) % th - th;
    // The extra tiles make up for that start. At width 640 and tile 64, 13 columns from the
    // leftmost start, -127, reach 705.
    const int64_t rows = g_screen.surfaceHeight / th + 2, cols = g_screen.surfaceWidth / tw + 2;
    for (int64_t k = 0; k <= rows; ++k)
      for (int64_t m = 0; m <= cols; ++m)
        FlatDrawRotated(flat, F(x0 + m * tw), F(y0 + k * th), 0.0f, F(src.left), F(src.top), F(src.right),
                        F(src.bottom), F(tw), F(th), obj.cTexRev());
  }
  // Outside the flat test, so the pattern scrolls on even while nothing is drawn.
  obj.set_effectCell2(elDraw::WrapOffset(obj.effectCell2() + g_frameTime * vx, tw));
  obj.set_effectCell3(elDraw::WrapOffset(obj.effectCell3() + g_frameTime * vy, th));
}

void DrawSineStrips(float x, float y, int32_t mode, float speed, int32_t flat, const platform::Rect& src,
                    ObjectRecord& obj) {
  const bool rows = mode < 2;
  const int64_t from = rows ? src.top : src.left, to = rows ? src.bottom : src.right;
  const int64_t n = to - from;
  // A single line would make the divisor n - 1 zero.
  if (flat != 0 && n > 1) {
    SetBlendMode(0);
    FlatSetAlpha(flat, 1.0f);
    const float p = obj.effectCell1();
    const double a = static_cast<double>(n / 2), d = static_cast<double>(n - 1);
    // The last screen offset that source line s reaches. With n = 100, a is 50, so the result
    // swings between 0 and 100. Where it grows, a line fills the gap after the previous line's
    // end; where it shrinks, the loop below draws nothing.
    auto end = [&](int64_t s) -> int64_t {
      return TruncToInt(a * std::cos(2.0 * std::numbers::pi * (static_cast<double>(s) + p) / d) + a);
    };
    const int64_t lo = std::max<int64_t>(from, 0), hi = std::min<int64_t>(to, TextureLines(flat, rows));
    const platform::Rect& v = g_device3D.raster.viewport;
    const int64_t at = TruncToInt(rows ? y : x);
    const int64_t seenLo = (rows ? int64_t{v.top} : int64_t{v.left}) - at;
    const int64_t seenHi = (rows ? int64_t{v.bottom} : int64_t{v.right}) - at;
    // When lines off the texture are cut, filling resumes where the last cut line would have
    // ended, so the first drawn line is not stretched over their share. Otherwise -1 starts it at
    // offset 0.
    int64_t prev = lo > from ? end(lo - 1) : -1;
    for (int64_t s = lo; s < hi; ++s) {
      const int64_t e = end(s);
      // Bounded to the viewport, so a strongly stretched line costs no draws outside it.
      for (int64_t k = std::max(prev + 1, seenLo), last = std::min(e, seenHi - 1); k <= last; ++k) {
        if (rows) FlatDrawRect(flat, x, y + F(k), F(src.left), F(s), F(src.right), F(s + 1));
        else FlatDrawRect(flat, x + F(k), y, F(s), F(src.top), F(s + 1), F(src.bottom));
      }
      prev = e;
    }
  }
  elDraw::AdvanceDrumPhase(obj, mode, speed, n);
}

void WaveImageRaster(int32_t flat, float x, float y, int32_t amplitude, int32_t divisor, float speed,
                     const platform::Rect& src, ObjectRecord& obj, int32_t mode) {
  if (flat != 0) {
    SetBlendMode(1);
    FlatSetAlpha(flat, 1.0f);
    // Modes below 2 shift rows sideways, the others shift columns vertically; modes 1 and 3 flip
    // the direction on every line.
    const bool rows = mode < 2, alternate = rows ? mode != 0 : mode == 3;
    const int64_t from = rows ? src.top : src.left, to = rows ? src.bottom : src.right;
    const int64_t lo = std::max<int64_t>(from, 0), hi = std::min<int64_t>(to, TextureLines(flat, rows));
    const int64_t base = TruncToInt(obj.effectCell1());
    int64_t sign = obj.effectCell0();
    // Every line of the rectangle flips the sign, also those off the texture.
    auto skip = [&](int64_t count) {
      // Pairs of flips cancel, so only an odd count matters: 3 skipped lines flip once.
      if (alternate && count > 0 && (count & 1)) sign = -sign;
    };
    if (lo < hi) {
      skip(lo - from);
      for (int64_t s = lo; s < hi; ++s) {
        const int64_t k = (divisor == 0 ? s : s / divisor) + base;
        const double c = rows ? std::cos(Radians(k)) : std::sin(Radians(k));
        int64_t o = TruncToInt(static_cast<double>(amplitude) * c);
        if (alternate) {
          o *= sign;
          sign = -sign;
        }
        if (rows) FlatDrawRect(flat, x + F(o), y + F(s - from), F(src.left), F(s), F(src.right), F(s + 1));
        else FlatDrawRect(flat, x + F(s - from), y + F(o), F(s), F(src.top), F(s + 1), F(src.bottom));
      }
      skip(to - hi);
    } else {
      skip(to - from);
    }
    // The sign carries over to the next frame, so a rectangle with an odd number of lines starts
    // reversed there.
    obj.set_effectCell0(Sat32(sign));
  }
  elDraw::AdvanceWavePhase(obj, speed);
}

namespace {

struct Obj {
  ObjectFrame f;
  int32_t flat = 0;
};
bool Read(int32_t obj, Obj& o) {
  // On failure the flat stays 0.
  if (!ReadObjectFrame(obj, o.f)) return false;
  o.flat = ObjectFlat(obj);
  return true;
}

void TiledFromFlat(Obj& o, bool additive) {
  ObjectRecord& r = *o.f.rec;
  FromBlend(o.flat, additive, r.dBlend());
  DrawTiledScroll(static_cast<float>(r.dTilXSp()), static_cast<float>(r.dTilYSp()), r.dXdwpos(), r.dYdwpos(), o.flat,
                  o.f.src, r);
}

DrawKindRenderer g_software27 = nullptr, g_software28 = nullptr;

}  // namespace

void TiledTranslucentFlatOrSoftware(int32_t obj) {
  Obj o;
  // An object whose frame cannot be read also goes to the software renderer.
  if (Read(obj, o) && o.flat != 0) TiledFromFlat(o, false);
  else if (g_software27) g_software27(obj);
}
void TiledAdditiveFlatOrSoftware(int32_t obj) {
  Obj o;
  if (Read(obj, o) && o.flat != 0) TiledFromFlat(o, true);
  else if (g_software28) g_software28(obj);
}

void DrawImageWaveObject(int32_t obj) {
  Obj o;
  if (!Read(obj, o)) return;
  ObjectRecord& r = *o.f.rec;
  WaveImageRaster(o.flat, F(o.f.x), F(o.f.y), r.dWaveWt(), r.dWaveSz(), static_cast<float>(r.dWaveSp()), o.f.src, r,
                  r.dWaveMd());
}

void DrawTiledScrollObject(int32_t obj) {
  Obj o;
  if (!Read(obj, o)) return;
  ObjectRecord& r = *o.f.rec;
  // Only the blend set-up depends on the flat; the call below runs regardless to advance the
  // scroll.
  if (o.flat != 0) {
    SetBlendMode(1);
    FlatSetAlpha(o.flat, 1.0f);
  }
  DrawTiledScroll(static_cast<float>(r.dTilXSp()), static_cast<float>(r.dTilYSp()), r.dXdwpos(), r.dYdwpos(), o.flat,
                  o.f.src, r);
}

void DrawSineStripsObject(int32_t obj) {
  Obj o;
  if (!Read(obj, o)) return;
  ObjectRecord& r = *o.f.rec;
  DrawSineStrips(F(o.f.x), F(o.f.y), r.dDwType(), static_cast<float>(r.dFallSp()), o.flat, o.f.src, r);
}

void DrawTiledTranslucent(int32_t obj) {
  Obj o;
  if (!Read(obj, o) || o.flat == 0) return;
  const ObjectRecord& r = *o.f.rec;
  // An object larger than the game area in either direction is skipped, and its scroll offsets
  // stand still. Kind 28 has no such test.
  if (r.dSXsize() > static_cast<float>(g_options.gameWidth) || r.dSYsize() > static_cast<float>(g_options.gameHeight))
    return;
  TiledFromFlat(o, false);
}

void DrawTiledAdditiveScaled(int32_t obj) {
  Obj o;
  if (Read(obj, o) && o.flat != 0) TiledFromFlat(o, true);
}

void InstallBackgroundKinds(int32_t mode3D) {
  DrawKindRenderer* t = DrawKindTable;
  if (mode3D == 1) {
    t[8] = DrawImageWaveObject;
    t[9] = DrawTiledScrollObject;
    t[13] = DrawSineStripsObject;
    t[27] = DrawTiledTranslucent;
    t[28] = DrawTiledAdditiveScaled;
    return;
  }
  // Saved before the entries are replaced. The table must still hold the software renderers here:
  // if it held the two wrappers, they would end up calling themselves.
  g_software27 = t[27];
  g_software28 = t[28];
  t[27] = TiledTranslucentFlatOrSoftware;
  t[28] = TiledAdditiveFlatOrSoftware;
}

}  // namespace hv::el4D
