// Two-dimensional vector routines shared by the collision commands, the map
// hit test, the particle bounce and the free-quad renderer.  Everything is
// single precision and every intermediate result is rounded to float, as
// the callers' stored floats are.  Degenerate input (a zero-length vector or
// line, coincident centres) never produces a NaN: each routine says what it
// does instead.
#pragma once

namespace hv {

struct Vec2f {
  float x = 0.0f, y = 0.0f;
};

// Impulse along the line of centres between two circles.  With coincident
// centres there is no line to push along: the outputs are the inputs (P0'
// = P0, V0' = V0, ...) and the result is false; otherwise true.
bool ElasticCollision2D(Vec2f p0, Vec2f v0, Vec2f p1, Vec2f v1, float m0, float m1, float c0, float c1,
                        float t, Vec2f& p0Out, Vec2f& v0Out, Vec2f& p1Out, Vec2f& v1Out);

// Reflects V off a surface of normal N (any length) with restitution e and
// moves P by t x V'.  A zero normal leaves V as it is.  Always true.
bool ReflectVelocity(Vec2f p, Vec2f v, float e, float t, Vec2f normal, Vec2f& vOut, Vec2f& pOut);

// v / |v|; a zero vector stays zero.
Vec2f NormaliseVector2D(Vec2f v);

// Crossing point of the infinite lines a-b and c-d; false (out untouched)
// when they are parallel.  out may be null.
bool IntersectLines2D(Vec2f a, Vec2f b, Vec2f c, Vec2f d, Vec2f* out);

// Distance of p from the line a-b, positive above a line drawn left to
// right on the screen (y down), negative below.  A line with a = b has no
// direction: the distance is 0.
float PointLineDistanceSigned(Vec2f a, Vec2f b, Vec2f p);
float PointLineDistance(Vec2f a, Vec2f b, Vec2f p);

}  // namespace hv
