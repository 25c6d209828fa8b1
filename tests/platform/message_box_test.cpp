/*
 * Checks that message boxes can be recorded in a sink instead of shown, and that headless video
 * drivers turn them into text on stderr.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/message_box.h"

namespace hv::platform {
namespace {

TEST(MessageBox, SinkRecordsCaptionAndTextInOrder) {
  std::vector<ShownMessage> sink;
  // The flag is the answer AskYesNo gives while the sink is set.
  SetMessageSink(&sink, true);
  ShowWarningBox("cap", "一行目\n二行目");
  EXPECT_TRUE(AskYesNo("cap2", "question?"));
  // The sink is a local vector, so it must be detached before it goes out of scope.
  SetMessageSink(nullptr);
  ASSERT_EQ(sink.size(), 2u);
  EXPECT_EQ(sink[0].caption, "cap");
  EXPECT_EQ(sink[0].text, "一行目\n二行目");
  EXPECT_FALSE(sink[0].question);
  EXPECT_EQ(sink[1].caption, "cap2");
  EXPECT_TRUE(sink[1].question);
}

TEST(MessageBox, HeadlessDriversGoToStderrWithoutBlocking) {
  const char* old = std::getenv("SDL_VIDEODRIVER");
  // Copied, because setenv may invalidate the pointer from getenv.
  const std::string saved = old ? old : "";
  for (const char* driver : {"dummy", "offscreen"}) {
    setenv("SDL_VIDEODRIVER", driver, 1);
    EXPECT_FALSE(CanShowMessageBoxes()) << driver;
    testing::internal::CaptureStderr();
    ShowWarningBox("Caption", "テキスト");
    // With nobody to ask, the answer is no.
    EXPECT_FALSE(AskYesNo("Caption", "Yes?"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[Caption] テキスト"), std::string::npos) << err;
    EXPECT_NE(err.find("Yes?"), std::string::npos) << err;
  }
  if (old) setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace hv::platform
