#include "shell/frame_pacing.h"

#include <gtest/gtest.h>

#include <vector>

namespace hv {
namespace {

// A fake clock: every read advances it by `step` ms (so spinning ends), and
// sleeps advance it by their length.
struct FakeClock {
  static uint32_t time;
  static uint32_t step;
  static int reads;
  static std::vector<uint32_t> sleeps;
  static uint32_t Now() {
    ++reads;
    const uint32_t t = time;
    time += step;
    return t;
  }
  static void Sleep(uint32_t ms) {
    sleeps.push_back(ms);
    time += ms == 0 ? 1 : ms;
  }
  static void Reset(uint32_t t, uint32_t s) {
    time = t;
    step = s;
    reads = 0;
    sleeps.clear();
  }
  static PacingClock Clock() { return PacingClock{Now, Sleep}; }
};
uint32_t FakeClock::time = 0;
uint32_t FakeClock::step = 0;
int FakeClock::reads = 0;
std::vector<uint32_t> FakeClock::sleeps;

TEST(FramePacingTest, PeriodsByVerticalSyncAndRate) {
  int32_t phase = 0;
  std::vector<int32_t> got;
  for (int i = 0; i < 7; ++i) got.push_back(NextFramePeriod(phase, 0, 60));
  EXPECT_EQ(got, (std::vector<int32_t>{17, 16, 17, 17, 16, 17, 17}));

  struct Case { int32_t vsync, fps, period; } cases[] = {
      {1, 60, 13}, {3, 60, 13}, {1, 30, 30}, {0, 30, 33}, {0, 999, 1}, {1, 999, -2}, {0, 1, 1000}, {2, 1, 997},
  };
  for (const Case& c : cases) {
    int32_t p = 1;
    EXPECT_EQ(NextFramePeriod(p, c.vsync, c.fps), c.period) << c.vsync << " " << c.fps;
    EXPECT_EQ(p, 1) << "only the 60-fps pattern without sync moves the phase";
  }
}

TEST(FramePacingTest, SleepModeOneSleepsOnceForTheRemainder) {
  FakeClock::Reset(1000, 0);
  WaitFramePeriod(995, 17, 1, FakeClock::Clock());
  EXPECT_EQ(FakeClock::sleeps, (std::vector<uint32_t>{12}));
  FakeClock::Reset(1000, 0);
  WaitFramePeriod(980, 17, 1, FakeClock::Clock());  // late already
  EXPECT_TRUE(FakeClock::sleeps.empty());
  // Any value other than -1 and 0 is this mode.
  FakeClock::Reset(1000, 0);
  WaitFramePeriod(1000, 5, 7, FakeClock::Clock());
  EXPECT_EQ(FakeClock::sleeps, (std::vector<uint32_t>{5}));
}

TEST(FramePacingTest, PollingAndSpinningWaitUntilThePeriodHasPassed) {
  FakeClock::Reset(1000, 0);
  WaitFramePeriod(1000, 4, 0, FakeClock::Clock());
  EXPECT_EQ(FakeClock::sleeps, (std::vector<uint32_t>{0, 0, 0, 0}));
  EXPECT_GE(FakeClock::time, 1004u);

  FakeClock::Reset(1000, 1);
  WaitFramePeriod(1000, 10, -1, FakeClock::Clock());
  EXPECT_TRUE(FakeClock::sleeps.empty());
  EXPECT_GE(FakeClock::time, 1010u);
  EXPECT_LE(FakeClock::time, 1012u);
}

TEST(FramePacingTest, NoWaitForEmptyPeriodsOrAClockThatWentBack) {
  for (int32_t mode : {-1, 0, 1}) {
    for (int32_t period : {0, -2, INT32_MIN}) {
      FakeClock::Reset(1000, 0);  // a clock that never moves: any wait would hang
      WaitFramePeriod(1000, period, mode, FakeClock::Clock());
      EXPECT_TRUE(FakeClock::sleeps.empty());
    }
    // The stamp lies ahead of the clock (the clock was reset to 0).
    FakeClock::Reset(5, 0);
    WaitFramePeriod(100000, 17, mode, FakeClock::Clock());
    EXPECT_TRUE(FakeClock::sleeps.empty()) << mode;
  }
  // Across the wrap of the 32-bit clock the wait is still the remainder.
  FakeClock::Reset(3, 0);
  WaitFramePeriod(0xFFFFFFFEu, 17, 1, FakeClock::Clock());
  EXPECT_EQ(FakeClock::sleeps, (std::vector<uint32_t>{12}));
}

TEST(FramePacingTest, MeterMeasuresEveryTwoSecondsAndSurvivesTheClockWrap) {
  FramePacer p;
  float rate = -1;
  p.fpsNext = 1000;
  EXPECT_TRUE(UpdateFpsMeter(p, 1000, rate));  // the first update: nothing counted yet
  EXPECT_EQ(rate, 0.0f);
  for (uint32_t t = 1016; t < 3000; t += 16) EXPECT_FALSE(UpdateFpsMeter(p, t, rate));
  EXPECT_TRUE(UpdateFpsMeter(p, 3000, rate));
  EXPECT_FLOAT_EQ(rate, 62.5f);  // 125 frames in 2 s

  // Next update falls beyond the wrap: frames just before it must not update.
  p = FramePacer{};
  p.fpsNext = 0xFFFFFF00u;
  UpdateFpsMeter(p, 0xFFFFFF00u, rate);  // fpsNext := 0x6D0 after the wrap
  int updates = 0;
  uint32_t t = 0xFFFFFF00u;
  for (int i = 0; i < 120; ++i) {
    t += 16;
    updates += UpdateFpsMeter(p, t, rate);
  }
  EXPECT_EQ(updates, 0);
  for (int i = 0; i < 10; ++i) {
    t += 16;
    updates += UpdateFpsMeter(p, t, rate);
  }
  EXPECT_EQ(updates, 1);
  EXPECT_FLOAT_EQ(rate, 62.5f);

  // The count stops at 999.
  p = FramePacer{};
  p.fpsNext = 100000;
  for (int i = 0; i < 1500; ++i) UpdateFpsMeter(p, 10, rate);
  EXPECT_EQ(p.fpsCount, 999);
}

}  // namespace
}  // namespace hv
