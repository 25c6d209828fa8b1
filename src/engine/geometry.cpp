/*
 * Solves small vector problems from differences, dot products and lengths, and keeps no state.
 * Inputs come by value, so a caller may name the same variable as input and output. Lengths are
 * tested as !(len > 0), which sends a NaN length down the zero-length path too.
 */
#include "engine/geometry.h"

#include <cmath>

namespace hv {

namespace {

float Dot(Vec2f a, Vec2f b) { return a.x * b.x + a.y * b.y; }
float Length(Vec2f v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

bool ElasticCollision2D(Vec2f p0, Vec2f v0, Vec2f p1, Vec2f v1, float m0, float m1, float c0, float c1,
                        float t, Vec2f& p0Out, Vec2f& v0Out, Vec2f& p1Out, Vec2f& v1Out) {
  const Vec2f d{p1.x - p0.x, p1.y - p0.y};
  const float len = Length(d);
  if (!(len > 0.0f)) {
    p0Out = p0, v0Out = v0, p1Out = p1, v1Out = v1;
    return false;
  }
  const Vec2f n{d.x / len, d.y / len};
  const Vec2f r{v0.x - v1.x, v0.y - v1.y};
  // With both masses 1 and c0 * c1 = 1, (1, 0) hitting a resting circle along n = (1, 0) gives j =
  // 1, so the velocities swap. The masses must not sum to zero.
  const float j = (c0 * c1 + 1.0f) * Dot(r, n) / (m0 + m1);
  const float k0 = m1 * j, k1 = m0 * j;
  v0Out = {v0.x - k0 * n.x, v0.y - k0 * n.y};
  v1Out = {v1.x + k1 * n.x, v1.y + k1 * n.y};
  p0Out = {p0.x + t * v0Out.x, p0.y + t * v0Out.y};
  p1Out = {p1.x + t * v1Out.x, p1.y + t * v1Out.y};
  return true;
}

bool ReflectVelocity(Vec2f p, Vec2f v, float e, float t, Vec2f normal, Vec2f& vOut, Vec2f& pOut) {
  const Vec2f n = NormaliseVector2D(normal);
  // e = 0 removes the part of v along n, leaving a slide; e = 1 mirrors it.
  const float k = Dot(v, n) * (1.0f + e);
  vOut = {v.x - k * n.x, v.y - k * n.y};
  pOut = {p.x + t * vOut.x, p.y + t * vOut.y};
  return true;
}

Vec2f NormaliseVector2D(Vec2f v) {
  const float len = Length(v);
  if (!(len > 0.0f)) return v;
  return {v.x / len, v.y / len};
}

bool IntersectLines2D(Vec2f a, Vec2f b, Vec2f c, Vec2f d, Vec2f* out) {
  const Vec2f d1{b.x - a.x, b.y - a.y};
  const Vec2f d2{d.x - c.x, d.y - c.y};
  const float den = d1.x * d2.y - d2.x * d1.y;
  if (den == 0.0f) return false;
  const float t = (d2.y * (c.x - a.x) - d2.x * (c.y - a.y)) / den;
  if (out) *out = {a.x + t * d1.x, a.y + t * d1.y};
  return true;
}

float PointLineDistanceSigned(Vec2f a, Vec2f b, Vec2f p) {
  const Vec2f d{b.x - a.x, b.y - a.y};
  const float len = Length(d);
  if (!(len > 0.0f)) return 0.0f;
  // For a line running right, n is (0, -1), so a point 3 pixels higher gives +3.
  const Vec2f n{d.y / len, -d.x / len};
  return Dot({p.x - a.x, p.y - a.y}, n);
}

float PointLineDistance(Vec2f a, Vec2f b, Vec2f p) { return std::fabs(PointLineDistanceSigned(a, b, p)); }

}  // namespace hv
