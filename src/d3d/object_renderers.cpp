// The 3D renderers of the draw kinds and the draw-kind table's 3D entries.
#include "d3d/object_renderers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "d3d/backgrounds.h"
#include "d3d/device.h"
#include "d3d/map_layers.h"
#include "d3d/flats.h"
#include "draw/draw_kinds.h"
#include "draw/int_format.h"
#include "draw/object_draw.h"
#include "engine/angles.h"
#include "engine/engine_state.h"
#include "engine/object_pass.h"
#include "engine/object_table.h"
#include "engine/random.h"
#include "engine/variables.h"
#include "core/runtime_options.h"

namespace hv::el4D {

namespace {

// What every renderer reads: the record, its flat, the whole-pixel draw
// position and the source rectangle.
struct Obj {
  // Stays null until Read succeeds, so the record must not be touched before its result is
  // checked.
  ObjectRecord* r = nullptr;
  // 0 means there is nothing to draw with; Read still succeeds then, and callers test this
  // separately.
  int32_t flat = 0;
  float X = 0, Y = 0;
  float l = 0, t = 0, rt = 0, b = 0;
  int32_t cw = 0, ch = 0;
};

// On failure o keeps its defaults. Success promises a record, not a flat, which lets callers
// update the record even when nothing can be drawn.
bool Read(int32_t obj, Obj& o) {
  ObjectFrame f;
  if (!ReadObjectFrame(obj, f)) return false;
  o.r = f.rec;
  o.flat = ObjectFlat(obj);
  o.X = static_cast<float>(f.x);
  o.Y = static_cast<float>(f.y);
  o.l = static_cast<float>(f.src.left);
  o.t = static_cast<float>(f.src.top);
  o.rt = static_cast<float>(f.src.right);
  o.b = static_cast<float>(f.src.bottom);
  o.cw = f.cw;
  o.ch = f.ch;
  return true;
}

// For kinds whose blending ignores the sign rule of dBlend. Mode and alpha are both set before
// drawing, so a renderer does not depend on what the previous one left.
void Fixed(int32_t flat, int32_t mode, float alpha) {
  SetBlendMode(mode);
  FlatSetAlpha(flat, alpha);
}

// The blend families of dBlend: its sign picks the mode, |dBlend| / 100 the
// alpha (single precision, unclamped).
enum class Family { kTranslucent, kAdditive };
void FromBlend(int32_t flat, Family fam, int32_t blend) {
  const bool neg = blend < 0;
  // Widened before negation because INT32_MIN has no positive int32 counterpart. A blend of -50
  // gives alpha 0.5 with mode 6 or 3.
  const float a = static_cast<float>(neg ? -static_cast<int64_t>(blend) : blend) * 0.01f;
  SetBlendMode(fam == Family::kTranslucent ? (neg ? 6 : 1) : (neg ? 3 : 2));
  FlatSetAlpha(flat, a);
}

// dAngle masked (written back) and in radians, clockwise on screen.
float MaskedAngle(ObjectRecord& r) {
  // With a mask of 255, for example, an angle of 260 becomes 4 and the record keeps the 4. Callers
  // that must update the angle without a flat call this before testing the flat.
  const int32_t a = r.dAngle() & g_options.angle.mask;
  r.set_dAngle(a);
  return static_cast<float>(a) * g_options.angle.radiansPerUnitF;
}

float Float(int64_t v) { return static_cast<float>(v); }
// Clamps to the int32 range instead of wrapping, for coordinates summed in 64 bits.
int32_t Sat(int64_t v) { return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v); }

// ---- plain and stretched ----

void Plain(int32_t obj, int32_t mode, float alpha) {
  Obj o;
  if (!Read(obj, o) || !o.flat) return;
  Fixed(o.flat, mode, alpha);
  FlatDrawRect(o.flat, o.X, o.Y, o.l, o.t, o.rt, o.b);
}

void PlainBlend(int32_t obj, Family fam) {
  Obj o;
  if (!Read(obj, o) || !o.flat) return;
  FromBlend(o.flat, fam, o.r->dBlend());
  FlatDrawRect(o.flat, o.X, o.Y, o.l, o.t, o.rt, o.b);
}

// A stretched size larger than the game screen in either direction suppresses the whole draw; a
// size equal to the screen still fits.
bool StretchFits(const Obj& o) {
  return !(o.r->dSXsize() > Float(g_options.gameWidth) || o.r->dSYsize() > Float(g_options.gameHeight));
}

// The source rectangle stays that of the frame; dSXsize and dSYsize alone decide the size on
// screen.
void Stretched(int32_t obj, int32_t mode, float alpha) {
  Obj o;
  if (!Read(obj, o) || !o.flat || !StretchFits(o)) return;
  Fixed(o.flat, mode, alpha);
  FlatDrawScaled(o.flat, o.X, o.Y, o.l, o.t, o.rt, o.b, o.r->dSXsize(), o.r->dSYsize());
}

void StretchedBlend(int32_t obj, Family fam) {
  Obj o;
  if (!Read(obj, o) || !o.flat || !StretchFits(o)) return;
  FromBlend(o.flat, fam, o.r->dBlend());
  FlatDrawScaled(o.flat, o.X, o.Y, o.l, o.t, o.rt, o.b, o.r->dSXsize(), o.r->dSYsize());
}

// ---- rotated and zoomed ----

// Size of the rotated family at dZoom.
void ZoomedSize(const ObjectRecord& r, float& w, float& h) {
  // From 9999 upward the zoom is a marker for the explicit size in dSXsize and dSYsize. Exactly
  // 100 takes the cell size directly, avoiding the rounding of a multiply by 0.01; otherwise a
  // 64-pixel cell at 150 becomes 96.
  const float z = r.dZoom();
  if (z >= 9999.0f) {
    w = r.dSXsize();
    h = r.dSYsize();
  } else if (z == 100.0f) {
    w = Float(r.cellWidth());
    h = Float(r.cellHeight());
  } else {
    const float k = z * 0.01f;
    w = Float(r.cellWidth()) * k;
    h = Float(r.cellHeight()) * k;
  }
}

// Whether the device samples point-wise at this zoom: positions then snap
// to whole pixels.
bool PointAtZoom(float zoom) {
  // The magnifying filter counts from 100 upward and the minifying one below it, so only the
  // filter that applies at this zoom is tested.
  return (g_textureFilter.mag == kFilterPoint && zoom >= 100.0f) || (g_textureFilter.min == kFilterPoint && zoom < 100.0f);
}

// Top-left corner of a w x h quad centred on the cell box at (cx, cy),
// snapped when sampling is point-wise.
void CentredCorner(const ObjectRecord& r, float cx, float cy, float w, float h, float& x0, float& y0) {
  // Moves the corner by half the size difference: a 64-wide cell at 100 drawn 32 wide starts at
  // 100 + 32 - 16 = 116.
  x0 = cx + Float(r.cellWidth()) / 2 - w / 2;
  y0 = cy + Float(r.cellHeight()) / 2 - h / 2;
  if (PointAtZoom(r.dZoom())) {
    x0 = Float(TruncToInt(x0));
    y0 = Float(TruncToInt(y0));
  }
}

using BlendStep = void (*)(int32_t flat, int32_t blend);

// Steps 1 to 6 of the rotated family, drawn once.
void RotZoomOnce(Obj& o, BlendStep blend) {
  // Takes angle, position, size and blend from the record rather than from parameters, which is
  // how the motion blur loop feeds it intermediate states. The source rectangle comes from o and
  // is the same for every image.
  ObjectRecord& r = *o.r;
  const float angle = MaskedAngle(r);
  float w, h;
  ZoomedSize(r, w, h);
  float x0, y0;
  CentredCorner(r, r.dXdwpos(), r.dYdwpos(), w, h, x0, y0);
  blend(o.flat, r.dBlend());
  FlatDrawRotated(o.flat, x0, y0, angle, o.l, o.t, o.rt, o.b, w, h, r.cTexRev());
}

// The rotated family with its motion blur: n = dMBdiv images from the last
// blurred frame's angle, zoom and size (effect cells 0-3) to this frame's.
void RotZoomFamily(int32_t obj, BlendStep blend) {
  Obj o;
  if (!Read(obj, o)) return;
  ObjectRecord& r = *o.r;
  // Without a flat the angle is still wrapped in the record, but the blur history in the effect
  // cells is left alone.
  if (!o.flat) {
    MaskedAngle(r);
    return;
  }
  const int32_t n = r.dMBdiv();
  // No blur: one image, and the effect cells are not updated.
  if (n == 0) {
    RotZoomOnce(o, blend);
    return;
  }
  const AngleUnits& au = g_options.angle;
  const int32_t A = r.dAngle() & au.mask;
  const float Z = r.dZoom(), Wd = r.dSXsize(), Hd = r.dSYsize(), X1 = r.dXdwpos(), Y1 = r.dYdwpos();
  const int32_t B = r.dBlend();
  const int32_t A0 = r.effectCell0() & au.mask;
  r.set_effectCell0(A0);
  // A negative dMBdiv draws nothing and just records this frame's state below, as a starting point
  // for a later blur.
  if (n > 0) {
    const float fn = Float(n);
    // The position step comes from the object's current and next positions, unlike angle, zoom and
    // size, whose steps start from the effect cells.
    const float dx = (r.cXnpos() - r.cXpos()) / fn, dy = (r.cYnpos() - r.cYpos()) / fn;
    const float dz = (Z - r.effectCell1()) / fn, dw = (Wd - r.effectCell2()) / fn, dh = (Hd - r.effectCell3()) / fn;
    int64_t D = static_cast<int64_t>(A) - A0;
    // Takes the shorter way round when the difference reaches half a turn. With 256 units per
    // turn, from 250 to 2 the plain difference is -248; shifting both by 128 gives 130 - 122 = 8.
    if (!(std::llabs(D) < au.halfTurn))
      D = static_cast<int64_t>((A + au.halfTurn) & au.mask) - static_cast<int64_t>((A0 + au.halfTurn) & au.mask);
    const float da = Float(D) / fn;
    // Shares the blend among the images, rounding a positive share up so that a small one does not
    // vanish: 10 over 4 images gives 2.5 + 0.999, truncated to 3.
    r.set_dBlend(TruncToInt(Float(B) / fn + 0.999f));
    r.set_dMBdiv(0);
    // Runs from the oldest image to the newest, so the current state (k = 0) is drawn last, on
    // top. The first image is already one step past the previous state.
    for (int32_t k = n - 1; k >= 0; --k) {
      const float fk = Float(k);
      r.set_dXdwpos(X1 - fk * dx);
      r.set_dYdwpos(Y1 - fk * dy);
      // May fall outside one turn; RotZoomOnce wraps it again.
      r.set_dAngle(TruncToInt(Float(A) - fk * da));
      r.set_dZoom(Z - fk * dz);
      r.set_dSXsize(Wd - fk * dw);
      r.set_dSYsize(Hd - fk * dh);
      RotZoomOnce(o, blend);
    }
    // Puts back what the loop overwrote. The position needs no restoring, since the k = 0 pass has
    // already set it to X1 and Y1.
    r.set_dMBdiv(n);
    r.set_dBlend(B);
    r.set_dAngle(A);
    r.set_dZoom(Z);
    r.set_dSXsize(Wd);
    r.set_dSYsize(Hd);
  }
  // Must follow the loop, whose steps are measured from the old cell values.
  r.set_effectCell0(A);
  r.set_effectCell1(Z);
  r.set_effectCell2(Wd);
  r.set_effectCell3(Hd);
}

void TranslucentStep(int32_t flat, int32_t blend) { FromBlend(flat, Family::kTranslucent, blend); }
void AdditiveStep(int32_t flat, int32_t blend) { FromBlend(flat, Family::kAdditive, blend); }
// Keeps the sign of the blend instead of taking its absolute value, and uses mode 5 for both
// signs.
void ModulateStep(int32_t flat, int32_t blend) { Fixed(flat, 5, Float(blend) * 0.01f); }

// ---- digits and text ----

// |l0| as digit cells, units first, growing leftward; draw(i, cell) per place.
template <class F>
void ForEachDigit(int32_t l0, F&& draw) {
  // 64 bits hold the absolute value of INT32_MIN.
  const int64_t v = l0 < 0 ? -static_cast<int64_t>(l0) : l0;
  int m = 1;
  // Finds the highest nonzero place, starting at 10 because an int32 has at most ten digits. For 0
  // nothing is found and m stays 1, so a single 0 is drawn.
  for (int p = 10; p >= 2; --p)
    if ((v / PowersOfTen[p]) % 10 != 0) {
      m = p;
      break;
    }
  // 305 calls draw(1, 5), draw(2, 0), draw(3, 3); -7 calls draw(1, 7), then draw(2, 10), cell 10
  // standing for the sign one place further left.
  for (int i = 1; i <= m; ++i) draw(i, static_cast<int32_t>((v / PowersOfTen[i]) % 10));
  if (l0 < 0) draw(m + 1, 10);
}

// Source rectangle of glyph cell c of the sheet; false when the sheet has no
// columns.
bool CellSource(const ObjectRecord& r, int32_t c, int32_t top, float s[4]) {
  const int32_t cpr = r.cellsPerRow();
  if (cpr <= 0) return false;
  const int64_t cw = r.cellWidth(), ch = r.cellHeight();
  // Cells are counted row by row from top: with 8 per row and 16-pixel cells, cell 10 is at x 32,
  // one cell height below top.
  const int64_t x = static_cast<int64_t>(c % cpr) * cw, y = top + static_cast<int64_t>(c / cpr) * ch;
  s[0] = Float(x);
  s[1] = Float(y);
  s[2] = Float(x + cw);
  s[3] = Float(y + ch);
  return true;
}

void RotatedDigits(int32_t obj, BlendStep blend) {
  Obj o;
  if (!Read(obj, o)) return;
  ObjectRecord& r = *o.r;
  // Comes before the flat test so that the angle is wrapped in the record even when nothing is
  // drawn.
  const float angle = MaskedAngle(r);
  if (!o.flat) return;
  blend(o.flat, r.dBlend());
  float w, h;
  ZoomedSize(r, w, h);
  // The spacing ignores the zoom. Digits stay one cell width plus dGapSz apart while each is
  // scaled about its own cell, and the angle turns each digit separately, leaving the row
  // horizontal.
  const float step = Float(static_cast<int64_t>(r.cellWidth()) + r.dGapSz());
  ForEachDigit(r.l(0), [&](int i, int32_t cell) {
    float s[4];
    if (!CellSource(r, cell, r.cAnimY(), s)) return;
    float x0, y0;
    CentredCorner(r, r.dXdwpos() - Float(i - 1) * step, r.dYdwpos(), w, h, x0, y0);
    FlatDrawRotated(o.flat, x0, y0, angle, s[0], s[1], s[2], s[3], w, h, r.cTexRev());
  });
}

void TextKind(int32_t obj, int32_t mode, Family fam, bool fromBlend) {
  Obj o;
  if (!Read(obj, o)) return;
  ObjectRecord& r = *o.r;
  // Ends the text after at most 11 characters, so that the strlen below stops inside the field.
  // This write happens even without a flat.
  r.text()[11] = 0;
  if (!o.flat) return;
  // With fromBlend set, mode is ignored; otherwise fam is ignored.
  if (fromBlend)
    FromBlend(o.flat, fam, r.dBlend());
  else
    Fixed(o.flat, mode, 1.0f);
  // The same number fills all five arguments, so each integer field in the text shows l(0).
  const int32_t v = r.l(0);
  DrawBitmapText(o.flat, o.X, o.Y, r.cellsPerRow(), r.cellWidth(), r.cellHeight(), r.dGapSz(),
                 std::string_view(r.text(), std::strlen(r.text())), v, v, v, v, v);
}

// ---- free quads ----

void FreeQuad(int32_t obj, Family fam) {
  Obj o;
  if (!Read(obj, o) || !o.flat) return;
  ObjectRecord& r = *o.r;
  FromBlend(o.flat, fam, r.dBlend());
  FlatSetSourceRect(o.flat, o.l, o.t, o.rt, o.b);
  // Eight user floats are corner offsets from the object's position, x before y, in the order top
  // left, top right, bottom left, bottom right.
  float f[8];
  for (int k = 0; k < 8; ++k) f[k] = r.fUser(k);
  const float x = r.dXdwpos(), y = r.dYdwpos();
  FlatSetCorners(o.flat, x + f[0], y + f[1], x + f[2], y + f[3], x + f[4], y + f[5], x + f[6], y + f[7]);
  float w[4];
  // Plain offsets are enough here, since moving the whole quad does not change the distances the
  // weights are made of.
  QuadPerspectiveWeights({f[0], f[1]}, {f[2], f[3]}, {f[4], f[5]}, {f[6], f[7]}, w);
  // Weights that are not positive finite numbers give no sensible plane:
  // such a quad draws nothing (the rasteriser also refuses wild corners).
  bool ok = true;
  for (float k : w) ok = ok && std::isfinite(k) && k > 0.0f;
  if (ok) {
    // Reorders the weights from tl, tr, bl, br to bl, tl, br, tr.
    FlatSetRHW(o.flat, w[2], w[0], w[3], w[1]);
    FlatDraw(o.flat);
  }
  // The weights are set on the flat, so they go back to 1 even after a refused quad; otherwise a
  // later draw through this flat could inherit them.
  FlatSetRHW(o.flat, 1, 1, 1, 1);
}

}  // namespace

// Gives each corner its distance from a line through the crossing of the diagonals and the meeting
// point of the top and bottom edges. Corners (-1,0), (1,0), (-2,3), (2,3) have parallel top and
// bottom and diagonals crossing at (0,1), so the weights are 1, 1, 2, 2, matching edge lengths of
// 2 and 4. A parallelogram gets four equal weights.
void QuadPerspectiveWeights(Vec2f tl, Vec2f tr, Vec2f bl, Vec2f br, float out[4]) {
  Vec2f v, m;
  const bool hasV = IntersectLines2D(tl, tr, br, bl, &v);
  const bool hasM = IntersectLines2D(tl, br, tr, bl, &m);
  Vec2f a, b;
  if (hasV && hasM) {
    a = m;
    b = v;
  } else if (hasV) {
    a = v;
    b = Vec2f{v.x + (br.x - tl.x), v.y + (br.y - tl.y)};
  } else if (hasM) {
    a = m;
    b = Vec2f{m.x + (tr.x - tl.x), m.y + (tr.y - tl.y)};
  } else {
    // Neither crossing exists, so equal weights leave the texture mapping without perspective.
    out[0] = out[1] = out[2] = out[3] = 1.0f;
    return;
  }
  const Vec2f p[4] = {tl, tr, bl, br};
  for (int k = 0; k < 4; ++k) out[k] = PointLineDistance(a, b, p[k]);
}

void DrawBitmapText(int32_t flat, float x, float y, int32_t cellsPerRow, int32_t cellWidth, int32_t cellHeight,
                    int32_t gap, std::string_view format, int32_t a0, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  // The column count is a divisor below.
  if (cellsPerRow <= 0) return;
  char text[256];
  const size_t n = FormatIntegers(text, sizeof text, format, {a0, a1, a2, a3, a4});
  const float step = Float(static_cast<int64_t>(cellWidth) + gap);
  // Stops at the formatted length or at the first zero character, whichever comes first.
  for (size_t i = 0; i < n && text[i] != 0; ++i) {
    // The glyph sheet begins with the space character, code 32: 'A' (65) is cell 33, at column 1
    // of row 2 on a sheet of 16 per row. The unsigned cast keeps codes above 127 from turning
    // negative.
    const int32_t c = static_cast<uint8_t>(text[i]) - 32;
    const int64_t sx = static_cast<int64_t>(c % cellsPerRow) * cellWidth;
    const int64_t sy = static_cast<int64_t>(c / cellsPerRow) * cellHeight;
    FlatDrawRect(flat, x, y, Float(sx), Float(sy), Float(sx + cellWidth), Float(sy + cellHeight));
    x += step;
  }
}

void DrawImageKeyed(int32_t obj) { Plain(obj, 1, 1.0f); }
void DrawImageOpaque(int32_t obj) { Plain(obj, 0, 1.0f); }
// Any nonzero parity counts as set here.
void DrawImageKeyedParitySet(int32_t obj) {
  if (g_halfAB != 0) DrawImageKeyed(obj);
}
void DrawImageKeyedParityClear(int32_t obj) {
  if (g_halfAB == 0) DrawImageKeyed(obj);
}
void DrawSpriteTranslucent(int32_t obj) { PlainBlend(obj, Family::kTranslucent); }
// Alpha is fixed at one half; dBlend is not consulted.
void DrawSpriteHalfBlend(int32_t obj) { Plain(obj, 1, 0.5f); }
void DrawSpriteAdditiveScaled(int32_t obj) { PlainBlend(obj, Family::kAdditive); }
// Mode 2 at a fixed half alpha, where the scaled variant takes both mode and alpha from dBlend.
void DrawSpriteAdditive(int32_t obj) { Plain(obj, 2, 0.5f); }

void DrawStretchedKeyed(int32_t obj) { Stretched(obj, 1, 1.0f); }
// Has no parity test, so it draws on both parities.
void DrawStretchedKeyedAlways(int32_t obj) { DrawStretchedKeyed(obj); }
void DrawStretchedKeyedParitySet(int32_t obj) {
  if (g_halfAB != 0) DrawStretchedKeyed(obj);
}
void DrawStretchedKeyedParityClear(int32_t obj) {
  if (g_halfAB == 0) DrawStretchedKeyed(obj);
}
void DrawStretchedOpaque(int32_t obj) { Stretched(obj, 0, 1.0f); }
void DrawStretchedHalfBlend(int32_t obj) { Stretched(obj, 1, 0.5f); }
void DrawStretchedAdditive(int32_t obj) { Stretched(obj, 2, 0.5f); }
void DrawStretchedTranslucent(int32_t obj) { StretchedBlend(obj, Family::kTranslucent); }
void DrawStretchedAdditiveScaled(int32_t obj) { StretchedBlend(obj, Family::kAdditive); }

// Draws at the unscaled cell size and passes 0 where the rotated family passes cTexRev. The angle
// is wrapped before the flat test, so the record changes either way.
void DrawObjectRotate(int32_t obj) {
  Obj o;
  if (!Read(obj, o)) return;
  const float angle = MaskedAngle(*o.r);
  if (!o.flat) return;
  Fixed(o.flat, 1, 1.0f);
  FlatDrawRotated(o.flat, o.X, o.Y, angle, o.l, o.t, o.rt, o.b, Float(o.cw), Float(o.ch), 0);
}

void DrawObjectRotZoomKeyed(int32_t obj) {
  Obj o;
  if (!Read(obj, o)) return;
  ObjectRecord& r = *o.r;
  const float angle = MaskedAngle(r);
  float z = r.dZoom();
  // This kind can shrink but not enlarge: a zoom of 250 becomes 100, and the limited value is
  // written back. NaN is handled first because clamp would let it through.
  z = std::isnan(z) ? 1.0f : std::clamp(z, 1.0f, 100.0f);
  r.set_dZoom(z);
  if (!o.flat) return;
  Fixed(o.flat, 1, 1.0f);
  const float k = z * 0.01f;
  // Uses the frame's position as it is, so a reduced image is not centred in its cell as the
  // rotated family is.
  FlatDrawRotated(o.flat, o.X, o.Y, angle, o.l, o.t, o.rt, o.b, Float(o.cw) * k, Float(o.ch) * k, 0);
}

void DrawObjectRotZoomTranslucent(int32_t obj) { RotZoomFamily(obj, TranslucentStep); }
void DrawObjectRotZoomAdditive(int32_t obj) { RotZoomFamily(obj, AdditiveStep); }
void DrawObjectRotZoomModulate(int32_t obj) { RotZoomFamily(obj, ModulateStep); }

// Draws the image once in full, then a second time over the same quad with strength |dBlend| /
// 100: mode 2 for a positive blend, mode 4 for a negative one. A blend of 0 leaves just the first
// pass.
void DrawObjectRotZoomOverlay(int32_t obj) {
  Obj o;
  if (!Read(obj, o)) return;
  ObjectRecord& r = *o.r;
  const float angle = MaskedAngle(r);
  if (!o.flat) return;
  float w, h;
  ZoomedSize(r, w, h);
  float x0, y0;
  CentredCorner(r, r.dXdwpos(), r.dYdwpos(), w, h, x0, y0);
  Fixed(o.flat, 1, 1.0f);
  FlatDrawRotated(o.flat, x0, y0, angle, o.l, o.t, o.rt, o.b, w, h, r.cTexRev());
  const int32_t b = r.dBlend();
  if (b == 0) return;
  if (b > 0)
    Fixed(o.flat, 2, Float(b) * 0.01f);
  else
    Fixed(o.flat, 4, Float(-static_cast<int64_t>(b)) * 0.01f);
  FlatDrawRotated(o.flat, x0, y0, angle, o.l, o.t, o.rt, o.b, w, h, r.cTexRev());
}

void DrawNumberDigits(int32_t obj) {
  Obj o;
  if (!Read(obj, o) || !o.flat) return;
  ObjectRecord& r = *o.r;
  Fixed(o.flat, 1, 1.0f);
  // With 16-pixel cells and a gap of 2, the third digit from the right is drawn 36 pixels left of
  // X.
  const float step = Float(static_cast<int64_t>(o.cw) + r.dGapSz());
  ForEachDigit(r.l(0), [&](int i, int32_t cell) {
    float s[4];
    if (CellSource(r, cell, r.cAnimY(), s)) FlatDrawRect(o.flat, o.X - Float(i - 1) * step, o.Y, s[0], s[1], s[2], s[3]);
  });
}

void DrawObjectNumberTranslucent(int32_t obj) { RotatedDigits(obj, TranslucentStep); }
void DrawObjectNumberAdditive(int32_t obj) { RotatedDigits(obj, AdditiveStep); }

// The family argument has no effect here because fromBlend is false; the two variants below
// likewise pass an unused mode.
void DrawTextObject(int32_t obj) { TextKind(obj, 1, Family::kTranslucent, false); }
void DrawTextObjectTranslucent(int32_t obj) { TextKind(obj, 0, Family::kTranslucent, true); }
void DrawTextObjectAdditive(int32_t obj) { TextKind(obj, 0, Family::kAdditive, true); }

void DrawScanlineRepeat(int32_t obj) {
  Obj o;
  if (!Read(obj, o)) return;
  ObjectRecord& r = *o.r;
  int32_t n = r.dDwSize();
  // The corrected size is stored in the record, even if there is no flat to draw with.
  if (n < 1) {
    n = 1;
    r.set_dDwSize(1);
  }
  if (!o.flat) return;
  Fixed(o.flat, 1, 1.0f);
  const int64_t t = r.dDrawY1(), b = r.dDrawY2();
  // Rows outside the viewport would draw nothing: the loops skip them, so
  // that a huge block size or source costs no time.
  const int64_t top = g_device3D.raster.viewport.top, bottom = g_device3D.raster.viewport.bottom;
  const int64_t Y = TruncToInt(o.Y);
  // Each block shows its first source row n times: with n 4, rows t, t+4 and t+8 fill four lines
  // each. Blocks are not cut at the end of the source, so 10 rows give 12 lines. The inner loop
  // starts at the first line inside the viewport.
  for (int64_t s = t; s < b && Y + (s - t) < bottom; s += n)
    for (int64_t k = std::max<int64_t>(0, top - (Y + s - t)); k < n && Y + (s - t) + k < bottom; ++k)
      FlatDrawRect(o.flat, o.X, o.Y + Float(s - t + k), o.l, Float(s), o.rt, Float(s + 1));
}

void DrawStripeSkip(int32_t obj) {
  Obj o;
  if (!Read(obj, o) || !o.flat) return;
  ObjectRecord& r = *o.r;
  Fixed(o.flat, 1, 1.0f);
  int64_t n = r.dLineIv();
  // Zero would keep the loop below from advancing.
  if (n == 0) n = 1;
  const int64_t t = r.dDrawY1(), b = r.dDrawY2();
  auto row = [&](int64_t s) { FlatDrawRect(o.flat, o.X, o.Y + Float(s - t), o.l, Float(s), o.rt, Float(s + 1)); };
  if (n > 0) {
    // Starts n rows down, so the rows before it stay undrawn: n 3 draws rows t+3, t+6 and so on,
    // each at its natural height.
    for (int64_t s = t + n; s < b; s += n) row(s);
  } else {
    const int64_t m = -n;
    // A negative interval makes the steps random: 1 plus a remainder modulo m. With m 1 the
    // remainder is 0 and each row after the first is drawn.
    for (int64_t s = t + 1 + DrawRandom() % m; s < b; s += 1 + DrawRandom() % m) row(s);
  }
}

// The sign of dGapSz picks the direction: positive cuts the image into rows displaced sideways,
// negative into columns displaced vertically, and 0 draws it whole.
void DrawLineJitter(int32_t obj) {
  Obj o;
  if (!Read(obj, o) || !o.flat) return;
  ObjectRecord& r = *o.r;
  Fixed(o.flat, 1, 1.0f);
  const int64_t d = r.dGapSz();
  const int64_t l = r.dDrawX1(), t = r.dDrawY1(), rt = r.dDrawX2(), b = r.dDrawY2();
  if (d > 0) {
    for (int64_t s = t; s < b; ++s) {
      const int64_t j = DrawRandom() % (2 * d) - d;
      FlatDrawRect(o.flat, o.X + Float(j), o.Y + Float(s - t), o.l, Float(s), o.rt, Float(s + 1));
    }
  } else if (d < 0) {
    const int64_t m = -d;
    for (int64_t c = l; c < rt; ++c) {
      const int64_t j = DrawRandom() % (2 * m) + m;
      FlatDrawRect(o.flat, o.X + Float(c - l), o.Y + Float(j), Float(c), o.t, Float(c + 1), o.b);
    }
  } else {
    FlatDrawRect(o.flat, o.X, o.Y, o.l, o.t, o.rt, o.b);
  }
}

void DrawWipeReveal(int32_t obj) {
  Obj o;
  if (!Read(obj, o) || !o.flat) return;
  ObjectRecord& r = *o.r;
  Fixed(o.flat, 1, 1.0f);
  const int32_t flat = o.flat;
  const int64_t X = TruncToInt(r.dXdwpos()), Y = TruncToInt(r.dYdwpos());
  const int64_t l = r.dDrawX1(), t = r.dDrawY1(), rt = r.dDrawX2(), b = r.dDrawY2();
  const int64_t W = r.cellWidth(), H = r.cellHeight(), hw = W >> 1, hh = H >> 1;
  int64_t a = r.dDwSize();
  const int64_t s = r.dLineIv(), g = r.dGapSz();
  // Positions and source edges are summed in 64 bits and clamped at the call, so extreme record
  // values cannot wrap round.
  auto piece = [flat](int64_t x, int64_t y, int64_t pl, int64_t pt, int64_t pr, int64_t pb) {
    FlatDrawRectInt(flat, Sat(x), Sat(y), Sat(pl), Sat(pt), Sat(pr), Sat(pb));
  };
  // Scales the progress of one axis to the other, so that both reach their half size together.
  auto ratio = [](int64_t num, int64_t den, int64_t v) {
    return static_cast<int64_t>(TruncToInt(Float(num) / Float(den) * Float(v)));
  };
  switch (r.dDwType()) {
    // A frame growing inward from all four edges, with progress measured along the longer side.
    // For 64 x 32 and a 8, the side bands are 8 wide and the top and bottom bands 16 / 32 * 8 = 4
    // high.
    case 0: {
      if (W > H) {
        a = std::min(a, hw);
        const int64_t e = ratio(hh, hw, a);
        piece(X, Y, l, t, l + a, b);
        piece(X, Y, l, t, rt, t + e);
        piece(X + W - a, Y, rt - a, t, rt, b);
        piece(X, Y + H - e, l, b - e, rt, b);
      } else {
        a = std::min(a, hh);
        const int64_t e = ratio(hw, hh, a);
        piece(X, Y, l, t, l + e, b);
        piece(X, Y, l, t, rt, t + a);
        piece(X + W - e, Y, rt - e, t, rt, b);
        piece(X, Y + H - a, l, b - a, rt, b);
      }
      return;
    }
    // A box opening from the centre in the cell's proportions: 64 x 32 with a 8 shows the middle
    // 16 x 8.
    case 1: {
      int64_t ax, ay;
      if (W > H) {
        ax = std::min(a, hw);
        ay = ratio(hh, hw, ax);
      } else {
        ay = std::min(a, hh);
        ax = ratio(hw, hh, ay);
      }
      piece(X + hw - ax, Y + hh - ay, l + hw - ax, t + hh - ay, l + hw + ax, t + hh + ay);
      return;
    }
    case 2:
    case 3:
    case 4:
    case 5: {
      // A strip size of 0 would divide by zero and a negative one would
      // never end the strip loop: such wipes draw nothing.
      if (s <= 0) return;
      const int32_t type = r.dDwType();
      const int64_t L = (type == 2 || type == 3) ? H : W;
      // Past the point where even the last strip is complete, one draw replaces the loop. With L
      // 64, s 16 and g 4 the limit is 4 * 4 + 16 = 32, so a 33 draws the whole image.
      if ((L / s) * g + s < a) {
        piece(X, Y, l, t, rt, b);
        return;
      }
      // Visible part of strip k: each strip lags the one before by g and stops growing at s. With
      // s 16, g 4 and a 10, the first three get 10, 6 and 2.
      auto share = [&](int64_t k) { return s < a - k * g ? s : a - k * g; };
      int64_t k = 0;
      if (type == 2) {
        // Strips run from the bottom up, each growing upward from its lower edge. The last may be
        // shorter than s: H 40 with s 16 leaves 8 rows, so its start is held at the source's top.
        for (int64_t j = H; j > 0; j -= s, ++k) {
          int64_t q = share(k), st = t + j - q;
          if (st < t) {
            st = t;
            q = j;
          }
          piece(X, Y + j - q, l, st, rt, t + j);
        }
      } else if (type == 3) {
        // The mirror case, from the top down; the min cuts a short last strip at the source's
        // bottom edge.
        for (int64_t j = 0; j < H; j += s, ++k) piece(X, Y + j, l, t + j, rt, std::min(t + j + share(k), b));
      } else if (type == 4) {
        for (int64_t j = 0; j < W; j += s, ++k) piece(X + j, Y, l + j, t, std::min(l + j + share(k), rt), b);
      } else {
        // Runs from the right edge leftward, with the clipping of type 2 applied to columns.
        for (int64_t j = W; j > 0; j -= s, ++k) {
          int64_t q = share(k), sl = l + j - q;
          if (sl < l) {
            sl = l;
            q = j;
          }
          piece(X + j - q, Y, sl, t, l + j, b);
        }
      }
      return;
    }
    // Types 6 to 9 work on one axis: 6 closes in from left and right, 7 opens from the middle
    // column, 8 and 9 do the same vertically. Progress stops at half the cell, where the two parts
    // meet.
    case 6:
      a = std::min(a, hw);
      piece(X, Y, l, t, l + a, b);
      piece(X + W - a, Y, rt - a, t, rt, b);
      return;
    case 7:
      a = std::min(a, hw);
      piece(X + hw - a, Y, l + hw - a, t, l + hw + a, b);
      return;
    case 8:
      a = std::min(a, hh);
      piece(X, Y, l, t, rt, t + a);
      piece(X, Y + H - a, l, b - a, rt, b);
      return;
    case 9:
      a = std::min(a, hh);
      piece(X, Y + hh - a, l, t + hh - a, rt, t + hh + a);
      return;
    // An unknown type draws nothing.
    default:
      return;
  }
}

void DrawQuadTranslucent(int32_t obj) { FreeQuad(obj, Family::kTranslucent); }
void DrawQuadAdditive(int32_t obj) { FreeQuad(obj, Family::kAdditive); }

void InstallDrawKinds3D(bool usable, int32_t mode3D) {
  // Cleared before the device test, so an unusable device leaves both selectors null and the draw
  // table untouched.
  PointFilterSelector = nullptr;
  TextureFilterSelector = nullptr;
  if (!usable) return;
  PointFilterSelector = [] { SelectTextureFilters(kFilterPoint, kFilterPoint); };
  TextureFilterSelector = SelectTextureFilters;
  DrawKindRenderer* t = DrawKindTable;
  // Mode 1 moves the basic kinds to 3D as well; in other modes these entries keep their earlier
  // renderers.
  if (mode3D == 1) {
    t[0] = DrawImageKeyed;
    t[1] = DrawImageOpaque;
    t[2] = DrawStretchedKeyed;
    t[3] = DrawStretchedOpaque;
    t[4] = DrawSpriteTranslucent;
    t[5] = DrawSpriteHalfBlend;
    t[6] = DrawObjectRotate;
    t[7] = DrawObjectRotZoomKeyed;
    t[10] = DrawScanlineRepeat;
    t[11] = DrawStripeSkip;
    t[12] = DrawLineJitter;
    t[14] = DrawImageKeyedParitySet;
    t[15] = DrawImageKeyedParityClear;
    t[16] = DrawStretchedKeyedAlways;
    t[17] = DrawStretchedHalfBlend;
    t[18] = DrawStretchedKeyedParitySet;
    t[19] = DrawStretchedKeyedParityClear;
    t[20] = DrawSpriteAdditiveScaled;
    t[21] = DrawSpriteAdditive;
    t[22] = DrawNumberDigits;
    t[23] = DrawStretchedAdditive;
    t[24] = DrawWipeReveal;
    t[29] = DrawObjectRotZoomTranslucent;
    t[30] = DrawObjectRotZoomAdditive;
    t[31] = DrawObjectNumberTranslucent;
    t[32] = DrawObjectNumberAdditive;
    t[33] = DrawStretchedTranslucent;
    t[34] = DrawStretchedAdditiveScaled;
    t[38] = DrawTextObject;
    t[39] = DrawImageKeyed;
  }
  InstallBackgroundKinds(mode3D);
  InstallMapDrawers3D(mode3D);
  // Installed for any usable device, whatever the mode. Entries 35 and 36 share their renderers
  // with 29 and 30, which are set in mode 1 alone.
  t[35] = DrawObjectRotZoomTranslucent;
  t[36] = DrawObjectRotZoomAdditive;
  t[41] = DrawObjectRotZoomModulate;
  t[42] = DrawObjectNumberTranslucent;
  t[43] = DrawObjectNumberAdditive;
  t[44] = DrawQuadTranslucent;
  t[45] = DrawQuadAdditive;
  t[46] = DrawTextObjectTranslucent;
  t[47] = DrawTextObjectAdditive;
  t[48] = DrawObjectRotZoomOverlay;
}

// The general fill must run first, so that the 3D renderers replace its entries and not the
// reverse.
void FillDrawKindTable(bool usable, int32_t mode3D, bool color32) {
  elDraw::FillDrawKindTable(usable, mode3D, color32);
  InstallDrawKinds3D(usable, mode3D);
}

// Applies just the 3D entries, using the current engine state and options, without the general
// fill.
void FillD3DTables() { InstallDrawKinds3D(g_engine.usable3D != 0, g_options.mode3D); }

}  // namespace hv::el4D
