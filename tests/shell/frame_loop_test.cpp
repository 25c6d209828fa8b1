/*
 * Runs the start-up and per-frame functions of the game loop one call at a time, with clock,
 * screen, object pass, save files and shutdown replaced by fakes. Most of the fakes add a line to
 * a shared log, so a test sets a request or state flag, runs a frame and compares the order of
 * what the loop called. Time is a counter that the fake sleep and the fake pass move, which makes
 * waits exact. A test first needs two start-up frames and then loading frames until no scene is
 * pending; only after that do frames run the object pass.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "core/process_flags.h"
#include "core/running_state.h"
#include "commands/handlers.h"
#include "engine/angles.h"
#include "engine/engine_state.h"
#include "engine/object_table.h"
#include "engine/variables.h"
#include "gamedata/scene_file.h"
#include "gamedata/scene_loader.h"
#include "shell/run_state.h"
#include "core/runtime_options.h"
#include "shell/shell_seams.h"
#include "core/system.h"
#include "support/message_capture.h"
#include "support/records.h"
#include "support/temp_files.h"
#include "shell/process_state.h"

namespace hv {
namespace {

// Calls in the order the loop made them. Sleeps go to g_sleeps and clock reads are not recorded,
// so pacing does not disturb the log comparisons.
std::vector<std::string> g_log;
uint32_t g_now = 0;
std::vector<uint32_t> g_sleeps;
bool g_skip = false;
int g_loadSaveResult = 1, g_writeSaveResult = 1;

uint32_t Now() { return g_now; }
void Sleep(uint32_t ms) {
  g_sleeps.push_back(ms);
  // Even a sleep of 0 moves the clock by 1 ms, so a loop that polls with zero sleeps still comes
  // to an end.
  g_now += ms == 0 ? 1 : ms;
}
uint32_t Present() {
  g_log.push_back("present");
  return g_now;
}
void Pass() {
  g_log.push_back("pass");
  g_now += 2;  // the pass takes 2 ms
}
bool Skipped() { return g_skip; }
void Shutdown() { g_log.push_back("shutdown"); }
void Clip() { g_log.push_back("clip"); }
void Keys(int32_t w) { g_log.push_back("keys " + std::to_string(w)); }
// A null name is logged as "slot", which tells a numbered save from a named file such as the
// hand-over file. g_loadSaveResult set to 0 plays a failed read.
int LoadSave(const char* name) {
  g_log.push_back(std::string("load ") + (name ? name : "slot"));
  return g_loadSaveResult;
}
int WriteSave(const char* name) {
  g_log.push_back(std::string("write ") + (name ? name : "slot"));
  return g_writeSaveResult;
}
void Restart(int32_t colour, int32_t mode) {
  g_log.push_back("restart " + std::to_string(colour) + " " + std::to_string(mode));
}
bool g_3dTested = false;
bool Test3D() {
  g_3dTested = true;
  return false;
}
void Drain() { g_log.push_back("drain"); }
// Stands in for reading an event file: whatever the name, the object table becomes one plain
// object.
void LoadEvents(const std::string&) {
  g_objects.allocate(1);
  g_objects.records[0] = test::PlainObject();
}
void Nothing() {}

SceneRecord Rec(uint32_t scene, int32_t code, const char* value) {
  SceneRecord r{};
  r.scene = scene;
  r.code = code;
  std::snprintf(r.value, sizeof r.value, "%s", value);
  return r;
}

// Saves the seams and options, installs the fakes and puts everything back afterwards, because the
// loop works on globals that the next test would otherwise inherit.
class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedShell_ = g_shellSeams;
    savedLoader_ = g_sceneLoaderSeams;
    savedOptions_ = g_options;
    ShellTestSeams& h = g_shellSeams;
    h.now = Now;
    h.sleep = Sleep;
    h.presentFrame = Present;
    h.processObjectsFrame = Pass;
    h.frameSkipped = Skipped;
    h.shutdown = Shutdown;
    h.setSceneAreaClip = Clip;
    h.applyColourKeys = Keys;
    h.loadSaveFile = LoadSave;
    h.writeSaveFile = WriteSave;
    h.restartWithOptions = Restart;
    h.test3DDevice = Test3D;
    h.drainInput = Drain;
    h.pxtoneReady = Nothing;
    g_sceneLoaderSeams.loadEventDataFile = LoadEvents;
    g_sceneLoaderSeams.loadIncludeEvents = Nothing;
    g_log.clear();
    g_sleeps.clear();
    g_now = 1000;
    g_skip = false;
    g_loadSaveResult = g_writeSaveResult = 1;
    g_3dTested = false;
    ResetProcessState();
    g_frameLoop = FrameLoopState{};
    g_frameLoop.runState = kRunStateStartUp;
    g_sceneLoader = SceneLoaderState{};
    // Scenes 1 and 2 each have a 600 record naming their event file; any other scene number, such
    // as 7, has none and cannot load.
    g_sceneTable = {Rec(0, 10100, "640"), Rec(1, 600, "a.evt"), Rec(2, 600, "b.evt")};
  }
  void TearDown() override {
    g_shellSeams = savedShell_;
    g_sceneLoaderSeams = savedLoader_;
    ResetProcessState();
    // Restored after the reset, so the saved options are what remains whatever the reset does to
    // them.
    g_options = savedOptions_;
    g_sceneTable.clear();
  }
  // Start-up frames, then the loading frames of scene 1.
  void StartAndLoad() {
    RunInitFrame();
    RunInitFrame();
    ASSERT_EQ(g_frameLoop.runState, kRunStateRunning);
    // The limit of 10 frames turns a load that never completes into a failed check instead of a
    // hang.
    for (int i = 0; i < 10 && g_running.scenePending; ++i) RunGameFrame();
    ASSERT_FALSE(g_running.scenePending);
    g_log.clear();
    g_sleeps.clear();
  }
  int Count(const std::string& what) {
    int n = 0;
    for (const std::string& s : g_log) n += s == what;
    return n;
  }
  ShellTestSeams savedShell_;
  SceneLoaderTestSeams savedLoader_;
  RuntimeOptions savedOptions_;
};

TEST_F(FrameLoopTest, TheFirstTwoFramesSetTheGameUp) {
  g_options.no3D = true;
  g_options.mode3D = 1;
  g_options.noVsync = true;
  // A leftover value, to show that the first frame clears the variables.
  GlobalVariables[7] = 99;
  RunInitFrame();
  EXPECT_FALSE(g_3dTested);
  EXPECT_EQ(g_options.mode3D, 0);
  EXPECT_EQ(g_frameLoop.runState, kRunStateStartUp);
  EXPECT_EQ(CommandTable[36], CmdChangeScene);
  EXPECT_EQ(CommandTable[269], CmdSin);
  // 64 of 256 steps is a quarter turn, 90 degrees, whose sine is 1.
  EXPECT_EQ(SineTable256[64], 1.0);
  EXPECT_EQ(GlobalVariables[7], 0);
  EXPECT_TRUE(g_running.scenePending);
  EXPECT_EQ(g_running.scene, 1);
  EXPECT_EQ(g_engine.sleepPeriod, 13);
  EXPECT_EQ(g_engine.hitMargin, 0.999f);
  EXPECT_EQ(g_running.vsyncMode, 0);
  EXPECT_EQ(g_log, std::vector<std::string>{"present"});
  RunInitFrame();
  EXPECT_EQ(g_frameLoop.runState, kRunStateRunning);

  // Without "-no3d" the device is tested.
  g_frameLoop = FrameLoopState{};
  g_options.no3D = false;
  RunInitFrame();
  EXPECT_TRUE(g_3dTested);
}

// Four calls complete the load but give three presents; the colour keys and the clip area come
// last, once. No "drain" or "pass" appears until the frame after the load.
TEST_F(FrameLoopTest, AScenesLoadPresentsEveryFrameAndRunsNoObjects) {
  RunInitFrame();
  RunInitFrame();
  g_log.clear();
  // The log shows this word in decimal: 0x00FF0001 is 255 * 65536 + 1 = 16711681.
  g_eventTrailer.colourKey = 0x00FF0001;
  int frames = 0;
  while (g_running.scenePending && frames < 10) {
    EXPECT_TRUE(g_running.loading);
    RunGameFrame();
    ++frames;
  }
  EXPECT_EQ(frames, 4);
  // The load does not overwrite the trailer here (the fake loader), so the
  // key word set above is what the colour keys get.
  EXPECT_EQ(g_log, (std::vector<std::string>{"present", "present", "present", "keys 16711681", "clip"}));
  EXPECT_FALSE(g_running.loading);
  g_log.clear();
  RunGameFrame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"drain", "pass", "present"}));
}

TEST_F(FrameLoopTest, APendingSaveRestoreRunsAfterTheLoad) {
  RunInitFrame();
  RunInitFrame();
  g_loadRequest = true;
  test::MessageCapture messages;
  for (int i = 0; i < 10 && g_running.scenePending; ++i) RunGameFrame();
  EXPECT_EQ(Count("load slot"), 1);
  EXPECT_FALSE(g_loadRequest);
  EXPECT_TRUE(messages.texts().empty());

  // A restore that fails ends the run once the load completes.
  g_log.clear();
  g_loadRequest = true;
  g_loadSaveResult = 0;
  // Setting the scene and the pending flag by hand starts another load, as a scene change would.
  g_running.scene = 2;
  g_running.scenePending = true;
  for (int i = 0; i < 10 && g_running.scenePending; ++i) RunGameFrame();
  EXPECT_EQ(messages.texts(), std::vector<std::string>{kSaveReadFailed});
  EXPECT_EQ(Count("shutdown"), 1);
  // The failed restore stops the end of the load before its clip step.
  EXPECT_EQ(Count("clip"), 0);
}

TEST_F(FrameLoopTest, ASceneWithoutEventDataEndsTheRunWithItsNumber) {
  StartAndLoad();
  test::MessageCapture messages;
  g_running.scene = 7;
  g_running.scenePending = true;
  RunGameFrame();
  EXPECT_FALSE(g_running.scenePending);
  EXPECT_EQ(messages.texts(),
            std::vector<std::string>{"シーン:#7 のイベントファイルの呼び出しに失敗しました。\nアプリケーションを終了します。"});
  EXPECT_EQ(g_log, std::vector<std::string>{"shutdown"});
}

// The pattern adds up to 17 + 16 + 17 = 50 ms for three frames, which is exactly 60 frames per
// second with whole milliseconds.
TEST_F(FrameLoopTest, SixtyFramesWithoutSyncFollowThe17_16_17Pattern) {
  g_running.vsyncMode = 0;
  StartAndLoad();
  std::vector<int32_t> periods;
  std::vector<uint32_t> presents;
  for (int i = 0; i < 6; ++i) {
    RunGameFrame();
    periods.push_back(g_engine.sleepPeriod);
    presents.push_back(g_now);
  }
  EXPECT_EQ(periods, (std::vector<int32_t>{17, 16, 17, 17, 16, 17}));
  // The first frame stamps the clock after its pass and waits a whole period;
  // later frames measure from the previous present and sleep what the 2 ms
  // pass left of their period.
  EXPECT_EQ(g_sleeps, (std::vector<uint32_t>{17, 14, 15, 15, 14, 15}));
  // Five periods lie between the first and the sixth present, 83 ms in all. The first frame's own
  // 19 ms (2 for the pass, 17 asleep) fall before the first stamp and do not count.
  EXPECT_EQ(presents.back() - presents.front(), 16u + 17 + 17 + 16 + 17);
}

TEST_F(FrameLoopTest, AFrameSkipPresentsNothingAndTheNextFrameDoesNotWait) {
  StartAndLoad();
  RunGameFrame();
  g_skip = true;
  g_log.clear();
  g_sleeps.clear();
  RunGameFrame();
  EXPECT_EQ(Count("present"), 0);
  EXPECT_TRUE(g_sleeps.empty());
  g_skip = false;
  RunGameFrame();
  EXPECT_EQ(Count("present"), 1);
  EXPECT_TRUE(g_sleeps.empty()) << "the frame after a skip does not wait";
  RunGameFrame();
  EXPECT_FALSE(g_sleeps.empty());
}

TEST_F(FrameLoopTest, WithoutRefreshTheLoopNeitherWaitsNorPresents) {
  StartAndLoad();
  g_engine.refresh = 0;
  // A marker value: it must survive, since the rate is not measured while refresh is off.
  g_engine.measuredFps = 12.5f;
  for (int i = 0; i < 200; ++i) RunGameFrame();
  EXPECT_EQ(Count("present"), 0);
  EXPECT_TRUE(g_sleeps.empty());
  EXPECT_EQ(g_engine.measuredFps, 12.5f);
}

TEST_F(FrameLoopTest, AMeasuredRateAbove65TurnsVerticalSyncOff) {
  g_running.vsyncMode = 1;  // period 13: about 77 frames per second
  StartAndLoad();
  // 160 frames of 13 ms are 2080 ms, just over the two seconds the rate is measured across. 1000 /
  // 13 is about 76.9, above the limit of 65.
  for (int i = 0; i < 160 && g_running.vsyncMode != 0; ++i) RunGameFrame();
  EXPECT_GT(g_engine.measuredFps, 65.0f);
  EXPECT_EQ(g_running.vsyncMode, 0);
}

// The save comes between the pass and the present, so it holds the state that the frame's objects
// left. The request is cleared, or each later frame would write again.
TEST_F(FrameLoopTest, ARequestedSaveIsWrittenAfterThatFramesPass) {
  StartAndLoad();
  g_saveRequest = true;
  RunGameFrame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"drain", "pass", "write slot", "present"}));
  EXPECT_FALSE(g_saveRequest);
}

TEST_F(FrameLoopTest, AScreenModeRequestWritesTheHandOverFileThenRestarts) {
  StartAndLoad();
  g_engine.screenModeRequest = 3;
  RunGameFrame();
  // Restart takes the colour request first and the screen mode second, hence "0 3" here and "2 0"
  // below. The file is written before the restart that reads it.
  EXPECT_EQ(g_log, (std::vector<std::string>{"drain", "pass", "present", "write hvrtemp.bin", "restart 0 3"}));
  EXPECT_TRUE(g_handOverWritten);
  // Once the hand-over file exists no object pass runs and it is not written again.
  g_log.clear();
  g_engine.screenModeRequest = 0;
  g_engine.colourRequest = 2;
  RunGameFrame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"drain", "present", "restart 2 0"}));
}

// The flag is already up when the frame begins, yet the frame still runs its pass and presents
// before the shutdown.
TEST_F(FrameLoopTest, AQuitCommandShutsDownAtTheEndOfTheFrame) {
  StartAndLoad();
  g_fatal = true;
  RunGameFrame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"drain", "pass", "present", "shutdown"}));
}

TEST_F(FrameLoopTest, ARestartedProcessLoadsTheStoredScene) {
  test::TempDir dir;
  test::CurrentDirScope cwd(dir.path());
  // The scene number is the first four bytes, lowest byte first, so this reads as 5; the byte
  // after it does not change the scene.
  const uint8_t scene5[] = {5, 0, 0, 0, 0xAA};
  dir.write("hvrtemp.bin", scene5);
  g_running.reload = true;
  RunInitFrame();
  RunInitFrame();
  EXPECT_EQ(g_running.scene, 5);
  EXPECT_TRUE(g_running.scenePending);

  // A stored scene of 0 keeps scene 1.
  const uint8_t scene0[] = {0, 0, 0, 0};
  dir.write("hvrtemp.bin", scene0);
  // Only the loop state starts over; the reload flag set above is left as it is, so the new file
  // is read in the same way.
  g_frameLoop = FrameLoopState{};
  RunInitFrame();
  RunInitFrame();
  EXPECT_EQ(g_running.scene, 1);

  // A file too short to read fails the run.
  test::MessageCapture messages;
  // Two bytes cannot fill the four-byte scene number, so the read fails, raises g_fatal and shows
  // one message.
  const uint8_t cut[] = {5, 0};
  dir.write("hvrtemp.bin", cut);
  g_frameLoop = FrameLoopState{};
  RunInitFrame();
  RunInitFrame();
  EXPECT_TRUE(g_fatal);
  EXPECT_EQ(messages.texts(), std::vector<std::string>{kHandOverReadFailed});
}

}  // namespace
}  // namespace hv
