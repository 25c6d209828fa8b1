/*
 * Runs the maths, scene, random seed and local time commands by number on one loaded object and
 * compares what they leave behind with values worked out in the test. Operands go in through
 * numbered variables or as integer constants, RunCommand executes the command, and the result is
 * read back from a variable or from engine globals. The fixture reloads the object and rebuilds
 * the sine tables before each test. Clock sources and the angle setting are globals that outlive a
 * test, so the tests that change them set them again at their end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "commands/command_table.h"
#include "core/running_state.h"
#include "commands/maths.h"
#include "engine/angles.h"
#include "engine/engine_state.h"
#include "engine/random.h"
#include "engine/variables.h"
#include "core/runtime_options.h"
#include "core/system.h"
#include "support/harness.h"
#include "support/records.h"

namespace hv {
namespace {

// Variable numbers, not values: 400 and 401 hold floats, while 100 is the integer b(0), so writing
// there drops the fraction.
constexpr int kF0 = 400, kF1 = 401, kB0 = 100;

class MathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h_.Load({test::PlainObject()});
    BuildAllMathTables();
  }
  ObjectRecord& Obj() { return h_.At(0); }
  float Get(int n) { return GetVariable(n, Obj()); }
  void Set(int n, float v) { SetVariable(n, Obj(), v); }
  // Operand number 0 means "no variable", so the default a4 of 0 suits commands with three
  // operands.
  void Run(int id, int a1, int a2, int a3, int a4 = 0) { RunCommand(id, 0, a1, a2, a3, a4); }
  test::Harness h_;
};

TEST_F(MathsTest, OneValueFunctionsRoundTheirInputToSinglePrecision) {
  // The input is a float because the command narrows its operand before calling the function;
  // widening it back to double for f is exact.
  struct Case { int id; double (*f)(double); float input; };
  const double pi = std::numbers::pi;
  const Case cases[] = {
      {269, [](double x) { return std::sin(x); }, 1.57f},
      {270, [](double x) { return std::cos(x); }, 0.3f},
      {271, [](double x) { return std::tan(x); }, 0.7f},
      {272, [](double x) { return std::asin(x); }, 1.0f},
      {273, [](double x) { return std::acos(x); }, -0.25f},
      {274, [](double x) { return std::atan(x); }, 3.0f},
      {276, [](double x) { return x * std::numbers::pi / 180; }, 180.0f},
      {277, [](double x) { return x * 180 / std::numbers::pi; }, 1.0f},
      {279, [](double x) { return std::sqrt(x); }, 2.0f},
      {281, [](double x) { return std::exp(x); }, 1.0f},
      {282, [](double x) { return std::log(x); }, 10.0f},
      {283, [](double x) { return std::log10(x); }, 1000.0f},
      {284, [](double x) { return std::ceil(x); }, -1.5f},
      {285, [](double x) { return std::floor(x); }, -1.5f},
  };
  for (const Case& c : cases) {
    // From a variable.
    Set(kF0, c.input);
    // A nonzero a2 takes precedence over the constant: 999 would mean 9.99 and give a different
    // result if it were read.
    Run(c.id, kF1, kF0, 999);
    EXPECT_EQ(Get(kF1), static_cast<float>(c.f(c.input))) << "id " << c.id;
  }
  // From the constant in hundredths, scaled by the single-precision 0.01.
  Run(269, kF1, 0, 157);
  EXPECT_EQ(Get(kF1), static_cast<float>(std::sin(static_cast<double>(157 * 0.01f))));
  EXPECT_NEAR(Get(kF1), 1.0f, 1e-6);
  // -150 hundredths is -1.5, which separates rounding up (-1) from rounding down (-2).
  Run(284, kF1, 0, -150);
  EXPECT_EQ(Get(kF1), -1.0f);
  Run(285, kF1, 0, -150);
  EXPECT_EQ(Get(kF1), -2.0f);
  Run(276, kF1, 0, 18000);
  EXPECT_FLOAT_EQ(Get(kF1), static_cast<float>(pi));
  // An integer destination truncates.
  Run(279, kB0, 0, 1000);  // sqrt(10) = 3.16
  EXPECT_EQ(Obj().b(0), 3);
}

// The constant is multiplied by the single-precision 0.01 in full
// precision and only the product is rounded to a float: beyond 2^24 the
// constant itself has no exact float.
TEST_F(MathsTest, LargeConstantsAreRoundedOnlyAfterTheMultiplication) {
  for (int32_t a3 : {16777217, -16777219, 123456789, INT32_MAX}) {
    const float x = static_cast<float>(static_cast<double>(a3) * static_cast<double>(0.01f));
    Run(277, kF1, 0, a3);  // degrees from radians: every step of x shows
    EXPECT_EQ(Get(kF1), static_cast<float>(x * 180 / std::numbers::pi)) << a3;
  }
  // The exact product is about 167772.16625, and floats here are 0.015625 apart, so it rounds up
  // to 167772.171875. Narrowing 16777217 first makes it 16777216 and the product 167772.15625, one
  // step lower; the last check shows that the step survives the conversion to degrees.
  EXPECT_EQ(static_cast<float>(16777217.0 * static_cast<double>(0.01f)), 167772.171875f);
  Run(277, kF1, 0, 16777217);
  EXPECT_NE(Get(kF1), static_cast<float>(static_cast<double>(16777217.0f * 0.01f) * 180 / std::numbers::pi));
}

TEST_F(MathsTest, DomainErrorsStoreWhatTheFunctionsGive) {
  Run(279, kF1, 0, -100);
  // NaN compares unequal even to itself, so an equality check could not be used here.
  EXPECT_TRUE(std::isnan(Get(kF1)));
  Run(282, kF1, 0, 0);
  EXPECT_EQ(Get(kF1), -INFINITY);
  Run(283, kF1, 0, -5);
  EXPECT_TRUE(std::isnan(Get(kF1)));
  Run(282, kB0, 0, 0);  // minus infinity into an int field: the x86 conversion
  // A plain C++ cast of an infinity to int is undefined, so the stored value is pinned explicitly.
  EXPECT_EQ(Obj().b(0), INT32_MIN);
}

TEST_F(MathsTest, TwoValueFunctions) {
  Set(kF0, 2.0f);
  Run(280, kF1, kF0, 0, 50);  // 2 ^ 0.5
  EXPECT_EQ(Get(kF1), static_cast<float>(std::pow(2.0, static_cast<double>(50 * 0.01f))));
  Set(402, 3.0f);
  // The exponent variable wins over the constant in a4: 2 ^ 3 is 8, whereas 50 hundredths would
  // give about 1.414.
  Run(280, kF1, kF0, 402, 50);  // exponent from the variable
  EXPECT_EQ(Get(kF1), 8.0f);

  // The command takes x in a2 and y in a3, the reverse of atan2's argument order; swapped, the
  // first row would give 0 instead of a quarter turn.
  struct V { float x, y, angle; } vectors[] = {
      {0, 1, static_cast<float>(std::numbers::pi / 2)},
      {-1, 0, static_cast<float>(std::numbers::pi)},
      {1, -1, static_cast<float>(-std::numbers::pi / 4)},
  };
  for (const V& v : vectors) {
    Set(kF0, v.x);
    Set(402, v.y);
    Run(275, kF1, kF0, 402);
    EXPECT_EQ(Get(kF1), v.angle) << v.x << "," << v.y;
  }
  Set(kF0, 3);
  Set(402, -4);
  Run(278, kF1, kF0, 402);
  EXPECT_EQ(Get(kF1), 5.0f);
}

TEST_F(MathsTest, TableSinesUseTheirFixedMasks) {
  // If the mask followed this setting, 300 would stay 300; the 256-entry commands must still
  // reduce it to 300 AND 255 = 44.
  g_options.angle.perTurn = 4096;  // the game's units do not matter
  // Ids 195 and 205 add a quarter turn after masking: 44 + 64 = 108, and 4095 + 1024 = 5119, so
  // the large table has to extend past one full turn.
  struct Case { int id; int a2value; int a3; float expected; } cases[] = {
      {195, 0, 0, static_cast<float>(SineTable256[64])},
      {195, 0, 300, static_cast<float>(SineTable256[44 + 64])},
      {194, 0, 300, static_cast<float>(SineTable256[44])},
      {194, -64, 0, -1.0f},  // from the variable: -64 AND 255 = 192
      {204, 0, 1024, 1.0f},
      {204, 0, 4096 + 5, static_cast<float>(SineTable4096[5])},
      {205, 0, 0, 1.0f},
      {205, 0, 4095, static_cast<float>(SineTable4096[5119])},
  };
  for (const Case& c : cases) {
    Set(kB0 + 1, static_cast<float>(c.a2value));
    Run(c.id, kF1, c.a2value != 0 ? kB0 + 1 : 0, c.a3);
    EXPECT_EQ(Get(kF1), c.expected) << c.id << " " << c.a2value << " " << c.a3;
  }
  g_options.angle.perTurn = 256;
}

TEST_F(MathsTest, ChangeSceneAndQuit) {
  g_running.scene = 1;
  g_running.scenePending = false;
  Run(36, 0, 0, 0);
  // Scene numbers of zero or below request nothing, so both the pending flag and the current
  // number stay as they were.
  Run(36, -4, 0, 0);
  EXPECT_FALSE(g_running.scenePending);
  EXPECT_EQ(g_running.scene, 1);
  Run(36, 3, 0, 0);
  EXPECT_TRUE(g_running.scenePending);
  EXPECT_EQ(g_running.scene, 3);
  Set(kB0, 5.9f);
  Run(36, 3, kB0, 0);  // the variable wins over a1, truncated
  EXPECT_EQ(g_running.scene, 5);

  EXPECT_FALSE(g_fatal);
  Run(37, 0, 0, 0);
  EXPECT_TRUE(g_fatal);
}

uint32_t FixedEpoch() { return 0x12345678u; }

TEST_F(MathsTest, RandomSeedReplaysAndBecomesTheRecordingSeed) {
  auto draws = [] {
    std::vector<int32_t> v;
    for (int i = 0; i < 5; ++i) v.push_back(DrawRandom());
    return v;
  };
  Run(104, 77, 0, 0);
  EXPECT_EQ(g_engine.recordingSeed, 77u);
  EXPECT_EQ(RandomState(), 77u);
  const auto first = draws();
  Set(kB0, 77);
  Run(104, 0, kB0, 0);
  // The first five draws moved the generator on, so an equal sequence shows that seeding through
  // the variable restarts it.
  EXPECT_EQ(draws(), first);

  auto saved = g_epochSecondsSource;
  g_epochSecondsSource = FixedEpoch;
  // With neither a constant nor a variable, the seed comes from the clock source, fixed here to
  // make it predictable.
  Run(104, 0, 0, 0);
  EXPECT_EQ(g_engine.recordingSeed, 0x12345678u);
  EXPECT_EQ(RandomState(), 0x12345678u);
  // A negative seed must not be stored as its unsigned form; the value from the clock remains.
  Run(104, -3, 0, 0);
  EXPECT_EQ(g_engine.recordingSeed, 0x12345678u);
  g_epochSecondsSource = saved;
}

// All eight values differ, so two fields written in the wrong order would show.
LocalTime FixedTime() { return LocalTime{2024, 2, 29, 23, 59, 58, 999, 4}; }

TEST_F(MathsTest, LocalTimeFillsEightVariables) {
  auto saved = g_localTimeSource;
  g_localTimeSource = FixedTime;
  // A marker just past the eight outputs: it must still be -1 afterwards.
  Obj().set_b(8, -1);
  Run(187, kB0, 0, 0);
  const int32_t expected[] = {2024, 2, 29, 23, 59, 58, 999, 4};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(Obj().b(k), expected[k]) << k;
  EXPECT_EQ(Obj().b(8), -1);
  // Near the top of the numbers, and at the top of the int range: no write
  // outside the variables, no overflow.
  Run(187, 676, 0, 0);
  Run(187, INT32_MAX, 0, 0);
  g_localTimeSource = saved;
}

}  // namespace
}  // namespace hv
