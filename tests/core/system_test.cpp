#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/paths.h"
#include "core/frame_clock.h"
#include "core/system.h"
#include "support/message_capture.h"

namespace hv {
namespace {

TEST(ShowError, ShowsTheTextUnderTheCaptionAndReturnsZero) {
  test::MessageCapture boxes;
  EXPECT_EQ(elSystem::ShowError("スクリーンの初期化に失敗しました。\nアプリケーションを終了します。", "elDraw::Screen"), 0);
  // ASSERT stops the test here, since indexing shown()[0] below needs an entry.
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].caption, "Halvorine v2.6.3");
  EXPECT_EQ(boxes.shown()[0].text, "スクリーンの初期化に失敗しました。\nアプリケーションを終了します。");
  EXPECT_FALSE(g_fatal);  // the reporting operation sets it, not the box
}

TEST(ShellServices, ExeDirectoryDesktopAndFrameClock) {
  // The overrides are reset by hand; EXPECT lets a failed check still reach the resets, where
  // ASSERT would return early.
  platform::SetExecutableDirectoryForTests("/games/one/");
  EXPECT_EQ(elSystem::GetExeDirectory(), "/games/one/");
  platform::SetExecutableDirectoryForTests("");

  const platform::DesktopMode mode{1920, 1080, 32};
  platform::SetDesktopModeForTests(&mode);
  int w = 0, h = 0;
  elSystem::GetDesktopSize(w, h);
  EXPECT_EQ(w, 1920);
  EXPECT_EQ(h, 1080);
  EXPECT_EQ(elSystem::GetDesktopBitDepth(), 32);
  platform::SetDesktopModeForTests(nullptr);

  platform::UseFakeClock(true);
  platform::SetFakeNow(123456u);
  // Both globals start away from the expected 0 and 123456, so the checks pass only if the reset
  // writes both.
  g_frameTime = 0.5f;
  g_frameClock = 1;
  elSystem::ResetFrameClock();
  EXPECT_EQ(g_frameTime, 0.0f);
  EXPECT_EQ(g_frameClock, 123456u);
  platform::UseFakeClock(false);
}

}  // namespace
}  // namespace hv
