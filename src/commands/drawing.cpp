// Drawing commands: clear the back buffer, set the draw colour, and draw
// lines, box outlines, filled boxes, ellipse outlines and additive lines
// between points held in variables, relative to the running object, inside
// the clip (narrowed to the object's draw rectangle when its dDwType is set).
#include <algorithm>

#include "commands/handlers.h"
#include "commands/operands.h"
#include "draw/blit.h"
#include "draw/clip.h"
#include "draw/pixel_format.h"
#include "draw/primitives.h"
#include "core/runtime_options.h"
#include "draw/screen.h"
#include "engine/interpreter.h"

namespace hv {

namespace {

// A float coordinate as a pixel: negative values move down by the
// single-precision 0.999 before truncation, so they floor except within
// 0.001 of a whole number.
int32_t PixelRound(float v) { return TruncToInt(v < 0.0f ? v - 0.999f : v); }

// var(n) on the running object, 0 for operand 0.
float PointVar(int32_t obj, int32_t n) { return n != 0 ? Var(obj, n) : 0.0f; }

struct Points {
  int32_t x1, y1, x2, y2;
};

// The two points of a drawing command relative to the running object, with
// the clip narrowed to the object's draw rectangle when it asks for it.
Points BeginDrawing(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const float X = static_cast<float>(PixelRound(r.cXnpos())), Y = static_cast<float>(PixelRound(r.cYnpos()));
  const Points p{PixelRound(PointVar(obj, a1) - X), PixelRound(PointVar(obj, a2) - Y), PixelRound(PointVar(obj, a3) - X),
                 PixelRound(PointVar(obj, a4) - Y)};
  if (r.dDwType() != 0) elDraw::SetClipInSceneArea(r.dDrawX1(), r.dDrawY1(), r.dDrawX2(), r.dDrawY2());
  return p;
}

bool Color32() { return g_options.color32 != 0; }

// The work of drawing inside the clip: lines and outlines visit at most its
// width plus height in pixels, fills its area, clears the whole surface.
int64_t ClipSpan() {
  return std::max<int64_t>(0, int64_t{ClipRect.right} - ClipRect.left) +
         std::max<int64_t>(0, int64_t{ClipRect.bottom} - ClipRect.top);
}
int64_t ClipArea() {
  return std::max<int64_t>(0, int64_t{ClipRect.right} - ClipRect.left) *
         std::max<int64_t>(0, int64_t{ClipRect.bottom} - ClipRect.top);
}
void ChargeScreenClear() { ChargeWork(WorkForPixels(int64_t{g_screen.surfaceWidth} * g_screen.surfaceHeight)); }

// Locks the back buffer for the screen's depth, runs draw(32-bit?) and
// unlocks; the clip goes back to the scene area in every case.
template <typename Draw>
void DrawLocked(Draw draw) {
  const bool wide = Color32();
  if (wide ? elDraw::LockBackBuffer32() : elDraw::LockBackBuffer16()) {
    draw(wide);
    elDraw::UnlockBackBuffer();
  }
  elDraw::SetSceneAreaClip();
}

// Where a 5-bit level goes in a channel: the top five bits of the channel
// (the 5-bit shift of a 16-bit format; three above the shift of an 8-bit one).
uint32_t LevelShift(uint32_t max, uint16_t shift, uint16_t shift5) { return max == 255 ? shift + 3u : shift5; }

}  // namespace

// 12: the back buffer filled black.
void CmdClearScreenBlack(int32_t, int32_t, int32_t, int32_t, int32_t) {
  ChargeScreenClear();
  elDraw::ClearScreenBlack();
}

// 145: the game area filled with the colour of 5-bit levels int(c / 255 x 31)
// of the constants a1, a2, a3; all three 0 or less clears to white.
void CmdClearScreen(int32_t, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  ChargeScreenClear();
  if (a1 <= 0 && a2 <= 0 && a3 <= 0) {
    elDraw::ClearScreenWhite();
    return;
  }
  const PixelFormatInfo& pf = g_pixelFormat;
  auto level = [](int32_t c) { return static_cast<uint32_t>(TruncToInt(c / 255.0 * 31.0)); };
  auto place = [](uint32_t v, uint32_t shift) { return shift < 32 ? v << shift : 0u; };
  const uint32_t pixel = place(level(a1), LevelShift(pf.maxR, pf.shiftR, pf.shift5R)) |
                         place(level(a2), LevelShift(pf.maxG, pf.shiftG, pf.shift5G)) |
                         place(level(a3), LevelShift(pf.maxB, pf.shiftB, pf.shift5B));
  elDraw::ClearScreenColor(Color32() ? pixel : (pixel & 0xFFFFu));
}

// 218: draw colour := r + 256 g + 65536 b, each channel int(var) AND 255.
void CmdSetDrawColor(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  auto channel = [&](int32_t n) { return static_cast<uint32_t>(TruncToInt(PointVar(obj, n))) & 0xFFu; };
  g_drawColor = channel(a1) | channel(a2) << 8 | channel(a3) << 16;
}

// 219: line from (x1, y1) to (x2, y2) in the draw colour.
void CmdDrawLine(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  const Points p = BeginDrawing(obj, a1, a2, a3, a4);
  ChargeWork(ClipSpan() / 2);
  DrawLocked([&](bool wide) {
    (wide ? elDraw::DrawLine32 : elDraw::DrawLine16)(g_drawColor, p.x1, p.y1, p.x2, p.y2);
  });
}

// 220: box outline, the four sides as lines.
void CmdDrawBox(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  const Points p = BeginDrawing(obj, a1, a2, a3, a4);
  ChargeWork(2 * ClipSpan());
  DrawLocked([&](bool wide) {
    const auto line = wide ? elDraw::DrawLine32 : elDraw::DrawLine16;
    line(g_drawColor, p.x1, p.y1, p.x2, p.y1);
    line(g_drawColor, p.x1, p.y1, p.x1, p.y2);
    line(g_drawColor, p.x2, p.y1, p.x2, p.y2);
    line(g_drawColor, p.x1, p.y2, p.x2, p.y2);
  });
}

// 221: filled box, both corners inclusive; a fill needs no lock.
void CmdFillBox(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  const Points p = BeginDrawing(obj, a1, a2, a3, a4);
  ChargeWork(WorkForPixels(ClipArea()));
  elDraw::FillRectColor(p.x1, p.x2, p.y1, p.y2);
  elDraw::SetSceneAreaClip();
}

// 222: ellipse outline inside the box.
void CmdDrawEllipse(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  const Points p = BeginDrawing(obj, a1, a2, a3, a4);
  // A few searches of the octant walk per column and row of the clip.
  ChargeWork(ClipSpan() * 64);
  DrawLocked([&](bool wide) { (wide ? elDraw::DrawEllipse32 : elDraw::DrawEllipse16)(p.x1, p.x2, p.y1, p.y2); });
}

// 241: line whose pixels get the draw colour added with saturation.
void CmdDrawBlendLine(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  const Points p = BeginDrawing(obj, a1, a2, a3, a4);
  ChargeWork(ClipSpan() / 2);
  DrawLocked([&](bool wide) {
    (wide ? elDraw::DrawAddLine32 : elDraw::DrawAddLine16)(p.x1, p.y1, p.x2, p.y2, g_drawColor);
  });
}

}  // namespace hv
