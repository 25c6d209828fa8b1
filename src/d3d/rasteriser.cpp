#include "d3d/rasteriser.h"

#include <algorithm>
#include <cmath>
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
inline uint32_t Modulate(uint32_t t, uint32_t d) {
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

  // s: shaded source 0xAARRGGBB; dst(): the target pixel as 0x00RRGGBB.
  template <class D>
  void apply(typename D::P& p, uint32_t s) const {
    switch (kind) {
      case BlendKind::kOff:
        p = D::Store(s);
        return;
      case BlendKind::kAlpha: {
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
        return;
      }
      case BlendKind::kAdd: {
        const uint32_t a = s >> 24;
        if (a == 0) return;
        const uint32_t d = D::Load(p);
        uint32_t r = ((d >> 16) & 0xFF) + Mul255((s >> 16) & 0xFF, a);
        uint32_t g = ((d >> 8) & 0xFF) + Mul255((s >> 8) & 0xFF, a);
        uint32_t b = (d & 0xFF) + Mul255(s & 0xFF, a);
        p = D::Store(std::min(r, 255u) << 16 | std::min(g, 255u) << 8 | std::min(b, 255u));
        return;
      }
      case BlendKind::kGeneric: {
        const uint32_t d = D::Load(p);
        const uint32_t sa = s >> 24;
        uint32_t out = 0;
        for (int sh = 0; sh <= 16; sh += 8) {
          const uint32_t sc = (s >> sh) & 0xFF, dc = (d >> sh) & 0xFF;
          const uint32_t v = Mul255(sc, Factor(sf, sc, sa, dc)) + Mul255(dc, Factor(df, sc, sa, dc));
          out |= std::min(v, 255u) << sh;
        }
        p = D::Store(out);
        return;
      }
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
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t iw = 256 - w;
  const uint32_t rb = (((a & 0xFF00FF) * iw + (b & 0xFF00FF) * w) >> 8) & 0xFF00FF;
  const uint32_t ag = ((((a >> 8) & 0xFF00FF) * iw + ((b >> 8) & 0xFF00FF) * w) >> 8) & 0xFF00FF;
  return rb | ag << 8;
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
  const uint32_t top = Lerp(t.at<T>(x.i0, y.i0), t.at<T>(x.i1, y.i0), x.w);
  const uint32_t bottom = Lerp(t.at<T>(x.i0, y.i1), t.at<T>(x.i1, y.i1), x.w);
  return Lerp(top, bottom, y.w);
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

// ---- the general triangle ----

template <class D, class T, bool Linear>
void FillTriangle(Surface& target, const TexView& tex, const Blender& blend, const Rect& area, const int64_t X[3],
                  const int64_t Y[3], const TriangleSetup& ts, const Vertex* v[3]) {
  // Edges a -> b with their top-left bias.
  struct Edge {
    int64_t ax, ay, dx, dy, bias;
  } e[3];
  for (int k = 0; k < 3; ++k) {
    const int a = k, b = (k + 1) % 3;
    e[k].ax = X[a];
    e[k].ay = Y[a];
    e[k].dx = X[b] - X[a];
    e[k].dy = Y[b] - Y[a];
    const bool topLeft = (e[k].dy == 0 && e[k].dx > 0) || e[k].dy < 0;
    e[k].bias = topLeft ? 0 : 1;
  }
  const int64_t minX = std::max<int64_t>(CeilPixel(std::min({X[0], X[1], X[2]})), area.left);
  const int64_t maxX = std::min<int64_t>((std::max({X[0], X[1], X[2]})) / kSub + 1, area.right - 1);
  const int64_t minY = std::max<int64_t>(CeilPixel(std::min({Y[0], Y[1], Y[2]})), area.top);
  const int64_t maxY = std::min<int64_t>((std::max({Y[0], Y[1], Y[2]})) / kSub + 1, area.bottom - 1);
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

  for (int64_t py = minY; py <= maxY; ++py) {
    typename D::P* row = target.row<typename D::P>(static_cast<int>(py));
    int64_t ev[3], step[3];
    for (int k = 0; k < 3; ++k) {
      ev[k] = e[k].dx * (py * kSub - e[k].ay) - e[k].dy * (minX * kSub - e[k].ax) - e[k].bias;
      step[k] = -e[k].dy * kSub;
    }
    bool inside = false;
    const double fy = static_cast<double>(py);
    for (int64_t px = minX; px <= maxX; ++px) {
      if ((ev[0] | ev[1] | ev[2]) >= 0) {
        inside = true;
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
        const uint32_t s = d == 0xFFFFFFFF ? texel : Modulate(texel, d);
        blend.apply<D>(row[px], s);
      } else if (inside) {
        break;  // a convex shape: the row's span has ended
      }
      ev[0] += step[0];
      ev[1] += step[1];
      ev[2] += step[2];
    }
  }
}

// ---- the axis-aligned quad ----

template <class D, class T, bool Linear>
void FillRect(Surface& target, const TexView& tex, const Blender& blend, const Rect& r, double uL, double uR,
              double xL, double xR, double vT, double vB, double yT, double yB, uint32_t diffuse) {
  const double dudx = (uR - uL) / (xR - xL), dvdy = (vB - vT) / (yB - yT);
  const int n = r.width();
  thread_local std::vector<LinearTap> colLin;
  thread_local std::vector<int> colPt;
  if (Linear) {
    colLin.resize(n);
    for (int i = 0; i < n; ++i) colLin[i] = Tap(uL + dudx * (r.left + i - xL), tex.w);
  } else {
    colPt.resize(n);
    for (int i = 0; i < n; ++i) colPt[i] = Wrap(FloorToInt((uL + dudx * (r.left + i - xL)) * tex.w), tex.w);
  }
  const bool white = diffuse == 0xFFFFFFFF;
  for (int py = r.top; py < r.bottom; ++py) {
    const double v = vT + dvdy * (py - yT);
    typename D::P* out = target.row<typename D::P>(py) + r.left;
    if constexpr (Linear) {
      const LinearTap ty = Tap(v, tex.h);
      const auto* r0 = reinterpret_cast<const typename T::P*>(tex.pixels + static_cast<size_t>(ty.i0) * tex.pitch);
      const auto* r1 = reinterpret_cast<const typename T::P*>(tex.pixels + static_cast<size_t>(ty.i1) * tex.pitch);
      for (int i = 0; i < n; ++i) {
        const LinearTap& tx = colLin[i];
        const uint32_t top = Lerp(T::Get(r0[tx.i0]), T::Get(r0[tx.i1]), tx.w);
        const uint32_t bottom = Lerp(T::Get(r1[tx.i0]), T::Get(r1[tx.i1]), tx.w);
        const uint32_t texel = Lerp(top, bottom, ty.w);
        blend.apply<D>(out[i], white ? texel : Modulate(texel, diffuse));
      }
    } else {
      const int ty = Wrap(FloorToInt(v * tex.h), tex.h);
      const auto* src = reinterpret_cast<const typename T::P*>(tex.pixels + static_cast<size_t>(ty) * tex.pitch);
      for (int i = 0; i < n; ++i) {
        const uint32_t texel = T::Get(src[colPt[i]]);
        blend.apply<D>(out[i], white ? texel : Modulate(texel, diffuse));
      }
    }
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

template <class D, class T>
void DrawTriangleAs(Surface& target, const TexView& tex, const RasterState& s, const Rect& area, const Vertex* v[3]) {
  int64_t X[3], Y[3];
  TriangleSetup ts;
  for (int k = 0; k < 3; ++k) {
    X[k] = Snap(v[k]->sx);
    Y[k] = Snap(v[k]->sy);
    ts.x[k] = static_cast<double>(X[k]) / kSub;
    ts.y[k] = static_cast<double>(Y[k]) / kSub;
  }
  const int64_t cross = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
  if (cross <= 0) return;  // counter-clockwise on screen, or no area: culled
  ts.det = static_cast<double>(cross) / (kSub * kSub);
  const Plane au = ts.plane(v[0]->tu, v[1]->tu, v[2]->tu), av = ts.plane(v[0]->tv, v[1]->tv, v[2]->tv);
  const double rho = std::max(std::hypot(au.dx * tex.w, av.dx * tex.h), std::hypot(au.dy * tex.w, av.dy * tex.h));
  const Blender blend(s);
  if (UseLinear(s, rho))
    FillTriangle<D, T, true>(target, tex, blend, area, X, Y, ts, v);
  else
    FillTriangle<D, T, false>(target, tex, blend, area, X, Y, ts, v);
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
    const Blender blend(s);
    if (UseLinear(s, rho))
      FillRect<D, T, true>(target, tex, blend, r, q[1].tu, q[3].tu, fxl, fxr, q[1].tv, q[0].tv, fyt, fyb,
                           q[0].diffuse);
    else
      FillRect<D, T, false>(target, tex, blend, r, q[1].tu, q[3].tu, fxl, fxr, q[1].tv, q[0].tv, fyt, fyb,
                            q[0].diffuse);
    return;
  }
  static const uint16_t kIndices[6] = {0, 1, 2, 1, 3, 2};
  for (int t = 0; t < 6; t += 3) {
    const Vertex* v[3] = {&q[kIndices[t]], &q[kIndices[t + 1]], &q[kIndices[t + 2]]};
    if (!Finite(*v[0]) || !Finite(*v[1]) || !Finite(*v[2])) continue;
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
