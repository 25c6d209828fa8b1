/*
 * Checks the restart from both sides within one process. RestartWithOptions writes the save image
 * to the hand-over file, shuts down and keeps an argument vector, which ExecPendingRestart passes
 * to the exec function. PickUpHandOverScene is the new process's half and takes the scene number
 * from that file. The state is global, so the fixture resets it around each test, and stubs for
 * the screen release and the exec keep the test process running.
 */
#include "shell/restart.h"
#include "core/running_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/engine_state.h"
#include "engine/object_table.h"
#include "engine/variables.h"
#include "gamedata/save_file.h"
#include "platform/message_box.h"
#include "shell/run_state.h"
#include "core/runtime_options.h"
#include "shell/shutdown.h"
#include "core/system.h"
#include "shell/window_proc.h"
#include "support/records.h"
#include "support/save_writer.h"
#include "shell/process_state.h"

namespace hv {
namespace {

using Args = std::vector<std::string>;

// Counts calls of the releaseScreen seam, so 1 means that the shutdown released the screen once
// and 0 that it never got there.
int g_shutdowns = 0;
void CountShutdown() { ++g_shutdowns; }

std::string g_execProgram;
Args g_execArgs;
// Keeps what would have been executed and returns false, as a failed exec would, so control comes
// back to the test.
bool CaptureExec(const std::string& program, const Args& args) {
  g_execProgram = program;
  g_execArgs = args;
  return false;
}

class RestartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcessState();
    // A restart is refused while loading is true, so the fixture clears it.
    g_running.loading = false;
    g_running.scene = 2;
    g_options.fullScreen = 0;
    g_shutdowns = 0;
    g_releaseSeams = ReleaseTestSeams{};
    g_releaseSeams.releaseScreen = CountShutdown;
    g_restartExec = CaptureExec;
    g_execArgs.clear();
    ResetRestartState();
    SetRestartProgram("/opt/game/halvorine");
    // Two records in different states, scene 2 and globals of 0, 3, 6 and so on give the save
    // image contents that a wrong or empty file would not match.
    g_objects.allocate(2);
    g_objects.records[0] = test::PlainObject();
    g_objects.records[1] = test::PlainObject(kStateStopped);
    g_eventHeader = EventDataHeader{2, 2, 0, 0, 0, 0};
    for (int i = 0; i < kGlobalCount; ++i) GlobalVariables[i] = i * 3;
  }
  void TearDown() override {
    g_releaseSeams = ReleaseTestSeams{};
    ResetRestartState();
    ResetProcessState();
  }
  // The hand-over file is opened by its bare name, so each test works in a folder of its own.
  test::TempCwd dir_;
};

// The argument vector for the options in force; everything after the
// program and "-reload".
TEST_F(RestartTest, ArgumentsCarryTheOptionsInForce) {
  // The colour and mode columns are the game's requests, where 0 keeps what is in force. Modes use
  // the numbers of windowModeOption: 1 full, 2 window, 3 w2, 6 wh, 7 wq. For mode 0 the actual
  // fullScreen state decides first, so option 1 with fullScreen 0 yields "window".
  const struct {
    const char* what;
    std::function<void(RuntimeOptions&, RunningState&)> options;
    int32_t colour, mode;
    Args expected;
  } cases[] = {
      {"window, nothing else", [](RuntimeOptions&, RunningState&) {}, 0, 0, {"-wm", "window"}},
      {"current full screen", [](RuntimeOptions& o, RunningState&) { o.fullScreen = 1; }, 0, 0, {"-wm", "full"}},
      {"current w4 window", [](RuntimeOptions& o, RunningState&) { o.windowModeOption = 5; }, 0, 0, {"-wm", "w4"}},
      {"full option fell back to a window", [](RuntimeOptions& o, RunningState&) { o.windowModeOption = 1; }, 0, 0,
       {"-wm", "window"}},
      {"w3 window to full screen keeps -color",
       [](RuntimeOptions& o, RunningState&) {
         o.windowModeOption = 4;
         o.colorOption = 2;
       },
       0, 1, {"-wm", "full", "-color", "32"}},
      {"full screen to a 16-bit window", [](RuntimeOptions& o, RunningState&) { o.fullScreen = 1; }, 1, 2,
       {"-wm", "window", "-color", "16"}},
      {"colour request wins over the option", [](RuntimeOptions& o, RunningState&) { o.colorOption = 1; }, 2, 6,
       {"-wm", "wh", "-color", "32"}},
      {"odd colour writes 16", [](RuntimeOptions&, RunningState&) {}, 3, 7, {"-wm", "wq", "-color", "16"}},
      {"odd window mode writes full", [](RuntimeOptions&, RunningState&) {}, 0, 9, {"-wm", "full"}},
      {"3d, sync given, keep running",
       [](RuntimeOptions& o, RunningState& r) {
         o.mode3D = 1;
         r.syncOptionGiven = true;
         r.vsyncMode = 2;
         o.keepRunning = true;
       },
       0, 3, {"-3d", "-wm", "w2", "-ws", "vs2", "-nostop"}},
      {"sync mode 3 passes as novsync",
       [](RuntimeOptions&, RunningState& r) {
         r.syncOptionGiven = true;
         r.vsyncMode = 3;
       },
       0, 2, {"-wm", "window", "-ws", "novsync"}},
      {"sync not given is not passed",
       [](RuntimeOptions&, RunningState& r) { r.vsyncMode = 1; }, 0, 2, {"-wm", "window"}},
      {"-fps 30 -vs 50",
       [](RuntimeOptions& o, RunningState& r) {
         o.targetFps = 30;
         o.soundVolumePercent = 50;
         r.soundVolumeFactor = 50 * 0.01f;
       },
       0, 2, {"-wm", "window", "-vs", "50", "-fps", "30"}},
      {"-vs 120 is not passed",
       [](RuntimeOptions& o, RunningState& r) {
         o.soundVolumePercent = 120;
         r.soundVolumeFactor = 120 * 0.01f;
       },
       0, 2, {"-wm", "window"}},
      {"the default volumes pass as 90",
       [](RuntimeOptions&, RunningState& r) {
         // The default factor of 0.9 comes out as 90 although no volume option was given.
         const RunningState d;
         r.soundVolumeFactor = d.soundVolumeFactor;
         r.mediaVolumeFactor = d.mediaVolumeFactor;
       },
       0, 2, {"-wm", "window", "-vs", "90", "-va", "90"}},
      {"percent kept without drift",
       [](RuntimeOptions& o, RunningState& r) {
         // As a float, 29 * 0.01f lies slightly below 0.29, so cutting 100 times its exact value
         // to a whole number would give 28. The argument must still read 29, and likewise 57.
         o.soundVolumePercent = 29;
         r.soundVolumeFactor = 29 * 0.01f;
         o.mediaVolumePercent = 57;
         r.mediaVolumeFactor = 57 * 0.01f;
       },
       0, 2, {"-wm", "window", "-vs", "29", "-va", "57"}},
      {"factor changed by the game passes without drift",
       [](RuntimeOptions&, RunningState& r) { r.soundVolumeFactor = 29.0f * 0.01f; }, 0, 2, {"-wm", "window", "-vs", "29"}},
      {"offsets of any size",
       [](RuntimeOptions&, RunningState& r) {
         r.viewOffsetX = 123456789;
         // INT32_MIN has no positive counterpart in 32 bits, so writing a minus sign and then the
         // negated value would overflow.
         r.viewOffsetY = INT32_MIN;
       },
       0, 2, {"-wm", "window", "-ox", "123456789", "-oy", "-2147483648"}},
  };
  for (const auto& c : cases) {
    // Volume factors of 1.0 are not passed on; the volume cases set their own.
    g_options = RuntimeOptions{};
    g_options.fullScreen = 0;
    g_running = RunningState{};
    g_running.soundVolumeFactor = g_running.mediaVolumeFactor = 1.0f;
    // Applied after the resets, so no case inherits the settings of the one before it.
    c.options(g_options, g_running);
    Args expected = {"/opt/game/halvorine", "-reload"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    // The vectors are compared whole, so the order of the options counts as well: "-wm" before
    // "-color", "-vs" before "-fps".
    EXPECT_EQ(BuildRestartArguments(c.colour, c.mode), expected) << c.what;
  }
}

TEST_F(RestartTest, RestartWritesTheHandOverFileThenShutsDown) {
  RestartWithOptions(0, 1);
  ASSERT_TRUE(RestartPending());
  EXPECT_TRUE(g_handOverWritten);
  // The expected image is built after the shutdown, so it matches only while the shutdown leaves
  // the records, globals and scene as they were when the file was written.
  EXPECT_EQ(test::ReadFileBytes(kHandOverFileName), BuildSaveImage());
  EXPECT_EQ(g_shutdowns, 1);
  EXPECT_TRUE(g_shutdownDone);
  const Args args = PendingRestartArguments();
  EXPECT_EQ(args[0], "/opt/game/halvorine");
  EXPECT_EQ(args[1], "-reload");
  // False is CaptureExec's answer passed on. The vector it received includes the program as its
  // first element, as argv does.
  EXPECT_FALSE(ExecPendingRestart());
  EXPECT_EQ(g_execProgram, "/opt/game/halvorine");
  EXPECT_EQ(g_execArgs, args);

  // No second restart once one has started.
  RestartWithOptions(2, 3);
  // The second request would have given "w2" and "-color 32", so an unchanged vector shows that it
  // was ignored.
  EXPECT_EQ(PendingRestartArguments(), args);
  EXPECT_EQ(g_shutdowns, 1);
}

TEST_F(RestartTest, NoRestartWithoutTheHandOverFile) {
  g_running.loading = true;
  RestartWithOptions(0, 1);
  EXPECT_FALSE(RestartPending());
  g_running.loading = false;
  std::filesystem::create_directory(kHandOverFileName);  // the write cannot succeed
  RestartWithOptions(0, 1);
  EXPECT_FALSE(RestartPending());
  EXPECT_FALSE(g_handOverWritten);
  EXPECT_EQ(g_shutdowns, 0);
  // With the directory gone, a write could succeed again, which leaves g_runtimeReleased as the
  // only thing that stops the next restart.
  std::filesystem::remove(kHandOverFileName);
  g_runtimeReleased = true;
  RestartWithOptions(0, 1);
  EXPECT_FALSE(RestartPending());
  // A hand-over file written already lets the restart go on.
  g_handOverWritten = true;
  RestartWithOptions(0, 1);
  EXPECT_TRUE(RestartPending());
  // The restart relied on the flag alone and wrote no new file.
  EXPECT_FALSE(std::filesystem::exists(kHandOverFileName));
}

// A screen-mode or colour request of the game restarts at the end of the frame.
TEST_F(RestartTest, ScreenAndColourRequestsRestart) {
  g_running.scenePending = false;
  g_engine.refresh = 0;  // no wait and no present in these frames
  g_engine.screenModeRequest = 0;
  g_engine.colourRequest = 0;
  // A frame with both requests at 0 comes first, to show that the frame itself starts no restart.
  RunGameFrame();
  EXPECT_FALSE(RestartPending());
  g_engine.screenModeRequest = 3;
  g_engine.colourRequest = 2;
  RunGameFrame();
  ASSERT_TRUE(RestartPending());
  // Mode request 3 becomes "w2" and colour request 2 becomes "32". The two 90s are the default
  // volumes, which this test leaves alone.
  EXPECT_EQ(PendingRestartArguments(), (Args{"/opt/game/halvorine", "-reload", "-wm", "w2", "-color", "32", "-vs",
                                             "90", "-va", "90"}));
  EXPECT_EQ(test::ReadFileBytes(kHandOverFileName), BuildSaveImage());
  EXPECT_TRUE(g_shutdownDone);
  // Later frames neither run the game nor restart again.
  RunGameFrame();
  EXPECT_EQ(g_shutdowns, 1);
  g_engine = EngineState{};
}

TEST_F(RestartTest, RestartedProcessPicksUpTheStoredScene) {
  g_running.scene = 7;
  ASSERT_EQ(WriteSaveFile(kHandOverFileName), 1);
  // Scene 7 now exists only in the file, so finding it again proves that it was read from there.
  g_running.scene = 1;
  g_running.scenePending = false;
  EXPECT_TRUE(PickUpHandOverScene());
  EXPECT_EQ(g_running.scene, 7);
  EXPECT_TRUE(g_running.scenePending);
  EXPECT_EQ(g_shutdowns, 0);

  // A stored scene of 0 or less keeps scene 1.
  test::WriteBytes(kHandOverFileName, test::GlobalsOnlyImage(-1, {}));
  // The file is still accepted, hence true, but no scene change is left pending.
  g_running.scene = 1;
  g_running.scenePending = false;
  EXPECT_TRUE(PickUpHandOverScene());
  EXPECT_EQ(g_running.scene, 1);
  EXPECT_FALSE(g_running.scenePending);
}

// In a folder that already holds the hand-over file under another case, the
// restart overwrites that file (names resolve without regard to case), and
// the restarted process reads the same file back.
TEST_F(RestartTest, HandOverIsReadByTheNameItWasWrittenBy) {
  test::WriteBytes("HVRTEMP.BIN", test::GlobalsOnlyImage(2, {}));
  // The old file holds scene 2, so reading 6 below shows that its contents were replaced.
  g_running.scene = 6;
  RestartWithOptions(0, 2);
  ASSERT_TRUE(RestartPending());
  ASSERT_FALSE(std::filesystem::exists("hvrtemp.bin"));
  EXPECT_EQ(test::ReadFileBytes("HVRTEMP.BIN"), BuildSaveImage());

  g_fatal = false;
  g_running.scene = 1;
  g_running.scenePending = false;
  EXPECT_TRUE(PickUpHandOverScene());
  EXPECT_FALSE(g_fatal);
  EXPECT_EQ(g_running.scene, 6);
  EXPECT_TRUE(g_running.scenePending);
}

// A hand-over file that cannot be read ends the run at once.
TEST_F(RestartTest, UnreadableHandOverFileShutsDownAtOnce) {
  std::vector<platform::ShownMessage> shown;
  platform::SetMessageSink(&shown);
  // Two bytes are too few even for the four-byte scene number that opens the save layout.
  test::WriteBytes(kHandOverFileName, {1, 0});
  EXPECT_FALSE(PickUpHandOverScene());
  // The sink points at a local vector, so it is taken away before that vector goes out of scope.
  platform::SetMessageSink(nullptr);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "一時退避データの読込みに失敗しました。\nアプリケーションを終了します。");
  EXPECT_EQ(shown[0].caption, kCaption);
  EXPECT_TRUE(g_fatal);
  EXPECT_TRUE(g_shutdownDone);
  EXPECT_EQ(g_shutdowns, 1);
  // A missing file must be as fatal as a damaged one. g_fatal is cleared first so that the second
  // call has to set it itself.
  std::filesystem::remove(kHandOverFileName);
  g_fatal = false;
  EXPECT_FALSE(PickUpHandOverScene());
  EXPECT_TRUE(g_fatal);
}

}  // namespace
}  // namespace hv
