// The brightness overlay: toward white or black by sScrOut percent, over
// the rectangle cut to ClipRect.
#include "d3d/screen_brightness.h"

#include <gtest/gtest.h>

#include "d3d/flats.h"
#include "engine/engine_state.h"
#include "env3d.h"

namespace hv::test {
namespace {

TEST(ScreenBrightness, TowardWhiteOrBlackInsideTheClip) {
  Env3D e(16, 8);
  el4D::CreateOverlayFlat();
  // Every draw below goes through this flat, so a failed creation stops the test here instead of
  // showing up as wrong pixels.
  ASSERT_GT(OverlayFlat, 0);
  struct Case {
    int32_t level;
    // Level 150 expects the same full white as 100, so levels past 100 saturate.
    uint32_t inside;
  } cases[] = {{150, 0xFFFFFF}, {100, 0xFFFFFF}, {-100, 0x000000}};
  for (const Case& c : cases) {
    g_engine.screenBrightness = c.level;
    e.back().fillAll(0x404040);
    ClipRect = platform::Rect{0, 0, 10, 8};
    // The rectangle spans x 2 to 14 but the clip ends at 10, so (5, 3) is covered and (12, 3) is
    // not.
    EXPECT_EQ(el4D::DrawScreenBrightness(2, 1, 14, 6), 1);
    EXPECT_EQ(e.back().getPixel(5, 3) & 0xFFFFFF, c.inside) << c.level;
    EXPECT_EQ(e.back().getPixel(12, 3) & 0xFFFFFF, 0x404040u) << c.level << ": cut to the clip";
    EXPECT_EQ(e.back().getPixel(5, 7) & 0xFFFFFF, 0x404040u) << c.level << ": below the rectangle";
  }
  // Half-way darker.
  g_engine.screenBrightness = -50;
  e.back().fillAll(0x404040);
  el4D::DrawScreenBrightness(0, 0, 10, 8);
  // Half of 0x40 is 0x20; the tolerance of 1 allows for rounding.
  EXPECT_NEAR(double(e.back().getPixel(5, 3) & 0xFF), 0x20, 1.0);
  // Entirely outside the clip: nothing.
  e.back().fillAll(0x404040);
  // ClipRect still ends at x 10 from the loop, and the call returns 1 even with nothing to draw.
  EXPECT_EQ(el4D::DrawScreenBrightness(11, 0, 16, 8), 1);
  EXPECT_EQ(e.back().getPixel(5, 3) & 0xFFFFFF, 0x404040u);
  el4D::ReleaseOverlayFlat();
  g_engine.screenBrightness = 0;
}

}  // namespace
}  // namespace hv::test
