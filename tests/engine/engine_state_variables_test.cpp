/*
 * Checks the engine's numbered variables by going through GetVariable and SetVariable and
 * comparing the result with the globals behind them. A test either writes by number and inspects
 * g_running, g_engine, g_options or GlobalVariables, or plants a value there and reads it back by
 * number. The record handed over stays zeroed, since these values live in globals. Some
 * expectations, such as the volume of 90, need the globals to hold their starting values when the
 * test begins.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/engine_state.h"
#include "core/running_state.h"
#include "engine/object_pass.h"
#include "engine/random.h"
#include "engine/variables.h"
#include "core/runtime_options.h"
#include "support/harness.h"

namespace hv {
namespace {

class EngineStateVariablesTest : public ::testing::Test {
 protected:
  float Get(int n) { return GetVariable(n, rec_); }
  void Set(int n, float v) { SetVariable(n, rec_, v); }
  test::Harness h_;
  ObjectRecord rec_{};
};

TEST_F(EngineStateVariablesTest, FrameAndScreenSettings) {
  // Read-write members and where they land.
  Set(89, -1.7f);
  // The value is cut toward zero, so -1.7 becomes -1; rounding down would give -2.
  EXPECT_EQ(g_running.sleepMode, -1);
  Set(92, -100);
  EXPECT_EQ(g_engine.screenBrightness, -100);
  Set(93, 0);
  EXPECT_EQ(g_engine.refresh, 0);
  Set(95, 1);
  EXPECT_EQ(g_frameSkipMode, 1);
  Set(96, 2.5f);
  EXPECT_EQ(g_engine.loadingLine, 2);
  Set(97, 0.25f);
  EXPECT_EQ(g_engine.hitMargin, 0.25f);
  // A writable number must have its own entry in the setter table, not the shared default one.
  for (int n : {89, 92, 93, 95, 96, 97}) EXPECT_NE(VariableSetterTable[n], VariableDefaultSetter) << n;
  EXPECT_EQ(Get(89), -1.0f);
  EXPECT_EQ(Get(97), 0.25f);

  // Read-only members ignore writes.
  g_engine.measuredFps = 59.5f;
  g_running.scene = 4;
  g_engine.sleepPeriod = 16;
  g_engine.usable3D = 7;
  // The values written differ from what the getters should return, so a write that got through
  // would show in the reads below.
  Set(90, 1);
  Set(94, 9);
  Set(98, 1);
  Set(99, 0);
  EXPECT_EQ(Get(90), 59.5f);
  EXPECT_EQ(Get(94), 4.0f);
  EXPECT_EQ(Get(98), 16.0f);
  // The planted 7 reads as 1: the getter reports a flag, not the stored number.
  EXPECT_EQ(Get(99), 1.0f);
  EXPECT_EQ(g_running.scene, 4);
}

TEST_F(EngineStateVariablesTest, VerticalSyncChosenByTheGameIsPassedOnEvenUnderNoVsync) {
  Set(91, 2);
  EXPECT_EQ(g_running.vsyncMode, 2);
  EXPECT_TRUE(g_running.syncOptionGiven);
  EXPECT_EQ(Get(91), 2.0f);
  g_options = RuntimeOptions{};
  g_options.noVsync = true;
  // Cleared so that storing the 1 written next would show; with noVsync set, the mode has to stay
  // 0.
  g_running.vsyncMode = 0;
  Set(91, 1);
  EXPECT_EQ(g_running.vsyncMode, 0);
  EXPECT_TRUE(g_running.syncOptionGiven);
}

TEST_F(EngineStateVariablesTest, RandomNumbersComeFromTheSharedGenerator) {
  SeedRandom(12345);
  const int32_t d1 = DrawRandom(), d2 = DrawRandom();
  // Seeding again with the same number replays the sequence, so the two getters must consume
  // exactly d1 and then d2.
  SeedRandom(12345);
  EXPECT_EQ(Get(450), static_cast<float>(d1 / 32768.0));
  // A draw of 0 maps to -0.99999 and one of 32767 to about 0.99995, which keeps the result below
  // 1.
  EXPECT_EQ(Get(451), static_cast<float>(d2 / 32768.0 * 2 - 0.99999));
  SeedRandom(1);
  for (int i = 0; i < 2000; ++i) {
    const float r = Get(450), s = Get(451);
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    ASSERT_GE(s, -0.99999f);
    ASSERT_LT(s, 1.0f);
  }
  Set(450, 5);  // read-only: the generator is not touched either
  const uint32_t state = RandomState();
  Set(451, 5);
  EXPECT_EQ(RandomState(), state);
}

TEST_F(EngineStateVariablesTest, ConstantsAreSinglePrecision) {
  using namespace std::numbers;
  const double expected[14] = {pi,         2 * pi, pi / 2, pi / 4,     inv_pi, 2 * inv_pi, 2 * inv_sqrtpi, sqrt2,
                               1 / sqrt2, e,      log2e,  log10e,     ln2,    ln10};
  // The expected value is worked out in double and narrowed once, so the comparison can be exact.
  for (int i = 0; i < 14; ++i) EXPECT_EQ(Get(452 + i), static_cast<float>(expected[i])) << 452 + i;
  EXPECT_FLOAT_EQ(Get(452), 3.14159265f);
  EXPECT_FLOAT_EQ(Get(465), 2.30258509f);
  // The constants end at 465; the next number reads as 0.
  EXPECT_EQ(Get(466), 0.0f);
}

TEST_F(EngineStateVariablesTest, GlobalsTruncateAndIgnoreTheRecord) {
  Set(500, 2.9f);
  Set(599, -2.9f);
  Set(550, 3e10f);
  EXPECT_EQ(GlobalVariables[0], 2);
  EXPECT_EQ(GlobalVariables[99], -2);
  // 3e10 does not fit in 32 bits. A plain C++ cast leaves that case undefined, so the test fixes
  // the result as INT32_MIN.
  EXPECT_EQ(GlobalVariables[50], INT32_MIN);
  ObjectRecord other{};
  EXPECT_EQ(GetVariable(500, other), 2.0f);
  EXPECT_EQ(GetVariable(599, other), -2.0f);
}

TEST_F(EngineStateVariablesTest, ScreenModeReadsAndRequests) {
  // Full screen wins over the option and reads 1. In a window, options 0 and 2 read 0, and options
  // 3 to 7 read one less than the option.
  struct Read { int32_t fullScreen, option; float value; } reads[] = {
      {1, 4, 1}, {0, 0, 0}, {0, 2, 0}, {0, 3, 2}, {0, 4, 3}, {0, 5, 4}, {0, 6, 5}, {0, 7, 6},
  };
  for (const Read& r : reads) {
    g_options.fullScreen = r.fullScreen;
    g_options.windowModeOption = r.option;
    EXPECT_EQ(Get(630), r.value) << r.fullScreen << " " << r.option;
  }
  // Request 0 means no change, 1 full screen and 2 a window; modes 2 to 6 ask for their value plus
  // one. The value is truncated first, so 2.9 becomes mode 2 and request 3, while -1 and 7 are out
  // of range and ask for nothing.
  struct Write { int32_t fullScreen, option; float value; int32_t request; } writes[] = {
      {1, 1, 1, 0},   // already full screen
      {0, 2, 1, 1},   // a window asks for full screen
      {0, 2, 0, 0},   // a window started with "-wm window": nothing to change
      {0, 0, 0, 2},   // a window started without "-wm": a restart into a window
      {1, 0, 0, 2},   {0, 4, 3, 0}, {0, 4, 2, 3}, {1, 1, 6, 7}, {0, 7, 6, 0},
      {0, 0, 7, 0},   {0, 0, -1, 0}, {0, 0, 2.9f, 3},
  };
  for (const Write& w : writes) {
    // Cleared for each row, or a request left by the row before could pass for this one's.
    g_engine.screenModeRequest = 0;
    g_options.fullScreen = w.fullScreen;
    g_options.windowModeOption = w.option;
    Set(630, w.value);
    EXPECT_EQ(g_engine.screenModeRequest, w.request) << w.fullScreen << " " << w.option << " " << w.value;
  }
}

TEST_F(EngineStateVariablesTest, ColourReloadVolumesAndOffsets) {
  g_options.color32 = 1;
  EXPECT_EQ(Get(632), 1.0f);
  Set(632, 1);  // already 32-bit
  EXPECT_EQ(g_engine.colourRequest, 0);
  Set(632, 0);
  EXPECT_EQ(g_engine.colourRequest, 1);
  g_engine.colourRequest = 0;
  g_options.color32 = 0;
  Set(632, 5);
  // Any nonzero value means 32-bit, so 5 asks for it with request 2; request 1 above leaves it.
  EXPECT_EQ(g_engine.colourRequest, 2);

  EXPECT_EQ(Get(631), 0.0f);
  Set(631, -3);
  EXPECT_EQ(g_running.sReload, 1);
  // Truncation comes before the test for nonzero: 0.5 becomes 0 and clears the flag, while -3 set
  // it to 1.
  Set(631, 0.5f);
  EXPECT_EQ(g_running.sReload, 0);

  EXPECT_EQ(Get(633), 90.0f);  // the 0.9 default
  EXPECT_EQ(Get(634), 90.0f);
  Set(633, 50);
  EXPECT_FLOAT_EQ(g_running.soundVolumeFactor, 0.5f);
  Set(634, 250);  // no range check
  EXPECT_FLOAT_EQ(g_running.mediaVolumeFactor, 2.5f);
  EXPECT_FLOAT_EQ(Get(634), 250.0f);

  Set(635, -12.7f);
  Set(636, 40);
  EXPECT_EQ(g_running.viewOffsetX, -12);
  EXPECT_EQ(g_running.viewOffsetY, 40);
  EXPECT_EQ(Get(635), -12.0f);
  for (int n : {609, 637, 638, 639, 669, 679}) EXPECT_EQ(Get(n), 0.0f) << n;
}

}  // namespace
}  // namespace hv
