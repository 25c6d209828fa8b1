/*
 * Checks millisecond arithmetic that survives the wrap of a 32-bit counter, a fake clock that
 * stands still between calls, and the depth and size reported for the desktop. The fake clock and
 * the desktop override are global, so each test switches its own off again.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/desktop.h"

namespace hv::platform {
namespace {

TEST(Clock, DifferencesWrapAt32Bits) {
  // The later time comes first. 0xFFFFFFFB is 5 before the wrap, so 5 + 5 = 10.
  EXPECT_EQ(ElapsedMs(5u, 0xFFFFFFFBu), 10u);
  EXPECT_EQ(ElapsedMs(100u, 40u), 60u);
}

TEST(Clock, FakeClockMovesOnlyWhenTold) {
  UseFakeClock(true);
  SetFakeNow(0xFFFFFFF0u);
  EXPECT_EQ(NowMs(), 0xFFFFFFF0u);
  AdvanceFakeClock(0x20);
  EXPECT_EQ(NowMs(), 0x10u);
  // Under the fake clock a sleep advances the time by its length.
  SleepMs(16);
  EXPECT_EQ(NowMs(), 0x20u);
  UseFakeClock(false);
  EXPECT_FALSE(FakeClockInUse());
}

TEST(Desktop, PixelFormatDepths) {
  struct Case {
    int bytes, bits, depth;
  };
  const Case cases[] = {
      {4, 24, 32},  // XRGB8888 counts as 32 bits
      {4, 32, 32}, {2, 16, 16}, {2, 15, 16}, {3, 24, 24}, {1, 8, 8}, {0, 0, 32},
  };
  for (const Case& c : cases) EXPECT_EQ(DepthOfPixelFormat(c.bytes, c.bits), c.depth) << c.bytes << " " << c.bits;
}

TEST(Desktop, TestModeOverridesAndDummyDriverAnswers) {
  const DesktopMode fake{1280, 1024, 16};
  SetDesktopModeForTests(&fake);
  EXPECT_EQ(GetDesktopMode().width, 1280);
  EXPECT_EQ(GetDesktopMode().bitsPerPixel, 16);
  // Null removes the override.
  SetDesktopModeForTests(nullptr);
  // Whatever the video driver, a size and a depth come back.
  const DesktopMode real = GetDesktopMode();
  EXPECT_GT(real.width, 0);
  EXPECT_GT(real.height, 0);
  EXPECT_TRUE(real.bitsPerPixel == 16 || real.bitsPerPixel == 24 || real.bitsPerPixel == 32 ||
              real.bitsPerPixel == 8);
}

}  // namespace
}  // namespace hv::platform
