/*
 * Checks the 2D helpers for collisions, reflection, normalising, line crossings and distances
 * against small cases worked out by hand. The tests share no state and can run in any order. Much
 * of the weight lies on degenerate input, such as coincident centres, a missing normal, parallel
 * lines or a line of no length, where a defined result is expected instead of a NaN.
 */
#include "engine/geometry.h"

#include <cmath>

#include <gtest/gtest.h>

namespace hv {
namespace {

void ExpectVec(Vec2f got, float x, float y) {
  EXPECT_FLOAT_EQ(got.x, x);
  EXPECT_FLOAT_EQ(got.y, y);
}

TEST(ElasticCollision2D, EqualMassesExchangeTheirVelocitiesAlongTheLine) {
  Vec2f p0, v0, p1, v1;
  ASSERT_TRUE(ElasticCollision2D({0, 0}, {1, 0}, {10, 0}, {0, 0}, 1, 1, 1, 1, 1, p0, v0, p1, v1));
  ExpectVec(v0, 0, 0);
  ExpectVec(v1, 1, 0);
  ExpectVec(p0, 0, 0);
  // Positions advance with the new velocity: 10 + 1 * 1 = 11, while the stopped body stays at 0.
  ExpectVec(p1, 11, 0);
}

TEST(ElasticCollision2D, ZeroRestitutionLeavesBothWithOneComponentAndApartMovingBodiesArePushedBack) {
  Vec2f p0, v0, p1, v1;
  // c0 x c1 = 0: both end with the same component along the line.
  ASSERT_TRUE(ElasticCollision2D({0, 0}, {2, 5}, {0, 4}, {0, -2}, 1, 1, 0, 0, 0, p0, v0, p1, v1));
  EXPECT_FLOAT_EQ(v0.y, v1.y);
  // The line runs along y, so 5 and -2 average to 1.5 for equal masses; the x components are
  // untouched.
  ExpectVec(v0, 2, 1.5f);
  ExpectVec(v1, 0, 1.5f);
  ExpectVec(p0, 0, 0);  // t = 0 keeps the centres
  // Already separating (r . n < 0): the impulse is still applied.
  ASSERT_TRUE(ElasticCollision2D({0, 0}, {-1, 0}, {10, 0}, {1, 0}, 1, 1, 1, 1, 1, p0, v0, p1, v1));
  ExpectVec(v0, 1, 0);
  ExpectVec(v1, -1, 0);
}

TEST(ElasticCollision2D, CoincidentCentresChangeNothing) {
  // Preset to 9 to show that the outputs are written, with copies of the inputs, even though the
  // call returns false.
  Vec2f p0{9, 9}, v0{9, 9}, p1{9, 9}, v1{9, 9};
  EXPECT_FALSE(ElasticCollision2D({3, 4}, {1, 2}, {3, 4}, {5, 6}, 1, 1, 1, 1, 1, p0, v0, p1, v1));
  ExpectVec(p0, 3, 4);
  ExpectVec(v0, 1, 2);
  ExpectVec(p1, 3, 4);
  ExpectVec(v1, 5, 6);
}

TEST(ReflectVelocity, MirrorsOrRemovesTheNormalComponent) {
  struct Case {
    float e;
    Vec2f normal;
    float vx, vy;
  };
  const Case cases[] = {
      {1, {0, -2}, 3, -4},  // any normal length
      {0, {0, -2}, 3, 0},
      {1, {0, 0}, 3, 4},    // no normal: unchanged
  };
  for (const Case& c : cases) {
    Vec2f v, p;
    EXPECT_TRUE(ReflectVelocity({10, 20}, {3, 4}, c.e, 2, c.normal, v, p));
    ExpectVec(v, c.vx, c.vy);
    // The position moves by the new velocity over a time of 2: in the first case y is 20 + 2 * -4
    // = 12.
    ExpectVec(p, 10 + 2 * c.vx, 20 + 2 * c.vy);
  }
}

TEST(NormaliseVector2D, UnitLengthAndZeroStaysZero) {
  ExpectVec(NormaliseVector2D({3, -4}), 0.6f, -0.8f);
  const Vec2f z = NormaliseVector2D({0, 0});
  // An exact comparison also fails on the NaN that dividing by a zero length would give.
  EXPECT_EQ(z.x, 0.0f);
  EXPECT_EQ(z.y, 0.0f);
}

TEST(IntersectLines2D, CrossingsOfInfiniteLinesAndParallels) {
  Vec2f out{-7, -7};
  ASSERT_TRUE(IntersectLines2D({0, 0}, {2, 2}, {0, 2}, {2, 0}, &out));
  ExpectVec(out, 1, 1);
  // Crossing outside both segments.
  ASSERT_TRUE(IntersectLines2D({0, 0}, {1, 0}, {5, 1}, {5, 2}, &out));
  ExpectVec(out, 5, 0);
  out = {-7, -7};
  EXPECT_FALSE(IntersectLines2D({0, 0}, {1, 1}, {0, 1}, {2, 3}, &out));
  ExpectVec(out, -7, -7);  // untouched
  // The output pointer is optional for callers that need only the answer.
  EXPECT_TRUE(IntersectLines2D({0, 0}, {2, 2}, {0, 2}, {2, 0}, nullptr));
}

TEST(PointLineDistance, SignedAboveAndBelowAndZeroLengthLine) {
  EXPECT_FLOAT_EQ(PointLineDistanceSigned({0, 0}, {10, 0}, {5, -3}), 3);
  EXPECT_FLOAT_EQ(PointLineDistanceSigned({0, 0}, {10, 0}, {5, 3}), -3);
  EXPECT_FLOAT_EQ(PointLineDistance({0, 0}, {10, 0}, {5, 3}), 3);
  const float degenerate = PointLineDistanceSigned({2, 2}, {2, 2}, {5, 6});
  EXPECT_FALSE(std::isnan(degenerate));
  // The point is 5 away from the doubled end point, yet the defined result is 0.
  EXPECT_EQ(degenerate, 0.0f);
}

}  // namespace
}  // namespace hv
