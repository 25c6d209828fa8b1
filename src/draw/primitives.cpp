#include "draw/primitives.h"

#include <algorithm>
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

// Midpoint walk of one octant of a circle of the larger half axis, the other
// half axis scaling the second coordinate; eight points per step.
template <typename P>
int DrawEllipseT(int32_t x1, int32_t x2, int32_t y1, int32_t y2) {
  const int64_t cx = (static_cast<int64_t>(x1) + x2) / 2, cy = (static_cast<int64_t>(y1) + y2) / 2;
  int64_t a = (x1 > x2 ? static_cast<int64_t>(x1) - x2 : static_cast<int64_t>(x2) - x1) / 2;
  int64_t b = (y1 > y2 ? static_cast<int64_t>(y1) - y2 : static_cast<int64_t>(y2) - y1) / 2;
  if (cx + a >= ClipRect.right) --a;
  if (a < 1) return 0;
  if (cy + b >= ClipRect.bottom) --b;
  if (b < 1) return 0;
  if (!Locked<P>()) return 0;
  const platform::Rect c = LockedClip();
  if (cx + a < c.left || cx - a >= c.right || cy + b < c.top || cy - b >= c.bottom) return 1;
  const P pixel = static_cast<P>(ColorToPixel(g_pixelFormat, g_drawColor));
  auto plot = [&](int64_t x, int64_t y) {
    if (Inside(c, x, y)) PixelAt<P>(x, y) = pixel;
  };
  const bool wide = a > b;
  const int64_t R = wide ? a : b, r = wide ? b : a;
  int64_t X = R, E = R, k = 0;
  do {
    const int64_t ks = k * r / R, Xs = X * r / R;
    if (wide) {
      plot(cx + X, cy + ks), plot(cx - X, cy + ks), plot(cx + X, cy - ks), plot(cx - X, cy - ks);
      plot(cx + k, cy + Xs), plot(cx - k, cy + Xs), plot(cx + k, cy - Xs), plot(cx - k, cy - Xs);
    } else {
      plot(cx + Xs, cy + k), plot(cx - Xs, cy + k), plot(cx + Xs, cy - k), plot(cx - Xs, cy - k);
      plot(cx + ks, cy + X), plot(cx - ks, cy + X), plot(cx + ks, cy - X), plot(cx - ks, cy - X);
    }
    E += 1 - 2 * k;
    if (E < 0) {
      E += 2 * X - 2;
      --X;
    }
    ++k;
  } while (k <= X);
  return 1;
}

}  // namespace

namespace elDraw {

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
