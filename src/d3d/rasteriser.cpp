#include "d3d/rasteriser.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <type_traits>
#include <vector>

namespace hv::el4D {

namespace {

using platform::PixelFormat;
using platform::Rect;
using platform::Surface;

constexpr int64_t kSub = 16;               // sub-pixel steps per pixel
constexpr double kMaxCoord = 4194304.0;    // 2^22 pixels
constexpr double kMaxTexel = 1073741824.0; // texel coordinates beyond are taken as 0

// x * y / 255, rounded, for x, y in 0..255.
inline uint32_t Mul255(uint32_t x, uint32_t y) {
  const uint32_t t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

// Per channel product of two 0xAARRGGBB colours.
__attribute__((always_inline)) inline uint32_t Modulate(uint32_t t, uint32_t d) {
  return Mul255(t >> 24, d >> 24) << 24 | Mul255((t >> 16) & 0xFF, (d >> 16) & 0xFF) << 16 |
         Mul255((t >> 8) & 0xFF, (d >> 8) & 0xFF) << 8 | Mul255(t & 0xFF, d & 0xFF);
}

// Target pixels, read as and written from 0x00RRGGBB.
struct Dst32 {
  using P = uint32_t;
  static uint32_t Load(P p) { return p & 0xFFFFFF; }
  static P Store(uint32_t c) { return c & 0xFFFFFF; }
};
struct Dst565 {
  using P = uint16_t;
  static uint32_t Load(P p) {
    const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
  }
  static P Store(uint32_t c) {
    return static_cast<P>(((c >> 19) & 31) << 11 | ((c >> 10) & 63) << 5 | ((c >> 3) & 31));
  }
};
struct Dst555 {
  using P = uint16_t;
  static uint32_t Load(P p) {
    const uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
    return (r << 3 | r >> 2) << 16 | (g << 3 | g >> 2) << 8 | (b << 3 | b >> 2);
  }
  static P Store(uint32_t c) {
    return static_cast<P>(((c >> 19) & 31) << 10 | ((c >> 11) & 31) << 5 | ((c >> 3) & 31));
  }
};

// Texels, read as 0xAARRGGBB.
struct Tex8888 {
  using P = uint32_t;
  static uint32_t Get(P p) { return p; }
};
struct Tex1555 {
  using P = uint16_t;
  static uint32_t Get(P p) {
    const uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
    return ((p & 0x8000) ? 0xFF000000u : 0u) | (r << 3 | r >> 2) << 16 | (g << 3 | g >> 2) << 8 | (b << 3 | b >> 2);
  }
};
struct Tex565 {
  using P = uint16_t;
  static uint32_t Get(P p) { return 0xFF000000u | Dst565::Load(p); }
};
// No texture: every texel is white and opaque, so the diffuse colour shows
// (read from a one-texel white view).
struct TexNone {
  using P = uint32_t;
  static uint32_t Get(P) { return 0xFFFFFFFF; }
};

// One blend factor for one channel.
inline uint32_t Factor(int32_t f, uint32_t sc, uint32_t sa, uint32_t dc) {
  switch (f) {
    case kBlendZero: return 0;
    case kBlendOne: return 255;
    case kBlendSrcColor: return sc;
    case kBlendInvSrcColor: return 255 - sc;
    case kBlendSrcAlpha: return sa;
    case kBlendInvSrcAlpha: return 255 - sa;
    case kBlendDestAlpha: return 255;  // the target has no alpha: taken as opaque
    case kBlendInvDestAlpha: return 0;
    case kBlendDestColor: return dc;
    case kBlendInvDestColor: return 255 - dc;
    default: return 0;
  }
}

enum class BlendKind { kOff, kAlpha, kAdd, kGeneric };

struct Blender {
  BlendKind kind = BlendKind::kOff;
  int32_t sf = kBlendOne, df = kBlendZero;

  explicit Blender(const RasterState& s) : sf(s.srcBlend), df(s.destBlend) {
    if (!s.blendEnable)
      kind = BlendKind::kOff;
    else if (sf == kBlendSrcAlpha && df == kBlendInvSrcAlpha)
      kind = BlendKind::kAlpha;
    else if (sf == kBlendSrcAlpha && df == kBlendOne)
      kind = BlendKind::kAdd;
    else
      kind = BlendKind::kGeneric;
  }

  // s: the shaded source 0xAARRGGBB, blended into target pixel p by K
  // (the kind this blender was made as).
  template <BlendKind K, class D>
  __attribute__((always_inline)) void apply(typename D::P& p, uint32_t s) const {
    if constexpr (K == BlendKind::kOff) {
      p = D::Store(s);
    } else if constexpr (K == BlendKind::kAlpha) {
      const uint32_t a = s >> 24;
      if (a == 0) return;
      if (a == 255) {
        p = D::Store(s);
        return;
      }
      const uint32_t d = D::Load(p);
      // Channel pairs at once: s x a + d x (255 - a), each /255.
      const uint32_t ia = 255 - a;
      uint32_t rb = (s & 0xFF00FF) * a + (d & 0xFF00FF) * ia + 0x800080;
      rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
      uint32_t g = ((s >> 8) & 0xFF) * a + ((d >> 8) & 0xFF) * ia + 0x80;
      g = ((g + (g >> 8)) >> 8) & 0xFF;
      p = D::Store(rb | g << 8);
    } else if constexpr (K == BlendKind::kAdd) {
      const uint32_t a = s >> 24;
      if (a == 0) return;
      const uint32_t d = D::Load(p);
      const uint32_t r = ((d >> 16) & 0xFF) + Mul255((s >> 16) & 0xFF, a);
      const uint32_t g = ((d >> 8) & 0xFF) + Mul255((s >> 8) & 0xFF, a);
      const uint32_t b = (d & 0xFF) + Mul255(s & 0xFF, a);
      p = D::Store(std::min(r, 255u) << 16 | std::min(g, 255u) << 8 | std::min(b, 255u));
    } else {
      const uint32_t d = D::Load(p);
      const uint32_t sa = s >> 24;
      uint32_t out = 0;
      for (int sh = 0; sh <= 16; sh += 8) {
        const uint32_t sc = (s >> sh) & 0xFF, dc = (d >> sh) & 0xFF;
        const uint32_t v = Mul255(sc, Factor(sf, sc, sa, dc)) + Mul255(dc, Factor(df, sc, sa, dc));
        out |= std::min(v, 255u) << sh;
      }
      p = D::Store(out);
    }
  }
};

// Wraps a texel index into 0..n-1.
inline int Wrap(int i, int n) {
  if (static_cast<unsigned>(i) < static_cast<unsigned>(n)) return i;
  const int m = i % n;
  return m < 0 ? m + n : m;
}

inline int FloorToInt(double x) {
  if (!(std::fabs(x) < kMaxTexel)) return 0;
  const int i = static_cast<int>(x);
  return x < i ? i - 1 : i;
}

// a + (b - a) x w / 256 on both channel pairs of two colours.
__attribute__((always_inline)) inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t iw = 256 - w;
  const uint32_t rb = (((a & 0xFF00FF) * iw + (b & 0xFF00FF) * w) >> 8) & 0xFF00FF;
  const uint32_t ag = ((((a >> 8) & 0xFF00FF) * iw + ((b >> 8) & 0xFF00FF) * w) >> 8) & 0xFF00FF;
  return rb | ag << 8;
}

// The bilinear mix of four texels (t01, t11 the row below t00, t10) with
// weights wx, wy in 1/256: first down each column, then across.
__attribute__((always_inline)) inline uint32_t Mix4(uint32_t t00, uint32_t t10, uint32_t t01, uint32_t t11,
                                                    uint32_t wx, uint32_t wy) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i top = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, static_cast<int>(t10), static_cast<int>(t00)), zero);
  const __m128i bottom = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, static_cast<int>(t11), static_cast<int>(t01)), zero);
  const __m128i v = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(static_cast<short>(256 - wy))),
                                                 _mm_mullo_epi16(bottom, _mm_set1_epi16(static_cast<short>(wy)))),
                                   8);
  const short l = static_cast<short>(256 - wx), r = static_cast<short>(wx);
  const __m128i h = _mm_mullo_epi16(v, _mm_set_epi16(r, r, r, r, l, l, l, l));
  const __m128i sum = _mm_srli_epi16(_mm_add_epi16(h, _mm_srli_si128(h, 8)), 8);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
#else
  return Lerp(Lerp(t00, t01, wy), Lerp(t10, t11, wy), wx);
#endif
}

// The texture as the samplers see it.
struct TexView {
  const uint8_t* pixels = nullptr;
  int pitch = 0, w = 1, h = 1;
  template <class T>
  uint32_t at(int x, int y) const {
    return T::Get(reinterpret_cast<const typename T::P*>(pixels + static_cast<size_t>(y) * pitch)[x]);
  }
};

// Bilinear coordinate along one axis: the lower texel, the upper one (both
// wrapped) and the weight of the upper one in 1/256.
struct LinearTap {
  int i0, i1;
  uint32_t w;
};
inline LinearTap Tap(double t, int n) {
  const double f = t * n - 0.5;
  const int i = FloorToInt(f);
  uint32_t w = std::fabs(f) < kMaxTexel ? static_cast<uint32_t>((f - i) * 256.0) : 0;
  if (w > 255) w = 255;
  return LinearTap{Wrap(i, n), Wrap(i + 1, n), w};
}

template <class T>
inline uint32_t SampleLinear(const TexView& t, const LinearTap& x, const LinearTap& y) {
  return Mix4(t.at<T>(x.i0, y.i0), t.at<T>(x.i1, y.i0), t.at<T>(x.i0, y.i1), t.at<T>(x.i1, y.i1), x.w, y.w);
}

// A linear function of the screen position, f = f0 + dx (x - x0) + dy (y - y0).
struct Plane {
  double f0 = 0, dx = 0, dy = 0;
  double at(double x, double y) const { return f0 + dx * x + dy * y; }
};

struct TriangleSetup {
  double x[3], y[3];
  double det;
  // The plane through the three values at the vertices, written for
  // evaluation at absolute positions.
  Plane plane(double f0, double f1, double f2) const {
    const double ex1 = x[1] - x[0], ey1 = y[1] - y[0], ex2 = x[2] - x[0], ey2 = y[2] - y[0];
    Plane p;
    p.dx = ((f1 - f0) * ey2 - (f2 - f0) * ey1) / det;
    p.dy = ((f2 - f0) * ex1 - (f1 - f0) * ex2) / det;
    p.f0 = f0 - p.dx * x[0] - p.dy * y[0];
    return p;
  }
};

inline bool Finite(const Vertex& v) {
  return std::isfinite(v.sx) && std::isfinite(v.sy) && std::isfinite(v.rhw) && std::isfinite(v.tu) &&
         std::isfinite(v.tv) && std::fabs(v.sx) <= kMaxCoord && std::fabs(v.sy) <= kMaxCoord;
}

inline int64_t Snap(float c) { return static_cast<int64_t>(std::nearbyint(static_cast<double>(c) * kSub)); }

// Smallest pixel index whose centre is at or after the fixed-point c.
inline int64_t CeilPixel(int64_t c) { return c >= 0 ? (c + kSub - 1) / kSub : -((-c) / kSub); }

inline Rect DrawArea(const Surface& target, const RasterState& s) {
  return Rect{std::max(s.viewport.left, 0), std::max(s.viewport.top, 0), std::min(s.viewport.right, target.width()),
              std::min(s.viewport.bottom, target.height())};
}

// Whether the filter for a texel footprint rho (texels per pixel along the
// faster axis) is bilinear: above 1 the texture is minified.
inline bool UseLinear(const RasterState& s, double rho) {
  return (rho > 1.0 ? s.minFilter : s.magFilter) == kFilterLinear;
}

uint32_t Channel(uint32_t c, int sh) { return (c >> sh) & 0xFF; }

// ---- spans ----

constexpr double kFix = 4294967296.0;  // texel coordinates in 32.32 fixed point
// Texel coordinates beyond this many texels leave the fixed-point spans to
// the per-pixel path.
constexpr double kSpanLimit = 536870912.0;

inline int64_t ToFixed(double texels) { return static_cast<int64_t>(std::floor(texels * kFix)); }

// n pixels from out on, texel coordinates U, V (32.32, in texels) stepping
// by dU, dV.
// Whether t, t + (n - 1) d (32.32 texel coordinates) and everything
// between lie on texels first .. last - 1 without wrapping.
inline bool NoWrap(int64_t t, int64_t d, int64_t n, int64_t size, int64_t first = 0) {
  const int64_t end = t + (n - 1) * d;
  const int64_t lo = std::min(t, end) >> 32, hi = std::max(t, end) >> 32;
  return lo >= first && hi < size;
}

// Bilinear texel of a row pair at 32.32 horizontal coordinate uf (already
// moved back by half a texel), x1 = x0 + 1 known to need no wrap when Direct.
template <class T, bool Direct>
__attribute__((always_inline)) inline uint32_t Bilinear(const typename T::P* r0, const typename T::P* r1, int64_t uf, int w, uint32_t wy) {
  const int xi = static_cast<int>(uf >> 32);
  const int x0 = Direct ? xi : Wrap(xi, w), x1 = Direct ? xi + 1 : Wrap(xi + 1, w);
  const uint32_t wx = static_cast<uint32_t>(uf >> 24) & 0xFF;
  return Mix4(T::Get(r0[x0]), T::Get(r0[x1]), T::Get(r1[x0]), T::Get(r1[x1]), wx, wy);
}

// n pixels from out on, texel coordinates U, V (32.32, in texels) stepping
// by dU, dV.
template <class D, class T, bool Linear, BlendKind K>
void Span(typename D::P* out, int64_t n, int64_t U, int64_t V, int64_t dU, int64_t dV, const TexView& tex,
          uint32_t diffuse, const Blender& blend) {
  const bool white = diffuse == 0xFFFFFFFF;
  using TP = typename T::P;
  auto row = [&](int y) __attribute__((always_inline)) {
    return reinterpret_cast<const TP*>(tex.pixels + static_cast<size_t>(y) * tex.pitch);
  };
  auto put = [&](int64_t i, uint32_t texel) __attribute__((always_inline)) {
    blend.template apply<K, D>(out[i], white ? texel : Modulate(texel, diffuse));
  };
  constexpr int64_t kHalf = int64_t{1} << 31;
  if constexpr (Linear) {
    U -= kHalf;
    V -= kHalf;
    const bool direct = NoWrap(U, dU, n, tex.w - 1);
    if (dV == 0) {
      // One row pair for the whole span.
      const int yi = static_cast<int>(V >> 32);
      const TP *r0 = row(Wrap(yi, tex.h)), *r1 = row(Wrap(yi + 1, tex.h));
      const uint32_t wy = static_cast<uint32_t>(V >> 24) & 0xFF;
      // Magnified: more pixels than texel columns.  Each column's vertical
      // mix is made once, then every pixel mixes two of them across (the
      // same arithmetic as the four-texel mix).
      const int64_t end = U + (n - 1) * dU;
      const int64_t lo = std::min(U, end) >> 32, hi = (std::max(U, end) >> 32) + 1;
      if (hi - lo + 1 < n) {
        thread_local std::vector<uint32_t> columns;
        columns.resize(static_cast<size_t>(hi - lo + 1));
        for (int64_t c = lo; c <= hi; ++c) {
          const int x = Wrap(static_cast<int>(c), tex.w);
          columns[static_cast<size_t>(c - lo)] = Lerp(T::Get(r0[x]), T::Get(r1[x]), wy);
        }
        const uint32_t* col = columns.data() - lo;
        int64_t i = 0;
#if defined(__SSE2__)
        // 32-bit texels onto a 32-bit target, untinted, alpha-blended: four
        // pixels mixed at once, stored at once where all four are opaque.
        if constexpr (std::is_same_v<D, Dst32> && std::is_same_v<T, Tex8888> && K == BlendKind::kAlpha) {
          if (white) {
            const __m128i zero = _mm_setzero_si128(), rgb = _mm_set1_epi32(0xFFFFFF),
                          full = _mm_set1_epi16(256);
            for (; i + 4 <= n; i += 4) {
              int64_t x[4];
              short w[4];
              for (int k = 0; k < 4; ++k) {
                const int64_t u = U + k * dU;
                x[k] = u >> 32;
                w[k] = static_cast<short>((u >> 24) & 0xFF);
              }
              const __m128i a = _mm_set_epi32(static_cast<int>(col[x[3]]), static_cast<int>(col[x[2]]),
                                              static_cast<int>(col[x[1]]), static_cast<int>(col[x[0]]));
              const __m128i b = _mm_set_epi32(static_cast<int>(col[x[3] + 1]), static_cast<int>(col[x[2] + 1]),
                                              static_cast<int>(col[x[1] + 1]), static_cast<int>(col[x[0] + 1]));
              const __m128i wl = _mm_set_epi16(w[1], w[1], w[1], w[1], w[0], w[0], w[0], w[0]);
              const __m128i wh = _mm_set_epi16(w[3], w[3], w[3], w[3], w[2], w[2], w[2], w[2]);
              const __m128i lo16 = _mm_srli_epi16(
                  _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), _mm_sub_epi16(full, wl)),
                                _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wl)),
                  8);
              const __m128i hi16 = _mm_srli_epi16(
                  _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), _mm_sub_epi16(full, wh)),
                                _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wh)),
                  8);
              const __m128i mixed = _mm_packus_epi16(lo16, hi16);
              alignas(16) uint32_t px[4];
              _mm_store_si128(reinterpret_cast<__m128i*>(px), mixed);
              if (((px[0] & px[1] & px[2] & px[3]) >> 24) == 0xFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_and_si128(mixed, rgb));
              } else {
                for (int k = 0; k < 4; ++k) put(i + k, px[k]);
              }
              U += 4 * dU;
            }
          }
        }
#endif
        for (; i < n; ++i, U += dU) {
          const int64_t xi = U >> 32;
          put(i, Lerp(col[xi], col[xi + 1], static_cast<uint32_t>(U >> 24) & 0xFF));
        }
        return;
      }
      if (direct)
        for (int64_t i = 0; i < n; ++i, U += dU) put(i, Bilinear<T, true>(r0, r1, U, tex.w, wy));
      else
        for (int64_t i = 0; i < n; ++i, U += dU) put(i, Bilinear<T, false>(r0, r1, U, tex.w, wy));
      return;
    }
    const bool directV = NoWrap(V, dV, n, tex.h - 1);
    if (direct && directV) {
      for (int64_t i = 0; i < n; ++i, U += dU, V += dV) {
        const int yi = static_cast<int>(V >> 32);
        put(i, Bilinear<T, true>(row(yi), row(yi + 1), U, tex.w, static_cast<uint32_t>(V >> 24) & 0xFF));
      }
      return;
    }
    for (int64_t i = 0; i < n; ++i, U += dU, V += dV) {
      const int yi = static_cast<int>(V >> 32);
      put(i, Bilinear<T, false>(row(Wrap(yi, tex.h)), row(Wrap(yi + 1, tex.h)), U, tex.w,
                                static_cast<uint32_t>(V >> 24) & 0xFF));
    }
  } else {
    const bool direct = NoWrap(U, dU, n, tex.w);
    if (dV == 0) {
      const TP* src = row(Wrap(static_cast<int>(V >> 32), tex.h));
      if (direct) {
        int64_t i = 0;
#if defined(__SSE2__)
        // 32-bit texels onto a 32-bit target, untinted, alpha-blended: four
        // pixels at a time where all four are opaque (stored at once) or
        // all four transparent (skipped), the rest one by one.
        if constexpr (std::is_same_v<D, Dst32> && std::is_same_v<T, Tex8888> && K == BlendKind::kAlpha) {
          if (white) {
            const __m128i rgb = _mm_set1_epi32(0xFFFFFF);
            for (; i + 4 <= n; i += 4) {
              const uint32_t t0 = src[U >> 32], t1 = src[(U + dU) >> 32], t2 = src[(U + 2 * dU) >> 32],
                             t3 = src[(U + 3 * dU) >> 32];
              const uint32_t all = t0 & t1 & t2 & t3, any = t0 | t1 | t2 | t3;
              if ((all >> 24) == 0xFF) {
                const __m128i v = _mm_set_epi32(static_cast<int>(t3), static_cast<int>(t2), static_cast<int>(t1),
                                                static_cast<int>(t0));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_and_si128(v, rgb));
              } else if ((any >> 24) != 0) {
                put(i, t0);
                put(i + 1, t1);
                put(i + 2, t2);
                put(i + 3, t3);
              }
              U += 4 * dU;
            }
          }
        }
#endif
        for (; i < n; ++i, U += dU) put(i, T::Get(src[U >> 32]));
      } else
        for (int64_t i = 0; i < n; ++i, U += dU) put(i, T::Get(src[Wrap(static_cast<int>(U >> 32), tex.w)]));
      return;
    }
    if (direct && NoWrap(V, dV, n, tex.h)) {
      for (int64_t i = 0; i < n; ++i, U += dU, V += dV) put(i, T::Get(row(static_cast<int>(V >> 32))[U >> 32]));
      return;
    }
    for (int64_t i = 0; i < n; ++i, U += dU, V += dV)
      put(i, tex.at<T>(Wrap(static_cast<int>(U >> 32), tex.w), Wrap(static_cast<int>(V >> 32), tex.h)));
  }
}

// ---- the general triangle ----

template <class D, class T, bool Linear, BlendKind K>
void FillTriangle(Surface& target, const TexView& tex, const Blender& blend, const Rect& area, const int64_t* X,
                  const int64_t* Y, int corners, const TriangleSetup& ts, const Vertex* v[3]) {
  // Edges a -> b of the convex polygon X, Y (3 or 4 corners, clockwise on
  // screen) with their top-left bias; the planes come from ts and v.
  struct Edge {
    int64_t ax, ay, dx, dy, bias;
  } e[4];
  for (int k = 0; k < corners; ++k) {
    const int a = k, b = (k + 1) % corners;
    e[k].ax = X[a];
    e[k].ay = Y[a];
    e[k].dx = X[b] - X[a];
    e[k].dy = Y[b] - Y[a];
    const bool topLeft = (e[k].dy == 0 && e[k].dx > 0) || e[k].dy < 0;
    e[k].bias = topLeft ? 0 : 1;
  }
  const int64_t* xe = X + corners;
  const int64_t* ye = Y + corners;
  const int64_t minX = std::max<int64_t>(CeilPixel(*std::min_element(X, xe)), area.left);
  const int64_t maxX = std::min<int64_t>(*std::max_element(X, xe) / kSub + 1, area.right - 1);
  const int64_t minY = std::max<int64_t>(CeilPixel(*std::min_element(Y, ye)), area.top);
  const int64_t maxY = std::min<int64_t>(*std::max_element(Y, ye) / kSub + 1, area.bottom - 1);
  if (minX > maxX || minY > maxY) return;

  const bool perspective = !(v[0]->rhw == v[1]->rhw && v[1]->rhw == v[2]->rhw);
  Plane pu, pv, pq;
  if (perspective) {
    pq = ts.plane(v[0]->rhw, v[1]->rhw, v[2]->rhw);
    pu = ts.plane(double(v[0]->tu) * v[0]->rhw, double(v[1]->tu) * v[1]->rhw, double(v[2]->tu) * v[2]->rhw);
    pv = ts.plane(double(v[0]->tv) * v[0]->rhw, double(v[1]->tv) * v[1]->rhw, double(v[2]->tv) * v[2]->rhw);
  } else {
    pu = ts.plane(v[0]->tu, v[1]->tu, v[2]->tu);
    pv = ts.plane(v[0]->tv, v[1]->tv, v[2]->tv);
  }
  const bool flat = v[0]->diffuse == v[1]->diffuse && v[1]->diffuse == v[2]->diffuse;
  Plane pc[4];
  if (!flat)
    for (int c = 0; c < 4; ++c) {
      const int sh = 24 - 8 * c;
      pc[c] = ts.plane(Channel(v[0]->diffuse, sh), Channel(v[1]->diffuse, sh), Channel(v[2]->diffuse, sh));
    }
  const uint32_t diffuse = v[0]->diffuse;
  // Affine texture coordinates of one colour within the fixed-point range
  // run as spans; everything else pixel by pixel.
  bool spans = !perspective && flat;
  for (int k = 0; k < 3 && spans; ++k)
    spans = std::fabs(double(v[k]->tu) * tex.w) < kSpanLimit && std::fabs(double(v[k]->tv) * tex.h) < kSpanLimit;
  const int64_t dU = static_cast<int64_t>(std::llround(pu.dx * tex.w * kFix));
  const int64_t dV = static_cast<int64_t>(std::llround(pv.dx * tex.h * kFix));

  for (int64_t py = minY; py <= maxY; ++py) {
    typename D::P* row = target.row<typename D::P>(static_cast<int>(py));
    // The row's span: every edge function E(px) = ev + step (px - minX) >= 0.
    int64_t lo = minX, hi = maxX;
    for (int k = 0; k < corners && lo <= hi; ++k) {
      const int64_t ev = e[k].dx * (py * kSub - e[k].ay) - e[k].dy * (minX * kSub - e[k].ax) - e[k].bias;
      const int64_t step = -e[k].dy * kSub;
      if (step > 0) {
        if (ev < 0) lo = std::max(lo, minX + (-ev + step - 1) / step);
      } else if (step < 0) {
        if (ev < 0) hi = minX - 1;
        else hi = std::min(hi, minX + ev / (-step));
      } else if (ev < 0) {
        hi = minX - 1;
      }
    }
    if (lo > hi) continue;
    const double fy = static_cast<double>(py);
    if (spans) {
      const double fx = static_cast<double>(lo);
      Span<D, T, Linear, K>(row + lo, hi - lo + 1, ToFixed(pu.at(fx, fy) * tex.w), ToFixed(pv.at(fx, fy) * tex.h), dU,
                            dV, tex, diffuse, blend);
      continue;
    }
    for (int64_t px = lo; px <= hi; ++px) {
      const double fx = static_cast<double>(px);
      double u = pu.at(fx, fy), vv = pv.at(fx, fy);
      if (perspective) {
        const double q = pq.at(fx, fy);
        if (q != 0.0) {
          u /= q;
          vv /= q;
        }
      }
      uint32_t texel;
      if constexpr (Linear)
        texel = SampleLinear<T>(tex, Tap(u, tex.w), Tap(vv, tex.h));
      else
        texel = tex.at<T>(Wrap(FloorToInt(u * tex.w), tex.w), Wrap(FloorToInt(vv * tex.h), tex.h));
      uint32_t d = diffuse;
      if (!flat) {
        d = 0;
        for (int c = 0; c < 4; ++c) {
          const double f = pc[c].at(fx, fy) + 0.5;
          const uint32_t ch = f <= 0 ? 0u : f >= 255 ? 255u : static_cast<uint32_t>(f);
          d |= ch << (24 - 8 * c);
        }
      }
      blend.template apply<K, D>(row[px], d == 0xFFFFFFFF ? texel : Modulate(texel, d));
    }
  }
}

// ---- the axis-aligned quad ----

template <class D, class T, bool Linear, BlendKind K>
void FillRect(Surface& target, const TexView& tex, const Blender& blend, const Rect& r, double uL, double uR,
              double xL, double xR, double vT, double vB, double yT, double yB, uint32_t diffuse) {
  const double dudx = (uR - uL) / (xR - xL), dvdy = (vB - vT) / (yB - yT);
  const int64_t U0 = ToFixed((uL + dudx * (r.left - xL)) * tex.w);
  const int64_t dU = static_cast<int64_t>(std::llround(dudx * tex.w * kFix));
  for (int py = r.top; py < r.bottom; ++py) {
    const int64_t V = ToFixed((vT + dvdy * (py - yT)) * tex.h);
    Span<D, T, Linear, K>(target.row<typename D::P>(py) + r.left, r.width(), U0, V, dU, 0, tex, diffuse, blend);
  }
}

// Whether the quad can take the axis-aligned path; fills its rectangle.
bool AxisAligned(const Vertex q[4], int64_t& xl, int64_t& xr, int64_t& yt, int64_t& yb) {
  const Vertex &bl = q[0], &tl = q[1], &br = q[2], &tr = q[3];
  if (!(tl.sx == bl.sx && tr.sx == br.sx && tl.sy == tr.sy && bl.sy == br.sy)) return false;
  if (!(bl.tu == tl.tu && br.tu == tr.tu && tl.tv == tr.tv && bl.tv == br.tv)) return false;
  if (!(bl.rhw == tl.rhw && tl.rhw == br.rhw && br.rhw == tr.rhw)) return false;
  if (!(bl.diffuse == tl.diffuse && tl.diffuse == br.diffuse && br.diffuse == tr.diffuse)) return false;
  for (int k = 0; k < 4; ++k)
    if (!Finite(q[k])) return false;
  xl = Snap(tl.sx);
  xr = Snap(tr.sx);
  yt = Snap(tl.sy);
  yb = Snap(bl.sy);
  return xl < xr && yt < yb;
}

// Runs f with the blend kind and the filter as compile-time constants.
template <class F>
void WithBlend(const Blender& b, bool linear, F&& f) {
  auto withK = [&](auto k) {
    if (linear)
      f(k, std::true_type{});
    else
      f(k, std::false_type{});
  };
  switch (b.kind) {
    case BlendKind::kOff: withK(std::integral_constant<BlendKind, BlendKind::kOff>{}); break;
    case BlendKind::kAlpha: withK(std::integral_constant<BlendKind, BlendKind::kAlpha>{}); break;
    case BlendKind::kAdd: withK(std::integral_constant<BlendKind, BlendKind::kAdd>{}); break;
    case BlendKind::kGeneric: withK(std::integral_constant<BlendKind, BlendKind::kGeneric>{}); break;
  }
}

// Snapped corners and plane set-up of triangle v; false when it is culled
// (counter-clockwise on screen, or without area).
bool SetUpTriangle(const Vertex* v[3], int64_t X[3], int64_t Y[3], TriangleSetup& ts) {
  for (int k = 0; k < 3; ++k) {
    X[k] = Snap(v[k]->sx);
    Y[k] = Snap(v[k]->sy);
    ts.x[k] = static_cast<double>(X[k]) / kSub;
    ts.y[k] = static_cast<double>(Y[k]) / kSub;
  }
  const int64_t cross = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
  if (cross <= 0) return false;
  ts.det = static_cast<double>(cross) / (kSub * kSub);
  return true;
}

template <class D, class T>
void FillWithPlanesOf(Surface& target, const TexView& tex, const RasterState& s, const Rect& area, const int64_t* X,
                      const int64_t* Y, int corners, const TriangleSetup& ts, const Vertex* v[3]) {
  const Plane au = ts.plane(v[0]->tu, v[1]->tu, v[2]->tu), av = ts.plane(v[0]->tv, v[1]->tv, v[2]->tv);
  const double rho = std::max(std::hypot(au.dx * tex.w, av.dx * tex.h), std::hypot(au.dy * tex.w, av.dy * tex.h));
  const Blender blend(s);
  WithBlend(blend, UseLinear(s, rho), [&](auto k, auto linear) {
    FillTriangle<D, T, decltype(linear)::value, decltype(k)::value>(target, tex, blend, area, X, Y, corners, ts, v);
  });
}

template <class D, class T>
void DrawTriangleAs(Surface& target, const TexView& tex, const RasterState& s, const Rect& area, const Vertex* v[3]) {
  int64_t X[3], Y[3];
  TriangleSetup ts;
  if (SetUpTriangle(v, X, Y, ts)) FillWithPlanesOf<D, T>(target, tex, s, area, X, Y, 3, ts, v);
}

// A quad whose two triangles share one affine mapping (a parallelogram of
// texture coordinates, one rhw, one colour) and whose outline is convex and
// clockwise is filled as one polygon: the same pixels as its two triangles
// (the diagonal belongs to exactly one of them), with half the set-up.
template <class D, class T>
bool DrawAffineQuadAs(Surface& target, const TexView& tex, const RasterState& s, const Rect& area,
                      const Vertex q[4]) {
  const Vertex &bl = q[0], &tl = q[1], &br = q[2], &tr = q[3];
  if (!(bl.rhw == tl.rhw && tl.rhw == br.rhw && br.rhw == tr.rhw)) return false;
  if (!(bl.diffuse == tl.diffuse && tl.diffuse == br.diffuse && br.diffuse == tr.diffuse)) return false;
  constexpr double kTolerance = 1e-6;
  if (std::fabs(double(tl.tu) + br.tu - bl.tu - tr.tu) > kTolerance ||
      std::fabs(double(tl.tv) + br.tv - bl.tv - tr.tv) > kTolerance)
    return false;
  // Outline BL, TL, TR, BR; every turn must bend the same (clockwise) way.
  const int64_t X[4] = {Snap(bl.sx), Snap(tl.sx), Snap(tr.sx), Snap(br.sx)};
  const int64_t Y[4] = {Snap(bl.sy), Snap(tl.sy), Snap(tr.sy), Snap(br.sy)};
  if (std::llabs(X[0] + X[2] - X[1] - X[3]) > 1 || std::llabs(Y[0] + Y[2] - Y[1] - Y[3]) > 1) return false;
  for (int k = 0; k < 4; ++k) {
    const int a = k, b = (k + 1) % 4, c = (k + 2) % 4;
    if ((X[b] - X[a]) * (Y[c] - Y[a]) - (Y[b] - Y[a]) * (X[c] - X[a]) <= 0) return false;
  }
  const Vertex* v[3] = {&bl, &tl, &br};
  int64_t tx[3], ty[3];
  TriangleSetup ts;
  if (!SetUpTriangle(v, tx, ty, ts)) return false;
  FillWithPlanesOf<D, T>(target, tex, s, area, X, Y, 4, ts, v);
  return true;
}

template <class D, class T>
void DrawQuadAs(Surface& target, const TexView& tex, const RasterState& s, const Vertex q[4]) {
  const Rect area = DrawArea(target, s);
  if (area.empty()) return;
  for (int k = 0; k < 4; ++k)
    if (!Finite(q[k])) return;  // a quad with a wild corner draws nothing at all
  int64_t xl, xr, yt, yb;
  if (AxisAligned(q, xl, xr, yt, yb)) {
    const Rect r{static_cast<int32_t>(std::max<int64_t>(CeilPixel(xl), area.left)),
                 static_cast<int32_t>(std::max<int64_t>(CeilPixel(yt), area.top)),
                 static_cast<int32_t>(std::min<int64_t>(CeilPixel(xr), area.right)),
                 static_cast<int32_t>(std::min<int64_t>(CeilPixel(yb), area.bottom))};
    if (r.empty()) return;
    const double fxl = double(xl) / kSub, fxr = double(xr) / kSub, fyt = double(yt) / kSub, fyb = double(yb) / kSub;
    const double rho = std::max(std::fabs((q[3].tu - q[1].tu) / (fxr - fxl)) * tex.w,
                                std::fabs((q[0].tv - q[1].tv) / (fyb - fyt)) * tex.h);
    bool inRange = true;
    for (int k = 0; k < 4; ++k)
      inRange = inRange && std::fabs(double(q[k].tu) * tex.w) < kSpanLimit && std::fabs(double(q[k].tv) * tex.h) < kSpanLimit;
    if (inRange) {
      const Blender blend(s);
      WithBlend(blend, UseLinear(s, rho), [&](auto k, auto linear) {
        FillRect<D, T, decltype(linear)::value, decltype(k)::value>(target, tex, blend, r, q[1].tu, q[3].tu, fxl, fxr,
                                                                    q[1].tv, q[0].tv, fyt, fyb, q[0].diffuse);
      });
      return;
    }
  }
  if (DrawAffineQuadAs<D, T>(target, tex, s, area, q)) return;
  static const uint16_t kIndices[6] = {0, 1, 2, 1, 3, 2};
  for (int t = 0; t < 6; t += 3) {
    const Vertex* v[3] = {&q[kIndices[t]], &q[kIndices[t + 1]], &q[kIndices[t + 2]]};
    DrawTriangleAs<D, T>(target, tex, s, area, v);
  }
}

template <class D, class T>
void DrawListAs(Surface& target, const TexView& tex, const RasterState& s, const Vertex* vs, int vn,
                const uint16_t* idx, int in) {
  const Rect area = DrawArea(target, s);
  if (area.empty()) return;
  for (int t = 0; t + 2 < in; t += 3) {
    if (idx[t] >= vn || idx[t + 1] >= vn || idx[t + 2] >= vn) continue;
    const Vertex* v[3] = {&vs[idx[t]], &vs[idx[t + 1]], &vs[idx[t + 2]]};
    if (!Finite(*v[0]) || !Finite(*v[1]) || !Finite(*v[2])) continue;
    DrawTriangleAs<D, T>(target, tex, s, area, v);
  }
}

// Picks the target and texture pixel types and runs f with them.
template <class F>
void WithTypes(const Surface& target, const Surface* texture, TexView& view, F&& f) {
  static const uint32_t kWhite = 0xFFFFFFFF;
  view.pixels = reinterpret_cast<const uint8_t*>(&kWhite);  // the one texel of "no texture"
  int texKind = 0;  // 0 none, 1 8888, 2 1555, 3 565
  if (texture && texture->width() > 0 && texture->height() > 0) {
    view.pixels = texture->pixels();
    view.pitch = texture->pitch();
    view.w = texture->width();
    view.h = texture->height();
    texKind = texture->format() == PixelFormat::XRGB8888 ? 1 : texture->format() == PixelFormat::RGB555 ? 2 : 3;
  }
  auto withTex = [&](auto dst) {
    using D = decltype(dst);
    switch (texKind) {
      case 1: f(D{}, Tex8888{}); break;
      case 2: f(D{}, Tex1555{}); break;
      case 3: f(D{}, Tex565{}); break;
      default: f(D{}, TexNone{}); break;
    }
  };
  switch (target.format()) {
    case PixelFormat::XRGB8888: withTex(Dst32{}); break;
    case PixelFormat::RGB565: withTex(Dst565{}); break;
    case PixelFormat::RGB555: withTex(Dst555{}); break;
  }
}

}  // namespace

void DrawIndexedTriangles(Surface& target, const Surface* texture, const RasterState& state, const Vertex* vertices,
                          int vertexCount, const uint16_t* indices, int indexCount) {
  if (!vertices || !indices) return;
  TexView view;
  WithTypes(target, texture, view, [&](auto d, auto t) {
    DrawListAs<decltype(d), decltype(t)>(target, view, state, vertices, vertexCount, indices, indexCount);
  });
}

void DrawQuad(Surface& target, const Surface* texture, const RasterState& state, const Vertex quad[4]) {
  TexView view;
  WithTypes(target, texture, view,
            [&](auto d, auto t) { DrawQuadAs<decltype(d), decltype(t)>(target, view, state, quad); });
}

}  // namespace hv::el4D
