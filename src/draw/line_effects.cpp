// The effects that draw an image (or the screen) one line or column at a
// time: raster waves, the rolling drum, jittered, skipped and repeated
// lines, and the shaken screen.
#include <array>
#include <cmath>
#include <numbers>

#include "core/frame_clock.h"
#include "core/int_math.h"
#include "draw/effect_pieces.h"
#include "draw/image_effects.h"
#include "draw/object_draw.h"
#include "engine/random.h"
#include "engine/scene_resources.h"

namespace hv::elDraw {

namespace effects {
int64_t CentredRandom(int64_t d) { return DrawRandom() % (2 * d) - d; }
}  // namespace effects

using namespace effects;

namespace {

// trunc(a x cos(k degrees)) and trunc(a x sin(k degrees)); k is first
// reduced to one turn, so the wave repeats exactly every 360 steps however
// far the phase has run.  The sines of the whole degrees are worked out
// once, with the same steps as for each line, so a wave of a line per
// degree costs no call to sin or cos.
struct DegreeSines {
  std::array<double, 360> sine, cosine;
  DegreeSines() {
    for (int32_t d = 0; d < 360; ++d) {
      const double r = static_cast<double>(d) * std::numbers::pi / 180.0;
      sine[static_cast<size_t>(d)] = std::sin(r);
      cosine[static_cast<size_t>(d)] = std::cos(r);
    }
  }
};
const DegreeSines& Sines() {
  static const DegreeSines table;
  return table;
}
size_t Degree(int64_t k) { return static_cast<size_t>(((k % 360) + 360) % 360); }
int64_t CosOffset(int64_t a, int64_t k) { return TruncToInt(static_cast<double>(a) * Sines().cosine[Degree(k)]); }
int64_t SinOffset(int64_t a, int64_t k) { return TruncToInt(static_cast<double>(a) * Sines().sine[Degree(k)]); }

// The wave over a run of lines [from, to): line i gets offset(i, k) with
// k = i (or i / divisor) + trunc(phase), multiplied by the alternating sign
// when `alternate`; draw(i, o) places it.  Every line of the run flips the
// sign, also those the caller skips because they are off the source, so
// that the lines drawn alternate as they would in the whole run.
template <typename Draw>
void WaveLines(int64_t from, int64_t to, Span on, bool useCos, bool alternate, int64_t amplitude, int64_t divisor,
               ObjectRecord& obj, Draw draw) {
  const int64_t base = TruncToInt(obj.effectCell1());
  int64_t s = obj.effectCell0();
  auto skip = [&](int64_t n) {
    if (alternate && n > 0 && (n & 1)) s = -s;
  };
  if (on.lo < on.hi) {
    skip(on.lo - from);
    for (int64_t i = on.lo; i < on.hi; ++i) {
      const int64_t k = (divisor == 0 ? i : i / divisor) + base;
      int64_t o = useCos ? CosOffset(amplitude, k) : SinOffset(amplitude, k);
      if (alternate) {
        o *= s;
        s = -s;
      }
      draw(i, o);
    }
    skip(to - on.hi);
  } else {
    skip(to - from);
  }
  obj.set_effectCell0(Sat32(s));
}

}  // namespace

// The wave phase in degrees: advanced by speed x frame time and brought back
// by one turn when it reaches 360 (a phase driven below 0 keeps falling).
// A phase more than a turn too far, from a huge speed or a stored value, is
// reduced to within the turn in one step.
void AdvanceWavePhase(ObjectRecord& obj, float speed) {
  float p = obj.effectCell1() + g_frameTime * speed;
  if (p >= 360.0f) p -= 360.0f;
  if (p >= 360.0f) p = std::fmod(p, 360.0f);
  obj.set_effectCell1(p);
}

void WaveImageRaster(int32_t x, int32_t y, int32_t amplitude, int32_t divisor, float speed, int32_t slot,
                     const platform::Rect& src, ObjectRecord& obj, int32_t mode) {
  const int64_t l = src.left, t = src.top, r = src.right, b = src.bottom;
  if (mode < 2) {
    WaveLines(t, b, OnSource(t, b, SourceHeight(slot)), true, mode != 0, amplitude, divisor, obj,
              [&](int64_t i, int64_t o) { Piece(slot, x + o, y + i - t, l, i, r, i + 1); });
  } else {
    ColumnPieces out(slot, true);
    WaveLines(l, r, OnSource(l, r, SourceWidth(slot)), false, mode == 3, amplitude, divisor, obj,
              [&](int64_t c, int64_t o) { out.Add(x + c - l, y + o, c, t, b); });
  }
  AdvanceWavePhase(obj, speed);
}

void WaveScreenRaster(int32_t mode, int32_t amplitude, int32_t divisor, float speed, ObjectRecord& obj) {
  const int64_t sw = g_screen.surfaceWidth, sh = g_screen.surfaceHeight;
  if (mode < 2) {
    WaveLines(0, sh, Span{0, sh}, true, mode != 0, amplitude, divisor, obj,
              [](int64_t L, int64_t o) { ScreenLineWrapped(L, o); });
  } else {
    ColumnPieces out(WorkSurface, true);
    WaveLines(0, sw, Span{0, sw}, false, mode == 3, amplitude, divisor, obj,
              [&](int64_t X, int64_t o) { ScreenColumnWrapped(out, X, o); });
  }
  AdvanceWavePhase(obj, speed);
}

void ShakeScreenLines(int32_t d) {
  const int64_t sw = g_screen.surfaceWidth, sh = g_screen.surfaceHeight;
  if (d > 0) {
    for (int64_t L = 0; L < sh; ++L) ScreenLineWrapped(L, CentredRandom(d));
  } else if (d < 0) {
    const int64_t m = -static_cast<int64_t>(d);
    ColumnPieces out(WorkSurface, true);
    for (int64_t X = 0; X < sw; ++X) ScreenColumnWrapped(out, X, CentredRandom(m));
  } else {
    Piece(WorkSurface, 0, 0, 0, 0, sw, sh);
  }
}

void AdvanceDrumPhase(ObjectRecord& obj, int32_t mode, float speed, int64_t n) {
  float p = obj.effectCell1();
  const float step = g_frameTime * speed;
  const float fn = static_cast<float>(n);
  if (mode == 0 || mode == 2) {
    p -= step;
    if (p < 0.0f) p += fn;
    if (p < 0.0f && n > 0) {
      p = std::fmod(p, fn);
      if (p < 0.0f) p += fn;
    }
  } else {
    p += step;
    if (p >= fn) p -= fn;
    if (p >= fn && n > 0) p = std::fmod(p, fn);
  }
  obj.set_effectCell1(p);
}

// The drum: N source lines; line i ends at screen line
// e(i) = trunc(h + h cos((i + phase) 2 pi / (N - 1))), h = N div 2, and fills
// every screen line after the end of the line before it.  One line (N - 1 =
// 0) has no drum and draws nothing.
void DrawSineStrips(int32_t x, int32_t y, int32_t mode, float speed, int32_t slot, const platform::Rect& src,
                    ObjectRecord& obj) {
  const bool rows = mode < 2;
  const int64_t from = rows ? src.top : src.left, to = rows ? src.bottom : src.right;
  const int64_t n = to - from;
  float p = obj.effectCell1();
  if (n > 1) {
    const double d = static_cast<double>(n - 1), h = static_cast<double>(n / 2);
    auto end = [&](int64_t i) -> int64_t {
      return TruncToInt(h + h * std::cos((static_cast<double>(i) + p) * 2.0 * std::numbers::pi / d));
    };
    const Span on = OnSource(from, to, rows ? SourceHeight(slot) : SourceWidth(slot));
    // Screen lines of the drum that can be seen: j with the line inside ClipRect.
    const int64_t seenLo = rows ? int64_t{ClipRect.top} - y : int64_t{ClipRect.left} - x;
    const int64_t seenHi = rows ? int64_t{ClipRect.bottom} - y : int64_t{ClipRect.right} - x;
    int64_t s = on.lo > from ? end(on.lo - 1) + 1 : 0;
    ColumnPieces columns(slot, false);
    for (int64_t i = on.lo; i < on.hi; ++i) {
      const int64_t e = end(i);
      for (int64_t j = std::max(s, seenLo), last = std::min(e, seenHi - 1); j <= last; ++j) {
        if (rows) Piece(slot, x, y + j, src.left, i, src.right, i + 1, false);
        else columns.Add(x + j, y, i, src.top, src.bottom);
      }
      s = e + 1;
    }
  }
  AdvanceDrumPhase(obj, mode, speed, n);
}

void DrawLineJitter(int32_t x, int32_t y, int32_t slot, const platform::Rect& src, int32_t d) {
  const int64_t l = src.left, t = src.top, r = src.right, b = src.bottom;
  if (d > 0) {
    const Span on = OnSource(t, b, SourceHeight(slot));
    for (int64_t i = on.lo; i < on.hi; ++i) Piece(slot, x + CentredRandom(d), y + i - t, l, i, r, i + 1);
  } else if (d < 0) {
    const int64_t m = -static_cast<int64_t>(d);
    const Span on = OnSource(l, r, SourceWidth(slot));
    ColumnPieces out(slot, true);
    for (int64_t c = on.lo; c < on.hi; ++c) out.Add(x + c - l, y + DrawRandom() % (2 * m) + m, c, t, b);
  } else {
    Piece(slot, x, y, l, t, r, b);
  }
}

void DrawStripeSkip(int32_t x, int32_t y, int32_t slot, const platform::Rect& src, int32_t n) {
  const int64_t l = src.left, t = src.top, r = src.right, b = src.bottom;
  const Span on = OnSource(t, b, SourceHeight(slot));
  if (n > 0) {
    // Rows t + k n, k >= 1, from the first that lies on the source.
    int64_t k = 1;
    if (t + n < on.lo) k = (on.lo - t + n - 1) / n;
    for (int64_t row = t + k * n; row < on.hi; row += n) Piece(slot, x, y + row - t, l, row, r, row + 1);
  } else if (n < 0) {
    // Random steps of 1..|n|; the walk starts at the source's first row at
    // the earliest, so rows above the source take no random draws.
    const int64_t m = -static_cast<int64_t>(n);
    for (int64_t row = std::max<int64_t>(t, -1) + DrawRandom() % m + 1; row < on.hi; row += DrawRandom() % m + 1)
      Piece(slot, x, y + row - t, l, row, r, row + 1);
  }
}

void DrawScanlineRepeat(int32_t x, int32_t y, int32_t slot, const platform::Rect& src, int32_t n) {
  if (n < 1) return;
  const int64_t l = src.left, t = src.top, r = src.right, b = src.bottom;
  const Span on = OnSource(t, b, SourceHeight(slot));
  // Lines L whose screen row y + L - t lies inside ClipRect.
  const int64_t seenLo = int64_t{ClipRect.top} - y + t, seenHi = int64_t{ClipRect.bottom} - y + t;
  int64_t k = 0;
  if (t < on.lo) k = (on.lo - t + n - 1) / n;
  for (int64_t row = t + k * n; row < on.hi; row += n) {
    for (int64_t L = std::max(row, seenLo), last = std::min(row + n, seenHi); L < last; ++L)
      Piece(slot, x, y + L - t, l, row, r, row + 1);
  }
}

void DrawImageWaveObject(int32_t obj) {
  ObjectFrame f;
  if (!ReadObjectFrame(obj, f)) return;
  ObjectRecord& r = *f.rec;
  WaveImageRaster(f.x, f.y, r.dWaveWt(), r.dWaveSz(), static_cast<float>(r.dWaveSp()), SceneImageSlot(f.image, false),
                  f.src, r, r.dWaveMd());
}

void DrawScanlineRepeatObject(int32_t obj) {
  ObjectFrame f;
  if (!ReadObjectFrame(obj, f)) return;
  if (f.rec->dDwSize() < 1) f.rec->set_dDwSize(1);
  DrawScanlineRepeat(f.x, f.y, SceneImageSlot(f.image, false), f.src, f.rec->dDwSize());
}

void DrawStripeSkipObject(int32_t obj) {
  ObjectFrame f;
  if (!ReadObjectFrame(obj, f)) return;
  const int32_t n = f.rec->dLineIv();
  DrawStripeSkip(f.x, f.y, SceneImageSlot(f.image, false), f.src, n == 0 ? 1 : n);
}

void DrawLineJitterObject(int32_t obj) {
  ObjectFrame f;
  if (ReadObjectFrame(obj, f)) DrawLineJitter(f.x, f.y, SceneImageSlot(f.image, false), f.src, f.rec->dGapSz());
}

void DrawSineStripsObject(int32_t obj) {
  ObjectFrame f;
  if (!ReadObjectFrame(obj, f)) return;
  ObjectRecord& r = *f.rec;
  DrawSineStrips(f.x, f.y, r.dDwType(), static_cast<float>(r.dFallSp()), SceneImageSlot(f.image, false), f.src, r);
}

}  // namespace hv::elDraw
