/*
 * Runs the shutdown code with its release operations replaced by recorders, so that tests can
 * compare the calls made, and their order, with an expected list. The recorders append to one
 * shared list, which the fixture empties along with the process state before each test; the seams
 * are process-wide too and are emptied again afterwards. The last test installs the default
 * operation for the internal slots instead and looks at the image table itself.
 */
#include "draw/glyph_text.h"
#include "draw/blit.h"
#include "draw/image_table.h"
#include "shell/run_state.h"
#include "shell/shutdown.h"
#include "shell/process_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv {
namespace {

std::vector<std::string> g_calls;

#define HV_RECORDER(name) \
  void name() { g_calls.push_back(#name); }
HV_RECORDER(unloadSceneData)
HV_RECORDER(releaseSceneTable)
HV_RECORDER(releaseInternalSlots)
HV_RECORDER(releaseCarryOver)
HV_RECORDER(releaseOverlayFlat)
HV_RECORDER(releasePxtone)
HV_RECORDER(shutdown3D)
HV_RECORDER(shutdownInput)
HV_RECORDER(releaseFonts)
HV_RECORDER(shutdownSound)
HV_RECORDER(releaseScreen)
HV_RECORDER(postClose)
#undef HV_RECORDER

const std::vector<std::string> kFirstStage = {"unloadSceneData", "releaseSceneTable", "releaseInternalSlots",
                                              "releaseCarryOver", "releaseOverlayFlat", "releasePxtone"};
// postClose is in neither list because a close by the user leaves it out; tests that expect it
// append it.
const std::vector<std::string> kSecondStage = {"shutdown3D", "shutdownInput", "releaseFonts", "shutdownSound",
                                               "releaseScreen"};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class ShutdownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    ResetProcessState();
    // Filled by position: the recorders share one signature, so two swapped names would still
    // compile and the order checks would then fail.
    g_releaseSeams = ReleaseTestSeams{unloadSceneData, releaseSceneTable, releaseInternalSlots, releaseCarryOver,
                                  releaseOverlayFlat, releasePxtone, shutdown3D, shutdownInput,
                                  releaseFonts, shutdownSound, releaseScreen, postClose};
  }
  void TearDown() override { g_releaseSeams = ReleaseTestSeams{}; }
};

TEST_F(ShutdownTest, BothStagesRunOnceInOrder) {
  ShutdownPlayer();
  EXPECT_EQ(g_calls, Join(Join(kFirstStage, kSecondStage), {"postClose"}));
  EXPECT_TRUE(g_runtimeReleased && g_releaseDone && g_shutdownDone);
  EXPECT_EQ(g_closingStage, 2);
  g_calls.clear();
  ShutdownPlayer();
  EXPECT_EQ(ShutdownRuntime(), 1);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(ShutdownTest, SecondReleaseOnlyMarksTheRuntimeReleased) {
  ReleaseRuntime();
  EXPECT_EQ(g_calls, kFirstStage);
  g_calls.clear();
  // Only the flag is taken back by hand; the second call must set it again without repeating the
  // first stage.
  g_runtimeReleased = false;
  ReleaseRuntime();
  EXPECT_TRUE(g_runtimeReleased);
  EXPECT_TRUE(g_calls.empty());
  // The second stage does not run the first again.
  ShutdownRuntime();
  EXPECT_EQ(g_calls, Join(kSecondStage, {"postClose"}));
}

// A shutdown from a close by the user posts no second close.
TEST_F(ShutdownTest, UserCloseIsNotPostedAgain) {
  g_closingStage = 1;
  ShutdownRuntime();
  EXPECT_EQ(g_calls, Join(kFirstStage, kSecondStage));
  EXPECT_EQ(g_closingStage, 2);
}

// Without a screen the scene never existed: the devices are still released.
TEST_F(ShutdownTest, FailedScreenReleasesOnlyTheDevices) {
  g_frameLoop.screenFailed = true;
  ShutdownPlayer();
  EXPECT_EQ(g_calls, Join(kSecondStage, {"postClose"}));
  // The two flags part here: the runtime counts as released although the first stage did not run.
  EXPECT_TRUE(g_runtimeReleased);
  EXPECT_FALSE(g_releaseDone);
}

TEST_F(ShutdownTest, MissingOperationsAreSkipped) {
  // Empty seams stand for operations that are not there; the one left shows that the shutdown
  // still goes on past them.
  g_releaseSeams = ReleaseTestSeams{};
  g_releaseSeams.releaseScreen = releaseScreen;
  ShutdownPlayer();
  EXPECT_EQ(g_calls, std::vector<std::string>{"releaseScreen"});
  EXPECT_TRUE(g_shutdownDone);
}

// The first stage frees the work surface and the glyph sheet that game start
// made, and keeps every other image slot.
TEST_F(ShutdownTest, FirstStageFreesTheInternalSlots) {
  const int32_t work = elDraw::CreateObject(4, 4, kLoadSystemMemory);
  const int32_t font = elDraw::CreateObject(2, 2, kLoadSystemMemory);
  const int32_t other = elDraw::CreateObject(2, 2, kLoadSystemMemory);
  // Stops before a failed creation could be used as an index into ImageTable below.
  ASSERT_TRUE(work >= kFirstLoadableSlot && font >= kFirstLoadableSlot && other >= kFirstLoadableSlot);
  WorkSurface = work;
  g_systemFontSlot = font;
  g_releaseSeams = ReleaseTestSeams{};
  g_releaseSeams.releaseInternalSlots = DefaultReleaseSeams().releaseInternalSlots;
  ReleaseRuntime();
  EXPECT_EQ(ImageTable[work].surface, nullptr);
  EXPECT_EQ(ImageTable[font].surface, nullptr);
  EXPECT_NE(ImageTable[other].surface, nullptr);
  // The two globals are reset to different values: -1 for the work surface, 0 for the font slot.
  EXPECT_EQ(WorkSurface, -1);
  EXPECT_EQ(g_systemFontSlot, 0);
  elDraw::ReleaseObject(other);
}

}  // namespace
}  // namespace hv
