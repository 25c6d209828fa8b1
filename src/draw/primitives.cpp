#include "draw/primitives.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "draw/clip.h"
#include "draw/pixel_format.h"
#include "draw/screen.h"

namespace hv {

uint32_t g_drawColor = 0;

namespace {

// The surface of the last successful lock, addressed in pixels.
struct LockedTarget {
  uint8_t* pixels = nullptr;
  int pitch = 0;  // bytes
  int width = 0, height = 0;
  int bytesPerPixel = 0;
};
LockedTarget g_locked;

template <typename P>
bool Locked() {
  return g_locked.pixels && g_locked.bytesPerPixel == static_cast<int>(sizeof(P));
}

template <typename P>
P& PixelAt(int64_t x, int64_t y) {
  return reinterpret_cast<P*>(g_locked.pixels + static_cast<size_t>(y) * g_locked.pitch)[x];
}

// ClipRect cut to the locked surface.
platform::Rect LockedClip() {
  return platform::Rect{std::max(ClipRect.left, 0), std::max(ClipRect.top, 0),
                        std::min(ClipRect.right, g_locked.width), std::min(ClipRect.bottom, g_locked.height)};
}

bool Inside(const platform::Rect& c, int64_t x, int64_t y) {
  return x >= c.left && x < c.right && y >= c.top && y < c.bottom;
}

// A game colour split into channel amounts of the pixel format, for adding.
struct ChannelAmounts {
  uint32_t r, g, b;
};
ChannelAmounts Amounts(const PixelFormatInfo& pf, uint32_t color) {
  return {(color & 0xFF) * (pf.maxR + 1) / 256, ((color >> 8) & 0xFF) * (pf.maxG + 1) / 256,
          ((color >> 16) & 0xFF) * (pf.maxB + 1) / 256};
}

uint32_t AddSaturated(const PixelFormatInfo& pf, uint32_t pixel, const ChannelAmounts& c) {
  const uint32_t r = std::min(((pixel >> pf.shiftR) & pf.maxR) + c.r, pf.maxR);
  const uint32_t g = std::min(((pixel >> pf.shiftG) & pf.maxG) + c.g, pf.maxG);
  const uint32_t b = std::min(((pixel >> pf.shiftB) & pf.maxB) + c.b, pf.maxB);
  return (r << pf.shiftR) | (g << pf.shiftG) | (b << pf.shiftB);
}

// Moves made along the minor axis in the first n steps of a walk whose error
// term starts at e0 (0 <= e0 < major), loses minor per step and gains major
// per move: the smallest k keeping e0 - n * minor + k * major >= 0.
int64_t MovesAfter(int64_t n, int64_t minor, int64_t major, int64_t e0) {
  const __int128 need = static_cast<__int128>(n) * minor - e0;
  return need <= 0 ? 0 : static_cast<int64_t>((need + major - 1) / major);
}

// The integer line walk.  Shallow lines run from the end with the smaller x
// to the other end inclusive; steep ones (also dx = dy) from the end with the
// smaller y up to but not including the other end, a single point drawing
// itself.  Only the steps whose major coordinate lies inside the clip are
// visited: the walk is entered at the first of them with the error term it
// would have there, so long lines cost no more than the clip is wide.
template <typename Plot>
void WalkLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, const platform::Rect& clip, Plot plot) {
  const int64_t dx = x2 > x1 ? x2 - x1 : x1 - x2;
  const int64_t dy = y2 > y1 ? y2 - y1 : y1 - y2;
  if (dy < dx) {
    if (x1 > x2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    const int64_t sy = y2 > y1 ? 1 : -1, e0 = dx >> 1;
    const int64_t n0 = std::max<int64_t>(0, clip.left - x1);
    const int64_t n1 = std::min<int64_t>(dx, static_cast<int64_t>(clip.right) - 1 - x1);
    if (n0 > n1) return;
    const int64_t k = MovesAfter(n0, dy, dx, e0);
    int64_t y = y1 + sy * k, err = e0 - n0 * dy + k * dx;
    for (int64_t n = n0; n <= n1; ++n) {
      if (y >= clip.top && y < clip.bottom) plot(x1 + n, y);
      err -= dy;
      if (err < 0) {
        y += sy;
        err += dx;
      }
    }
  } else {
    if (y1 > y2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    const int64_t sx = x2 > x1 ? 1 : -1, e0 = dy >> 1;
    const int64_t last = dy == 0 ? 0 : dy - 1;
    const int64_t n0 = std::max<int64_t>(0, clip.top - y1);
    const int64_t n1 = std::min<int64_t>(last, static_cast<int64_t>(clip.bottom) - 1 - y1);
    if (n0 > n1) return;
    const int64_t k = dy == 0 ? 0 : MovesAfter(n0, dx, dy, e0);
    int64_t x = x1 + sx * k, err = e0 - n0 * dx + k * dy;
    for (int64_t n = n0; n <= n1; ++n) {
      if (x >= clip.left && x < clip.right) plot(x, y1 + n);
      err -= dx;
      if (err < 0) {
        x += sx;
        err += dy;
      }
    }
  }
}

template <typename P>
int LockT() {
  platform::Surface* s = g_screen.backBuffer;
  if (!s || s->bytesPerPixel() != static_cast<int>(sizeof(P))) return 0;
  g_locked = LockedTarget{s->pixels(), s->pitch(), s->width(), s->height(), s->bytesPerPixel()};
  return 1;
}

template <typename P>
int DrawLineT(uint32_t color, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!Locked<P>()) return 0;
  const P pixel = static_cast<P>(ColorToPixel(g_pixelFormat, color));
  WalkLine(x1, y1, x2, y2, LockedClip(), [&](int64_t x, int64_t y) { PixelAt<P>(x, y) = pixel; });
  return 1;
}

template <typename P>
int DrawAddLineT(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
  if (!Locked<P>()) return 0;
  const PixelFormatInfo pf = g_pixelFormat;
  const ChannelAmounts c = Amounts(pf, color);
  WalkLine(x1, y1, x2, y2, LockedClip(), [&](int64_t x, int64_t y) {
    P& p = PixelAt<P>(x, y);
    p = static_cast<P>(AddSaturated(pf, p, c));
  });
  return 1;
}

template <typename P>
int PutPixelT(uint32_t color, int32_t x, int32_t y) {
  if (!Locked<P>() || !Inside(LockedClip(), x, y)) return 0;
  PixelAt<P>(x, y) = static_cast<P>(ColorToPixel(g_pixelFormat, color));
  return 1;
}

template <typename P>
int AddPixelT(int32_t x, int32_t y, uint32_t color) {
  if (!Locked<P>()) return 0;
  const platform::Rect c = LockedClip();
  if (!(x > c.left && x < c.right && y >= c.top && y < c.bottom)) return 0;
  const P left = PixelAt<P>(x - 1, y);
  PixelAt<P>(x, y) = static_cast<P>(AddSaturated(g_pixelFormat, left, Amounts(g_pixelFormat, color)));
  return 1;
}

template <typename P>
uint32_t AddColorSaturateT(uint32_t color, int32_t x, int32_t y) {
  if (!Locked<P>() || x < 0 || y < 0 || x >= g_locked.width || y >= g_locked.height) return 0;
  return AddSaturated(g_pixelFormat, PixelAt<P>(x, y), Amounts(g_pixelFormat, color));
}

// The ellipse outline is a midpoint walk of one octant of a circle of
// radius R (the larger half axis), the other half axis r scaling the second
// coordinate: from X = R, E = R, k = 0, each step plots
// (+-X, +-k*r/R) and (+-k, +-X*r/R) on the (major, minor) axes, then
// E += 1 - 2k, and when E < 0: E += 2X - 2, X -= 1; k += 1, while k <= X.
//
// The walk keeps E = R^2 + 1 - (k-1)^2 - X(X-1), and X drops by at most one
// a step, so X at step k is the largest X <= R with X(X-1) <= R^2 + 1 -
// (k-1)^2.  That lets the walk jump straight to the steps whose points can
// meet the clip instead of stepping through an octant of any size, with the
// same pixels: every column of the major axis a step can reach is visited
// once, every row of the minor axis once per column.
struct EllipseWalk {
  int64_t R, r;
  int64_t steps = 0;  // the work done, for the tests that bound it

  static uint64_t Isqrt(uint64_t v) {
    uint64_t s = static_cast<uint64_t>(std::sqrt(static_cast<double>(v)));
    while (s > 0 && s * s > v) --s;
    while ((s + 1) * (s + 1) <= v) ++s;
    return s;
  }
  // X at step k (0 <= k <= R).
  int64_t XAt(int64_t k) {
    ++steps;
    const uint64_t S = static_cast<uint64_t>(R) * static_cast<uint64_t>(R) + 1 -
                       static_cast<uint64_t>(k - 1) * static_cast<uint64_t>(k - 1);
    const uint64_t q = Isqrt(S);
    const int64_t x = static_cast<int64_t>((q + 1) * q <= S ? q + 1 : q);
    return std::min(x, R);
  }
  // The first step in [lo, hi] at which X is at most x (hi + 1 when none).
  int64_t FirstStepAtOrBelow(int64_t x, int64_t lo, int64_t hi) {
    while (lo <= hi) {
      const int64_t mid = lo + (hi - lo) / 2;
      if (XAt(mid) <= x) hi = mid - 1;
      else lo = mid + 1;
    }
    return lo;
  }
  // The last step plotted: the largest k with k <= X(k).
  int64_t LastStep() {
    int64_t lo = 0, hi = R;
    while (lo < hi) {
      const int64_t mid = lo + (hi - lo + 1) / 2;
      if (mid <= XAt(mid)) lo = mid;
      else hi = mid - 1;
    }
    return lo;
  }
};

// Offsets d >= 0 from the centre c for which c + d or c - d lies in
// [lo, hi): at most two ranges, as [first, last] pairs (empty when first >
// last), cut to [0, limit].
struct OffsetRanges {
  int64_t first[2], last[2];
};
OffsetRanges VisibleOffsets(int64_t c, int64_t lo, int64_t hi, int64_t limit) {
  OffsetRanges o{{std::max<int64_t>(0, lo - c), std::max<int64_t>(0, c - hi + 1)},
                 {std::min<int64_t>(limit, hi - 1 - c), std::min<int64_t>(limit, c - lo)}};
  // Merge overlapping ranges so no offset is visited twice.
  if (o.first[0] <= o.last[0] && o.first[1] <= o.last[1] && o.first[1] <= o.last[0] + 1 &&
      o.first[0] <= o.last[1] + 1) {
    o.first[0] = std::min(o.first[0], o.first[1]);
    o.last[0] = std::max(o.last[0], o.last[1]);
    o.first[1] = 1, o.last[1] = 0;
  }
  return o;
}

int64_t g_lastEllipseSteps = 0;

template <typename P>
int DrawEllipseT(int32_t x1, int32_t x2, int32_t y1, int32_t y2) {
  const int64_t cx = (static_cast<int64_t>(x1) + x2) / 2, cy = (static_cast<int64_t>(y1) + y2) / 2;
  int64_t a = (x1 > x2 ? static_cast<int64_t>(x1) - x2 : static_cast<int64_t>(x2) - x1) / 2;
  int64_t b = (y1 > y2 ? static_cast<int64_t>(y1) - y2 : static_cast<int64_t>(y2) - y1) / 2;
  g_lastEllipseSteps = 0;
  if (cx + a >= ClipRect.right) --a;
  if (a < 1) return 0;
  if (cy + b >= ClipRect.bottom) --b;
  if (b < 1) return 0;
  if (!Locked<P>()) return 0;
  const platform::Rect c = LockedClip();
  if (cx + a < c.left || cx - a >= c.right || cy + b < c.top || cy - b >= c.bottom) return 1;
  const P pixel = static_cast<P>(ColorToPixel(g_pixelFormat, g_drawColor));
  // Wide ellipses walk along x, tall ones (and circles) along y.
  const bool wide = a > b;
  const int64_t cu = wide ? cx : cy, cv = wide ? cy : cx;
  const int64_t uLo = wide ? c.left : c.top, uHi = wide ? c.right : c.bottom;
  const int64_t vLo = wide ? c.top : c.left, vHi = wide ? c.bottom : c.right;
  // The four points (cu +- du, cv +- dv), each written when inside.
  auto plot4 = [&](int64_t du, int64_t dv) {
    for (const int64_t u : {cu + du, cu - du})
      for (const int64_t v : {cv + dv, cv - dv}) {
        const int64_t x = wide ? u : v, y = wide ? v : u;
        if (Inside(c, x, y)) PixelAt<P>(x, y) = pixel;
      }
  };
  EllipseWalk w{wide ? a : b, wide ? b : a};
  const int64_t R = w.R, r = w.r;
  const int64_t last = w.LastStep();
  const int64_t lowestX = w.XAt(last);

  // Points (+-k, +-X*r/R): one per step, over the steps whose k is visible.
  const OffsetRanges ku = VisibleOffsets(cu, uLo, uHi, last);
  for (int n = 0; n < 2; ++n)
    for (int64_t k = ku.first[n]; k <= ku.last[n]; ++k) plot4(k, w.XAt(k) * r / R);

  // Points (+-X, +-k*r/R): each visible X is held over a run of steps, and
  // k*r/R (r <= R) takes every value from the run's first to its last.
  const OffsetRanges xu = VisibleOffsets(cu, uLo, uHi, R);
  for (int n = 0; n < 2; ++n) {
    const int64_t xFirst = std::max(xu.first[n], lowestX);
    for (int64_t X = xu.last[n]; X >= xFirst; --X) {
      const int64_t k0 = X == R ? 0 : w.FirstStepAtOrBelow(X, 0, last);
      const int64_t k1 = X == lowestX ? last : w.FirstStepAtOrBelow(X - 1, k0, last) - 1;
      if (k0 > k1) continue;
      const OffsetRanges vv = VisibleOffsets(cv, vLo, vHi, k1 * r / R);
      for (int m = 0; m < 2; ++m)
        for (int64_t dv = std::max(vv.first[m], k0 * r / R); dv <= vv.last[m]; ++dv) {
          ++w.steps;
          plot4(X, dv);
        }
    }
  }
  g_lastEllipseSteps = w.steps;
  return 1;
}

}  // namespace

namespace elDraw {

int64_t LastEllipseWalkSteps() { return g_lastEllipseSteps; }

int LockBackBuffer32() { return LockT<uint32_t>(); }
int LockBackBuffer16() { return LockT<uint16_t>(); }
void UnlockBackBuffer() { g_locked = LockedTarget{}; }

int FillRectColor(int32_t x1, int32_t x2, int32_t y1, int32_t y2) {
  const int64_t l = std::max<int64_t>(std::min(x1, x2), ClipRect.left);
  const int64_t t = std::max<int64_t>(std::min(y1, y2), ClipRect.top);
  const int64_t r = std::min<int64_t>(static_cast<int64_t>(std::max(x1, x2)) + 1, ClipRect.right);
  const int64_t b = std::min<int64_t>(static_cast<int64_t>(std::max(y1, y2)) + 1, ClipRect.bottom);
  if (g_screen.backBuffer && l < r && t < b)
    g_screen.backBuffer->fill(platform::Rect{static_cast<int32_t>(l), static_cast<int32_t>(t),
                                             static_cast<int32_t>(r), static_cast<int32_t>(b)},
                              ColorToPixel(g_pixelFormat, g_drawColor));
  return 1;
}

int DrawEllipse32(int32_t x1, int32_t x2, int32_t y1, int32_t y2) { return DrawEllipseT<uint32_t>(x1, x2, y1, y2); }
int DrawEllipse16(int32_t x1, int32_t x2, int32_t y1, int32_t y2) { return DrawEllipseT<uint16_t>(x1, x2, y1, y2); }
int DrawLine32(uint32_t c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return DrawLineT<uint32_t>(c, x1, y1, x2, y2);
}
int DrawLine16(uint32_t c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return DrawLineT<uint16_t>(c, x1, y1, x2, y2);
}
int PutPixel32(uint32_t c, int32_t x, int32_t y) { return PutPixelT<uint32_t>(c, x, y); }
int PutPixel16(uint32_t c, int32_t x, int32_t y) { return PutPixelT<uint16_t>(c, x, y); }
int DrawAddLine32(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t c) {
  return DrawAddLineT<uint32_t>(x1, y1, x2, y2, c);
}
int DrawAddLine16(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t c) {
  return DrawAddLineT<uint16_t>(x1, y1, x2, y2, c);
}
int AddPixel32(int32_t x, int32_t y, uint32_t c) { return AddPixelT<uint32_t>(x, y, c); }
int AddPixel16(int32_t x, int32_t y, uint32_t c) { return AddPixelT<uint16_t>(x, y, c); }
uint32_t AddColorSaturate32(uint32_t c, int32_t x, int32_t y) { return AddColorSaturateT<uint32_t>(c, x, y); }
uint32_t AddColorSaturate16(uint32_t c, int32_t x, int32_t y) { return AddColorSaturateT<uint16_t>(c, x, y); }

}  // namespace elDraw
}  // namespace hv
