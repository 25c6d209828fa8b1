/*
 * Checks how the start options, the desktop and the user's answer decide between full screen and a
 * window, and how later rules settle vsync, 3D and colour depth and refuse bad game sizes. Decide
 * builds the options and runs the decision with Ask as its question, and Check compares the
 * outcome field by field. Ask counts its calls and returns a preset answer, both kept in globals
 * that a test must set before it relies on them. Tests that capture message boxes hand over a
 * local vector and must detach it before it goes out of scope.
 */
#include "shell/window_mode.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/message_box.h"
#include "core/system.h"

namespace hv {
namespace {

int g_asked = 0;
bool g_answer = false;
bool Ask() {
  ++g_asked;
  return g_answer;
}

// The rows of the decision table fill this by position, so a reordered field would silently change
// what each row means.
struct Expect {
  int32_t fullScreen, fullScreenRequest, desktopWindow, color32, clientW, clientH, presentW, presentH, gameW, gameH;
};

// startMode counts only when mode is 0, so the decision table leaves it at its default.
RuntimeOptions Decide(int32_t mode, int32_t gameW, int32_t gameH, DesktopInfo d, int32_t startMode = 1) {
  RuntimeOptions o;
  o.windowModeOption = mode;
  o.gameWidth = gameW;
  o.gameHeight = gameH;
  o.startMode = startMode;
  DecideWindowMode(o, d, Ask);
  return o;
}

void Check(const RuntimeOptions& o, const Expect& e, const char* what) {
  EXPECT_EQ(o.fullScreen, e.fullScreen) << what;
  EXPECT_EQ(o.fullScreenRequest, e.fullScreenRequest) << what;
  EXPECT_EQ(o.desktopWindow, e.desktopWindow) << what;
  EXPECT_EQ(o.color32, e.color32) << what;
  EXPECT_EQ(o.clientWidth, e.clientW) << what;
  EXPECT_EQ(o.clientHeight, e.clientH) << what;
  EXPECT_EQ(o.presentWidth, e.presentW) << what;
  EXPECT_EQ(o.presentHeight, e.presentH) << what;
  EXPECT_EQ(o.gameWidth, e.gameW) << what;
  EXPECT_EQ(o.gameHeight, e.gameH) << what;
}

TEST(WindowModeTest, DecisionTable) {
  // The sizes sit on the limits of the scaling rule. Twice 640 x 480 is 1280 x 960: on big the
  // width may equal the desktop's and 960 is below 1024, so it fits, while on exact the height is
  // equal and the window stays unscaled. Halves and quarters round down, 641 x 481 to 320 x 240,
  // but not below 1, as 3 x 2 shows.
  const DesktopInfo big{1280, 1024, 32}, exact{1280, 960, 32}, d16{1920, 1080, 16}, d8{1024, 768, 8};
  struct Case { const char* what; int32_t mode, w, h; DesktopInfo d; Expect e; } cases[] = {
      {"full", 1, 640, 480, big, {1, 1, 0, 0, 640, 480, 0, 0, 640, 480}},
      {"window", 2, 640, 480, big, {0, 0, 0, 1, 640, 480, 0, 0, 640, 480}},
      {"window 16-bit desktop", 2, 640, 480, d16, {0, 0, 0, 0, 640, 480, 0, 0, 640, 480}},
      {"w2 fits", 3, 640, 480, big, {0, 0, 0, 1, 1280, 960, 1280, 960, 640, 480}},
      {"w2 height not below the desktop's", 3, 640, 480, exact, {0, 0, 0, 1, 640, 480, 0, 0, 640, 480}},
      {"w2 wider than the desktop", 3, 641, 400, big, {0, 0, 0, 1, 641, 400, 0, 0, 641, 400}},
      {"w3 too big", 4, 640, 480, big, {0, 0, 0, 1, 640, 480, 0, 0, 640, 480}},
      {"w4 small game", 5, 320, 240, big, {0, 0, 0, 1, 1280, 960, 1280, 960, 320, 240}},
      {"wh", 6, 641, 481, big, {0, 0, 0, 1, 320, 240, 320, 240, 641, 481}},
      {"wq", 7, 640, 480, d16, {0, 0, 0, 0, 160, 120, 160, 120, 640, 480}},
      {"window at desktop size", 2, -1, 0, big, {0, 0, 1, 1, 1280, 1024, 0, 0, 1280, 1024}},
      {"desktop size below 16 bits", 2, -1, 0, d8, {1, 0, 0, 0, 1024, 768, 0, 0, 1024, 768}},
      // A desktop-sized game cannot be scaled: mode 2's rule, never a negative size.
      {"w2 at desktop size", 3, -1, 300, big, {0, 0, 1, 1, 1280, 1024, 0, 0, 1280, 1024}},
      {"w4 at desktop size", 5, -1, 300, d16, {0, 0, 1, 0, 1920, 1080, 0, 0, 1920, 1080}},
      {"wh at desktop size", 6, -1, 300, big, {0, 0, 0, 1, 640, 512, 640, 512, 1280, 1024}},
      {"full at desktop size", 1, -1, 300, big, {1, 1, 0, 0, 1280, 1024, 0, 0, 1280, 1024}},
      {"wq of a tiny game", 7, 3, 2, big, {0, 0, 0, 1, 1, 1, 1, 1, 3, 2}},
  };
  for (const Case& c : cases) Check(Decide(c.mode, c.w, c.h, c.d), c.e, c.what);
}

TEST(WindowModeTest, WithoutTheOptionTheStartModeDecides) {
  const DesktopInfo d{1920, 1080, 32};
  g_asked = 0;
  g_answer = true;
  EXPECT_EQ(Decide(0, 640, 480, d, 1).fullScreen, 1);
  g_answer = false;
  RuntimeOptions o = Decide(0, 640, 480, d, 1);
  EXPECT_EQ(o.fullScreen, 0);
  EXPECT_EQ(o.windowModeOption, 0);  // the option code stays "none"
  EXPECT_EQ(g_asked, 2);
  // Start modes 2, 3 and 0 settle the matter without a question: 2 gives a window, the others full
  // screen.
  EXPECT_EQ(Decide(0, 640, 480, d, 2).fullScreen, 0);
  EXPECT_EQ(Decide(0, 640, 480, d, 3).fullScreenRequest, 1);
  EXPECT_EQ(Decide(0, 640, 480, d, 0).fullScreenRequest, 1);
  EXPECT_EQ(Decide(2, 640, 480, d, 1).fullScreen, 0);
  EXPECT_EQ(g_asked, 2);  // asked only for start mode 1 without "-wm"
}

TEST(WindowModeTest, TheQuestionBoxAsksInJapanese) {
  std::vector<platform::ShownMessage> sink;
  platform::SetMessageSink(&sink, true);
  EXPECT_TRUE(AskFullScreenQuestion());
  // Detached before the ASSERT, which may leave the test early with the sink still pointing at a
  // destroyed vector.
  platform::SetMessageSink(nullptr);
  ASSERT_EQ(sink.size(), 1u);
  EXPECT_TRUE(sink[0].question);
  EXPECT_EQ(sink[0].text, "フルスクリーンモードで起動しますか？");
  EXPECT_EQ(sink[0].caption, kCaption);
}

// The options fixed at start and the running state the rules also set.
struct DisplayOptions : RuntimeOptions, RunningState {};

TEST(WindowModeTest, DisplayRules) {
  DisplayOptions o;
  o.fullScreen = 0;
  o.compositorFlushFound = true;
  o.color32 = 0;
  o.mode3D = 1;
  ApplyDisplayRules(o, o);
  EXPECT_EQ(o.vsyncMode, 3);
  EXPECT_EQ(o.mode3D, 0);  // no 3D at 16 bits
  EXPECT_EQ(o.displayDepth, 16);

  o = DisplayOptions{};
  o.fullScreen = 0;
  o.compositorFlushFound = true;
  // With noVsync set, the compositor rule that gave 3 above leaves vsyncMode at 0.
  o.noVsync = true;
  o.vsyncMode = 0;
  o.color32 = 1;
  o.mode3D = 1;
  ApplyDisplayRules(o, o);
  EXPECT_EQ(o.vsyncMode, 0);
  EXPECT_EQ(o.mode3D, 1);
  EXPECT_EQ(o.displayDepth, 32);
  EXPECT_EQ(o.altDepths[0], 24);

  o = DisplayOptions{};  // exclusive full screen: no compositor rule
  o.compositorFlushFound = true;
  ApplyDisplayRules(o, o);
  EXPECT_EQ(o.vsyncMode, 1);
}

TEST(WindowModeTest, GameSizesFromTheProjectAreChecked) {
  std::vector<platform::ShownMessage> sink;
  platform::SetMessageSink(&sink);
  // A width of -1 passes even with a height of -7; otherwise both sides must be from 1 to 8192. A
  // height of -1 has no such meaning, so 640 x -1 is refused.
  struct Case { int32_t w, h; bool ok; } cases[] = {
      {640, 480, true}, {-1, 0, true}, {-1, -7, true}, {1, 1, true}, {8192, 8192, true},
      {0, 480, false},  {640, 0, false}, {-2, 480, false}, {640, -1, false}, {8193, 480, false},
      {640, 100000, false}, {INT32_MIN, 480, false},
  };
  for (const Case& c : cases) {
    RuntimeOptions o;
    o.gameWidth = c.w;
    o.gameHeight = c.h;
    g_fatal = false;
    sink.clear();
    EXPECT_EQ(CheckGameSize(o), c.ok) << c.w << " x " << c.h;
    EXPECT_EQ(g_fatal, !c.ok);
    EXPECT_EQ(sink.size(), c.ok ? 0u : 1u);
    // A failed EXPECT does not stop the test, so sink[0] is read only after checking that a
    // message came.
    if (!c.ok && !sink.empty()) {
      EXPECT_NE(sink[0].text.find(std::to_string(c.w)), std::string::npos) << sink[0].text;
      EXPECT_NE(sink[0].text.find("アプリケーションを終了します。"), std::string::npos);
    }
  }
  platform::SetMessageSink(nullptr);
  g_fatal = false;
}

}  // namespace
}  // namespace hv
