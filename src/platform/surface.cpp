#include "platform/surface.h"

#include <algorithm>
#include <cstring>

namespace hv::platform {

Surface::Surface(int width, int height, PixelFormat format)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pitch_(std::max(width, 0) * BytesPerPixel(format)),
      format_(format),
      pixels_(static_cast<size_t>(pitch_) * static_cast<size_t>(height_), 0) {}

uint32_t Surface::getPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  if (bytesPerPixel() == 4) return row<uint32_t>(y)[x];
  return row<uint16_t>(y)[x];
}

void Surface::setPixel(int x, int y, uint32_t value) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  if (bytesPerPixel() == 4)
    row<uint32_t>(y)[x] = value;
  else
    row<uint16_t>(y)[x] = static_cast<uint16_t>(value);
}

// n pixels of value v from p: memset when every byte of v is the same
// (black, white), else sixteen bytes of the repeated pixel at a time.
template <typename P>
static void FillRun(P* p, size_t n, P v) {
  uint8_t b[sizeof(P)];
  std::memcpy(b, &v, sizeof(P));
  if (std::all_of(b, b + sizeof(P), [&](uint8_t x) { return x == b[0]; })) {
    std::memset(p, b[0], n * sizeof(P));
    return;
  }
  constexpr size_t kLane = 16 / sizeof(P);
  P pattern[kLane];
  std::fill(pattern, pattern + kLane, v);
  size_t i = 0;
  for (; i + kLane <= n; i += kLane) std::memcpy(p + i, pattern, sizeof(pattern));
  for (; i < n; ++i) p[i] = v;
}

// Rows as wide as the surface are contiguous and filled as one run.
template <typename P>
static void FillRows(Surface& s, const Rect& r, P v) {
  const size_t w = static_cast<size_t>(r.right - r.left);
  if (r.left == 0 && r.right == s.width()) {
    FillRun(s.row<P>(r.top), w * static_cast<size_t>(r.bottom - r.top), v);
    return;
  }
  for (int y = r.top; y < r.bottom; ++y) FillRun(s.row<P>(y) + r.left, w, v);
}

void Surface::fill(const Rect& r0, uint32_t value) {
  Rect r{std::max(r0.left, 0), std::max(r0.top, 0), std::min(r0.right, width_), std::min(r0.bottom, height_)};
  if (r.empty()) return;
  if (bytesPerPixel() == 4)
    FillRows<uint32_t>(*this, r, value);
  else
    FillRows<uint16_t>(*this, r, static_cast<uint16_t>(value));
}

static bool Inside(const Rect& r, const Surface& s) {
  return !r.empty() && r.left >= 0 && r.top >= 0 && r.right <= s.width() && r.bottom <= s.height();
}

// Sixteen bytes of pixels, for the keyed copy.
typedef uint32_t Vec32 __attribute__((vector_size(16)));
typedef uint16_t Vec16 __attribute__((vector_size(16)));
template <typename P>
struct PixelVector;
template <>
struct PixelVector<uint32_t> {
  using type = Vec32;
};
template <>
struct PixelVector<uint16_t> {
  using type = Vec16;
};

// One row of a keyed copy between distinct rows: pixels equal to the key
// keep the target's value.  Sixteen bytes at a time as a select, so that the
// row costs no branch per pixel.
template <typename P>
static void KeyedRow(P* __restrict t, const P* __restrict s, int w, P key) {
  using V = typename PixelVector<P>::type;
  constexpr int kLanes = 16 / sizeof(P);
  const V k = V{} + key;
  int x = 0;
  for (; x + kLanes <= w; x += kLanes) {
    V sv, tv;
    std::memcpy(&sv, s + x, sizeof sv);
    std::memcpy(&tv, t + x, sizeof tv);
    const V keep = (V)(sv == k);  // all ones where the source is the key
    tv = (sv & ~keep) | (tv & keep);
    std::memcpy(t + x, &tv, sizeof tv);
  }
  for (; x < w; ++x)
    if (s[x] != key) t[x] = s[x];
}

template <typename P>
static void CopyRect(Surface& dst, const Rect& d, const Surface& src, const Rect& sr, uint32_t flags) {
  const int w = d.width(), h = d.height();
  const bool keyed = (flags & kBltSrcColorKey) && src.hasColorKey();
  const P key = static_cast<P>(src.colorKey());
  const bool same = (&dst == &src);
  if (w == sr.width() && h == sr.height()) {
    // Row order chosen so that overlapping copies on one surface act like memmove.
    const bool backwards = same && d.top > sr.top;
    for (int i = 0; i < h; ++i) {
      const int y = backwards ? h - 1 - i : i;
      const P* s = src.row<P>(sr.top + y) + sr.left;
      P* t = dst.row<P>(d.top + y) + d.left;
      if (!keyed) {
        std::memmove(t, s, static_cast<size_t>(w) * sizeof(P));
      } else if (same) {
        std::vector<P> tmp(s, s + w);
        for (int x = 0; x < w; ++x)
          if (tmp[x] != key) t[x] = tmp[x];
      } else {
        KeyedRow(t, s, w, key);
      }
    }
    return;
  }
  // Stretched copy: nearest neighbour, sampled at pixel centres.  The source
  // column of each target column is the same on every row: found once.
  const Surface* from = &src;
  std::unique_ptr<Surface> snapshot;
  if (same) {
    snapshot = std::make_unique<Surface>(src);
    from = snapshot.get();
  }
  std::vector<int> columns(static_cast<size_t>(w));
  for (int x = 0; x < w; ++x)
    columns[static_cast<size_t>(x)] =
        sr.left + static_cast<int>((static_cast<int64_t>(x) * sr.width() * 2 + sr.width()) / (2 * w));
  for (int y = 0; y < h; ++y) {
    const int sy = sr.top + static_cast<int>((static_cast<int64_t>(y) * sr.height() * 2 + sr.height()) / (2 * h));
    const P* s = from->row<P>(sy);
    P* t = dst.row<P>(d.top + y) + d.left;
    for (int x = 0; x < w; ++x) {
      const P v = s[columns[static_cast<size_t>(x)]];
      if (!keyed || v != key) t[x] = v;
    }
  }
}

bool Blt(Surface& dst, const Rect& dstRect, const Surface& src, const Rect& srcRect, uint32_t flags) {
  if (dst.format() != src.format() || !Inside(dstRect, dst) || !Inside(srcRect, src)) return false;
  if (dst.bytesPerPixel() == 4)
    CopyRect<uint32_t>(dst, dstRect, src, srcRect, flags);
  else
    CopyRect<uint16_t>(dst, dstRect, src, srcRect, flags);
  return true;
}

bool BltFast(Surface& dst, int x, int y, const Surface& src, const Rect& srcRect, uint32_t flags) {
  const Rect d{x, y, x + srcRect.width(), y + srcRect.height()};
  return Blt(dst, d, src, srcRect, flags);
}

}  // namespace hv::platform
