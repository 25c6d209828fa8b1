/*
 * Checks the sine tables, the angle lookups and the direction tables against worked values, on
 * screen axes where y grows downwards. Angle 0 points up and angles grow clockwise, so (1, 0) is a
 * quarter turn. The lookups read the unit count from g_options.angle, which the fixture resets
 * before each test and puts back afterwards. Tests of the finer scale call Use4096 midway, after
 * the tables are built.
 */
#include "engine/angles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/runtime_options.h"

namespace hv {
namespace {

class AnglesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = g_options.angle;
    g_options.angle = AngleUnits{};
    BuildAllMathTables();
  }
  void TearDown() override { g_options.angle = saved_; }
  // Changes the options only and rebuilds nothing, so it relies on SetUp having already filled the
  // 4096-entry table as well.
  void Use4096() {
    g_options.angle.perTurn = 4096;
    g_options.angle.mask = 4095;
    g_options.angle.halfTurn = 2048;
    g_options.angle.radiansPerUnit = 3.141592653589793 / 2048;
    g_options.angle.radiansPerUnitF = static_cast<float>(3.141592653589793 / 2048);
    g_options.angle.shift = 4;
  }
  AngleUnits saved_;
};

TEST_F(AnglesTest, SineTablesHaveExactQuarterTurnsAndReachPastOneTurn) {
  // These entries are compared exactly although std::sin of the rounded pi is about 1.2e-16, not
  // 0, so plain std::sin results would fail here.
  EXPECT_EQ(SineTable256[64], 1.0);
  EXPECT_EQ(SineTable256[128], 0.0);
  EXPECT_EQ(SineTable256[192], -1.0);
  EXPECT_EQ(SineTable256[256], 0.0);
  EXPECT_EQ(SineTable256[32], std::sin(32 * 3.141592653589793 / 128));
  // The negated cosine reads a quarter turn ahead, so its last angle, 255, needs entry 255 + 64 =
  // 319.
  EXPECT_EQ(SineTable256[319], std::sin(319 * 3.141592653589793 / 128));
  EXPECT_EQ(SineTable4096[1024], 1.0);
  EXPECT_EQ(SineTable4096[2048], 0.0);
  EXPECT_EQ(SineTable4096[3072], -1.0);
  EXPECT_EQ(SineTable4096[4096], 0.0);
  EXPECT_EQ(SineTable4096[5119], std::sin(5119 * 3.141592653589793 / 2048));
}

TEST_F(AnglesTest, LookupsReduceAnyAngleToOneTurn) {
  EXPECT_EQ(SinUnits(64), 1.0);
  EXPECT_EQ(NegCosUnits(0), -1.0);
  EXPECT_EQ(SinUnits(-64), -1.0);  // entry 192
  EXPECT_EQ(NegCosUnits(255), -SineTable256[319]);
  EXPECT_EQ(SinUnits(256 + 64), 1.0);
  // The low eight bits of INT32_MIN are zero, hence entry 0.
  EXPECT_EQ(SinUnits(INT32_MIN), SineTable256[0]);
  Use4096();
  EXPECT_EQ(SinUnits(1024), 1.0);
  EXPECT_EQ(NegCosUnits(4095), -SineTable4096[5119]);
  EXPECT_EQ(SinUnits(-1024), -1.0);
}

TEST_F(AnglesTest, LookupsStayInsideTheirTableForAnUnsupportedUnitCount) {
  // With neither 256 nor 4096 units the lookups fall back to the 256-entry table: 999 reads entry
  // 999 & 255 = 231.
  g_options.angle.perTurn = 1000;
  g_options.angle.mask = 999;
  for (int32_t a : {999, 1000, -1, INT32_MAX}) {
    EXPECT_EQ(SinUnits(a), SineTable256[a & 255]);
    EXPECT_EQ(NegCosUnits(a), -SineTable256[(a & 255) + 64]);
  }
}

TEST_F(AnglesTest, AngleFromVectorWorkedValues) {
  struct Case { double dx, dy; int32_t angle; } cases[] = {
      {0, -1, 0}, {1, 0, 64}, {0, 1, 128}, {-1, 0, 192}, {1, -1, 32}, {-1, -1, 224},
      {-0.0001, -1, 0},  // rounds to 0, not 255
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AngleFromVector(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
    // The fallback -5 is no valid angle, so getting it back for a non-zero vector would show.
    EXPECT_EQ(AngleFromVectorOr(static_cast<float>(c.dx), static_cast<float>(c.dy), -5), c.angle);
  }
  // A zero vector has no direction, so the caller's third argument comes back.
  EXPECT_EQ(AngleFromVectorOr(0, 0, 17), 17);
  Use4096();
  EXPECT_EQ(AngleFromVector(-1, 0), 3072);
  EXPECT_EQ(AngleFromVector(-1, -1), 3584);
  EXPECT_EQ(AngleFromVectorOr(1, 1, 0), 1536);
}

TEST_F(AnglesTest, DirectionTablesMatchTheWorkedValues) {
  struct Case { int n, dx, dy, dir; } cases[] = {
      {8, 1, 0, 2},   {8, 1, -1, 1}, {8, -1, 0, 6},     {8, 0, 1, 4},     {8, -1, -2, 7},
      {8, 0, 0, 0},   {128, 127, 127, 48}, {128, 0, 0, 0}, {16, -127, -127, 14}, {32, 0, -127, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(DirectionOf(c.n, c.dx, c.dy), c.dir) << c.n << ": " << c.dx << "," << c.dy;
  // Long vectors use the same formula as the table.
  EXPECT_EQ(DirectionOf(8, 1000, 0), 2);
  // Down and right is 135 degrees, and 135 / 360 x 128 = 48.
  EXPECT_EQ(DirectionOf(128, 1000, 1000), 48);
  // A direction count without a table gives 0.
  EXPECT_EQ(DirectionOf(7, 1, 0), 0);
  // Every entry is a direction 0..n-1.
  for (int n : {8, 16, 32, 64, 128}) {
    const uint8_t* t = DirectionTableFor(n);
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < kDirectionSpan * kDirectionSpan; ++i) ASSERT_LT(t[i], n);
  }
}

TEST_F(AnglesTest, DirectionVectorsAreTruncatedUnitVectors) {
  // Components are unit vectors times 10000 cut towards zero: 7071.07 becomes 7071 and -7071.07
  // becomes -7071.
  const int32_t x8[] = {0, 7071, 10000, 7071, 0, -7071, -10000, -7071};
  const int32_t y8[] = {-10000, -7071, 0, 7071, 10000, 7071, 0, -7071};
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(DirectionVectorX(8)[k], x8[k]) << k;
    EXPECT_EQ(DirectionVectorY(8)[k], y8[k]) << k;
  }
  EXPECT_EQ(DirectionVectorX(128)[32], 10000);
  EXPECT_EQ(DirectionVectorX(16)[1], 3826);  // sin(22.5 degrees) x 10000 = 3826.8
  EXPECT_EQ(DirectionVectorX(12), nullptr);
}

TEST(PowersOfTenTest, DigitWeightsAndEndMarkers) {
  EXPECT_EQ(PowersOfTen[0], 1);
  EXPECT_EQ(PowersOfTen[1], 1);
  EXPECT_EQ(PowersOfTen[10], 1000000000);
  EXPECT_EQ(PowersOfTen[11], -1);
  // Entry p weighs 10^(p-1), so the rule starts at 2; entries 0 and 1 are both 1.
  for (int p = 2; p <= 10; ++p) EXPECT_EQ(PowersOfTen[p], PowersOfTen[p - 1] * 10);
}

}  // namespace
}  // namespace hv
