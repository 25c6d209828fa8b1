#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "commands/command_table.h"
#include "commands/handlers.h"
#include "engine/variables.h"
#include "gamedata/recording.h"
#include "support/harness.h"
#include "platform/byte_reader.h"
#include "platform/input.h"
#include "support/records.h"
#include "core/input_state.h"
#include "core/pad_record.h"

namespace hv::test {
namespace {

constexpr int kB0 = 100, kB1 = 101;  // user integers of the running object

class InputCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h_.Load({PlainObject(), PlainObject()});  // the harness has reset key, mouse and pad state
  }
  ObjectRecord& obj(int i = 0) { return h_.At(i); }
  int32_t retVal(int i = 0) { return obj(i).cRetVal(); }
  int32_t pc(int i = 0) { return obj(i).programCounter(); }
  int32_t b(int k, int i = 0) { return obj(i).i(rf::b0 + k); }

  Harness h_;
};

TEST_F(InputCommandsTest, InputChangedIsSeenByTheFirstObjectOnly) {
  g_keys.x = 1;
  CmdIfInputChanged(0, 0, 0, 0, 0);
  CmdIfInputChanged(1, 0, 0, 0, 0);
  EXPECT_EQ(retVal(0), 1);
  EXPECT_EQ(retVal(1), 0);
  EXPECT_EQ(g_previousInputMask, 0x40);
  // Unchanged next frame; released, a change again.
  CmdIfInputChanged(0, 0, 0, 0, 0);
  EXPECT_EQ(retVal(0), 0);
  g_keys.x = 0;
  CmdIfInputChanged(0, 0, 0, 0, 0);
  EXPECT_EQ(retVal(0), 1);
  // After a scene unload the previous mask is 0 again.
  g_keys.x = 1;
  CmdIfInputChanged(0, 0, 0, 0, 0);
  ResetInputForSceneUnload();
  g_keys.up = 1;
  CmdIfInputChanged(1, 0, 0, 0, 0);
  EXPECT_EQ(retVal(1), 1);
  EXPECT_EQ(g_previousInputMask, 0x1);
}

TEST_F(InputCommandsTest, AnyInputIgnoresTheSpaceBar) {
  g_keys.space = 1;
  CmdIfAnyInput(0, 0, 0, 0, 0);
  EXPECT_EQ(retVal(), 0);
  g_replayFlags[kReplayButton1 + 11] = 1;
  CmdIfAnyInput(0, 0, 0, 0, 0);
  EXPECT_EQ(retVal(), 1);
  ClearFrameInputFlags();
  g_pads[1].y = 300;
  CmdIfAnyInput(0, 0, 0, 0, 0);
  EXPECT_EQ(retVal(), 1);
}

TEST_F(InputCommandsTest, JoyDirection) {
  g_pads[3].x = -1000;
  g_pads[3].y = -1000;
  CmdGetJoyDirection(0, kB0, 3, 0, 0);
  EXPECT_EQ(b(0), 9);
  g_pads[3] = PadRecord{};
  g_pads[3].x = 1;
  g_pads[3].y = 1;
  CmdGetJoyDirection(0, kB0, 3, 0, 0);
  EXPECT_EQ(b(0), 6);
  obj().seti(rf::b0, 77);
  for (int pad : {0, 7, -1}) {
    CmdGetJoyDirection(0, kB0, pad, 0, 0);
    EXPECT_EQ(b(0), 77) << pad;
  }
}

TEST_F(InputCommandsTest, IfJoyDirectionJumpsByOutcome) {
  g_pads[2].y = -10;  // up
  const struct {
    int32_t pad, direction, ifTrue, ifFalse;
    int32_t ret, pcAfter;  // pc 5 stands for "no jump"
  } cases[] = {
      {2, 1, 20, 30, 1, 19}, {2, 1, 0, 30, 1, 5},  {2, 4, 20, 30, 0, 29}, {2, 4, 20, 0, 0, 5},
      {2, 3, 20, 30, 0, 29}, {2, 0, 20, 30, 0, 29}, {7, 1, 20, 30, 0, 5},  {0, 1, 20, 30, 0, 5},
  };
  for (const auto& c : cases) {
    obj().set_programCounter(5);
    obj().set_cRetVal(-1);
    CmdIfJoyDirection(0, c.pad, c.direction, c.ifTrue, c.ifFalse);
    EXPECT_EQ(retVal(), c.ret) << c.pad << " " << c.direction;
    EXPECT_EQ(pc(), c.pcAfter) << c.pad << " " << c.direction;
  }
}

TEST_F(InputCommandsTest, IfJoyButtonReadsLogicalStates) {
  g_pads[6].logical[11] = 1;
  g_pads[6].physical[0] = 1;  // physical alone counts for nothing
  const struct {
    int32_t pad, button, ret, pcAfter;
  } cases[] = {{6, 12, 1, 9}, {6, 1, 0, 19}, {6, 13, 0, 5}, {6, 0, 0, 5}, {7, 12, 0, 5}};
  for (const auto& c : cases) {
    obj().set_programCounter(5);
    obj().set_cRetVal(-1);
    CmdIfJoyButton(0, c.pad, c.button, 10, 20);
    EXPECT_EQ(retVal(), c.ret) << c.pad << " " << c.button;
    EXPECT_EQ(pc(), c.pcAfter) << c.pad << " " << c.button;
  }
}

TEST_F(InputCommandsTest, MapPadButtonMovesOnePhysicalButton) {
  g_pads[1].physical[2] = 1;
  elSystem::SetJoyButtonsByMask(1, 1, 2);
  ASSERT_EQ(g_pads[1].logical[2], 1);
  // Physical 3 now drives logical 5: logical 3 is released first.
  CmdMapPadButton(0, 1, 3, 5, 0);
  EXPECT_EQ(g_pads[1].mapMask[2], 1 << 4);
  EXPECT_EQ(g_pads[1].logical[2], 0);
  // The logical button from a variable.
  obj().seti(rf::b0 + 1, 12);
  CmdMapPadButton(0, 1, 4, 0, kB1);
  EXPECT_EQ(g_pads[1].mapMask[3], 1 << 11);
  // Out of range: nothing.
  const PadRecord before = g_pads[1];
  CmdMapPadButton(0, 1, 13, 1, 0);
  CmdMapPadButton(0, 1, 0, 1, 0);
  CmdMapPadButton(0, 7, 1, 1, 0);
  CmdMapPadButton(0, 1, 1, 13, 0);
  CmdMapPadButton(0, 1, 1, 0, 0);
  EXPECT_EQ(std::memcmp(&before, &g_pads[1], sizeof before), 0);
}

TEST_F(InputCommandsTest, MapPadButtonVarCanDisconnectAButton) {
  obj().seti(rf::b0, 2);
  CmdMapPadButtonVar(0, 4, 0, 0, kB0);  // physical 2 of pad 4 drives nothing
  EXPECT_EQ(g_pads[4].mapMask[1], 0);
  elSystem::SetJoyButtonsByMask(4, 1, 1);
  for (int32_t l : g_pads[4].logical) EXPECT_EQ(l, 0);
  CmdMapPadButtonVar(0, 4, 7, 2, 0);
  EXPECT_EQ(g_pads[4].mapMask[1], 1 << 6);
  const PadRecord before = g_pads[4];
  CmdMapPadButtonVar(0, 4, 13, 2, 0);
  CmdMapPadButtonVar(0, 4, -1, 2, 0);
  CmdMapPadButtonVar(0, 4, 1, 13, 0);
  EXPECT_EQ(std::memcmp(&before, &g_pads[4], sizeof before), 0);
}

TEST_F(InputCommandsTest, CapturePadButtonTakesTheFirstHeldButton) {
  const PadRecord before = g_pads[2];
  obj().set_cRetVal(-1);
  CmdCapturePadButton(0, 2, 3, 0, 0);
  EXPECT_EQ(retVal(), 0);
  EXPECT_EQ(std::memcmp(&before, &g_pads[2], sizeof before), 0);

  g_pads[2].physical[4] = 1;
  g_pads[2].physical[8] = 1;
  g_pads[2].logical[4] = 1;
  CmdCapturePadButton(0, 2, 3, 0, 0);
  EXPECT_EQ(retVal(), 5);
  EXPECT_EQ(g_pads[2].mapMask[4], 1 << 2);
  EXPECT_EQ(g_pads[2].logical[4], 0);
  // Added to what the button drives already.
  obj().seti(rf::b0, 9);
  CmdCapturePadButton(0, 2, 0, kB0, 1);
  EXPECT_EQ(retVal(), 5);
  EXPECT_EQ(g_pads[2].mapMask[4], (1 << 2) | (1 << 8));
  // Out of range: cRetVal untouched.
  obj().set_cRetVal(-1);
  CmdCapturePadButton(0, 2, 13, 0, 0);
  CmdCapturePadButton(0, 0, 3, 0, 0);
  EXPECT_EQ(retVal(), -1);
}

TEST_F(InputCommandsTest, ClearInputKeepsTheSpaceBar) {
  g_keys = KeyFlags{1, 1, 1, 1, 1, 1, 1, 1, 1};
  g_pads[1].x = 1000;
  g_pads[1].y = -1000;
  g_pads[1].z = 55;
  for (int32_t& l : g_pads[1].logical) l = 1;
  g_pads[2].logical[0] = 1;
  CmdClearInput(0, 0, 0, 0, 0);
  EXPECT_EQ(g_keys.space, 1);
  g_keys.space = 0;
  EXPECT_EQ(BuildInputMask(), 0);
  EXPECT_EQ(g_keys.shift + g_keys.up + g_keys.c, 0);
  EXPECT_EQ(g_pads[1].z, 55);
  EXPECT_EQ(g_pads[2].logical[0], 1);
}

// Virtual keys through the SDL event path.
class KeyCommandsTest : public InputCommandsTest {
 protected:
  void SetUp() override {
    InputCommandsTest::SetUp();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    ASSERT_TRUE(platform::OpenInputDevices());
  }
  void TearDown() override {
    platform::CloseInputDevices();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  static void Key(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    SDL_PushEvent(&e);
  }
};

TEST_F(KeyCommandsTest, ScanKeysReportsANewKeyOnce) {
  CmdScanKeys(0, kB0, 0, 0, 0);
  EXPECT_EQ(retVal(), 0);
  EXPECT_EQ(b(0), 0);

  Key(SDL_SCANCODE_A, true);  // virtual key 65
  obj().seti(rf::b0 + 1, 65);
  CmdScanKeys(0, kB0, 0, 0, kB1);
  EXPECT_EQ(retVal(), 0);
  EXPECT_EQ(b(0), 0);
  Key(SDL_SCANCODE_A, false);
  Key(SDL_SCANCODE_B, true);
  CmdScanKeys(0, kB0, 0, 0, kB1);
  EXPECT_EQ(retVal(), 1);
  EXPECT_EQ(b(0), 66);
  EXPECT_EQ(b(1), 66);
  CmdScanKeys(0, kB0, 0, 0, kB1);
  EXPECT_EQ(retVal(), 0);

  // Left Shift is virtual keys 16 and 160: both count, the highest wins.
  Key(SDL_SCANCODE_LSHIFT, true);
  CmdScanKeys(0, kB0, 0, 0, 0);
  EXPECT_EQ(retVal(), 3);
  EXPECT_EQ(b(0), 160);
  // A range that leaves the shift keys out; a last key below the first
  // means 165.
  CmdScanKeys(0, kB0, 60, 70, 0);
  EXPECT_EQ(retVal(), 1);
  EXPECT_EQ(b(0), 66);
  CmdScanKeys(0, kB0, 100, 50, 0);
  EXPECT_EQ(retVal(), 1);
  EXPECT_EQ(b(0), 160);
  CmdScanKeys(0, kB0, 200, 70, 0);  // first out of range: 1 to 70
  EXPECT_EQ(retVal(), 2);
  EXPECT_EQ(b(0), 66);
  CmdScanKeys(0, kB0, 200, 20, 0);  // 1 to 20: Shift alone
  EXPECT_EQ(retVal(), 1);
  EXPECT_EQ(b(0), 16);
}

TEST_F(KeyCommandsTest, IfKeyPressedFromConstantOrVariable) {
  Key(SDL_SCANCODE_RETURN, true);  // virtual key 13
  obj().set_programCounter(0);
  CmdIfKeyPressed(0, 13, 8, 9, 0);
  EXPECT_EQ(retVal(), 1);
  EXPECT_EQ(pc(), 7);
  obj().seti(rf::b0, 27);  // Esc, not held
  CmdIfKeyPressed(0, 13, 8, 9, kB0);
  EXPECT_EQ(retVal(), 0);
  EXPECT_EQ(pc(), 8);
  obj().set_programCounter(0);
  CmdIfKeyPressed(0, 999, 8, 0, 0);
  EXPECT_EQ(retVal(), 0);
  EXPECT_EQ(pc(), 0);
}

// The combined input moves an object four pixels a frame: the keys, pad 1
// and replayed input alike.
TEST(InputProgram, CombinedInputMovesAnObject) {
  Harness h;
  ClearFrameInputFlags();
  g_keys = KeyFlags{};
  for (PadRecord& p : g_pads) p = PadRecord{};
  h.Load({Program({{32, 81, 83, 0, kB0},   // b0 := sKArJ_R - sKArJ_L
                   {15, kB0, 0, 400, 0},   // b0 *= 4
                   {14, 13, kB0, 0, 0},    // cXnpos += b0
                   {32, 82, 80, 0, kB1},   // b1 := sKArJ_D - sKArJ_U
                   {15, kB1, 0, 400, 0},   // b1 *= 4
                   {14, 14, kB1, 0, 0}}),  // cYnpos += b1
          ProgramObject(0)});
  auto frames = [&h](int n) {
    for (int i = 0; i < n; ++i) {
      h.RunFrames(1);
      ClearFrameInputFlags();
    }
  };
  g_keys.right = 1;
  frames(2);
  EXPECT_EQ(h.At(1).f(rf::cXpos), 8.0f);
  g_keys.right = 0;
  g_pads[1].y = -1000;
  frames(3);
  EXPECT_EQ(h.At(1).f(rf::cYpos), -12.0f);
  g_pads[1].y = 0;
  g_replayFlags[kReplayLeft] = 1;
  g_replayFlags[kReplayDown] = 1;
  frames(1);  // the flags last one frame
  frames(1);
  EXPECT_EQ(h.At(1).f(rf::cXpos), 4.0f);
  EXPECT_EQ(h.At(1).f(rf::cYpos), -8.0f);
}

// A program replays a recording file and moves its object by the combined up
// input (variable 80): one pixel per replayed frame of up.
TEST(RecordingProgram, ReplayMovesTheObject) {
  char tmpl[] = "/tmp/hv_replay_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(tmpl);
  {
    const RecordingEntry entries[] = {{0, 2}, {1, 3}, {0, 2}, {255, 0}};
    ASSERT_TRUE(WriteFileAtomically("record5.dat", SerializeRecording(11, entries)));
    Harness h;
    ClearFrameInputFlags();
    g_keys = KeyFlags{};
    ObjectRecord loader = Program({{102, 5, 0, 0, 0},     // load record5.dat
                                   {14, kB0, 1, 0, 0}});  // b0 := its cRetVal
    ObjectRecord player = Program({{100, 0, 0, 0, 0},     // replay one frame
                                   {14, 14, 80, 0, 0},    // cYnpos += sKArJ_U
                                   {14, kB1, 670, 0, 0}}); // b1 += sCt_U
    h.Load({loader, player, ProgramObject(0), ProgramObject(1)});
    // The loader object runs once, before the player's first frame.
    h.At(2).set_state(kStateRunning);
    for (int frame = 0; frame < 10; ++frame) {
      DrainInputEvents();  // the frame loop's drain: counters from the keys
      h.RunFrames(1);
      ClearFrameInputFlags();
      if (frame == 0) h.At(2).set_state(kStateRemoved);
    }
    EXPECT_EQ(h.At(2).i(rf::b0), 1);
    EXPECT_EQ(h.At(3).f(rf::cYpos), 3.0f);
    EXPECT_EQ(h.At(3).i(rf::b0 + 1), 1 + 2 + 3);
    EXPECT_EQ(g_recording.position, kRecordingEnded);
  }
  std::filesystem::current_path(old);
  std::filesystem::remove_all(tmpl);
}

}  // namespace
}  // namespace hv::test
