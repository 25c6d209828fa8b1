/*
 * Checks how drained input events become the state the game reads: key flags, pad records, hold
 * counters, mouse flags and the numbered variables on top of them. Most fixture tests push input,
 * run Frame, which polls and then drains into that state, and read the result with var(n). Others
 * write the globals directly to test the input mask, the combined variables or the resets alone.
 * The state carries over from frame to frame: a held key or axis sends no new event, yet its
 * counter goes on rising until a release, a focus loss or a reset.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/variables.h"
#include "platform/input.h"
#include "platform/window.h"
#include "sdl_input_fixture.h"
#include "core/input_state.h"
#include "core/pad_record.h"
#include "shell/player.h"
#include "shell/run_state.h"

namespace hv::test {
namespace {

// The input variables, read through their own accessor table.
class InputStateTest : public SdlInputTest {
 protected:
  void SetUp() override {
    SdlInputTest::SetUp();
    // Placeholders go in before FillInputVariables, so a number it doesn't fill reads as -99 and
    // fails its check instead of calling an unset pointer.
    for (auto& g : getters_) g = [](ObjectRecord&) { return -99.0f; };
    for (auto& s : setters_) s = [](ObjectRecord&, float) {};
    FillInputVariables(getters_, setters_);
  }
  float var(int n) { return getters_[n](rec_); }
  void setVar(int n, float v) { setters_[n](rec_, v); }

  VariableGetter getters_[kVariableCount];
  VariableSetter setters_[kVariableCount];
  ObjectRecord rec_{};
};

TEST_F(InputStateTest, KeysDriveTheirFlagsAndRightShiftDoesNot) {
  StartInput();
  const struct {
    SDL_Scancode key;
    int variable;
  } cases[] = {
      {SDL_SCANCODE_UP, 600},    {SDL_SCANCODE_RIGHT, 601}, {SDL_SCANCODE_DOWN, 602},
      {SDL_SCANCODE_LEFT, 603},  {SDL_SCANCODE_SPACE, 604}, {SDL_SCANCODE_LSHIFT, 605},
      {SDL_SCANCODE_Z, 606},     {SDL_SCANCODE_X, 607},     {SDL_SCANCODE_C, 608},
  };
  for (const auto& c : cases) {
    PushKey(c.key, true);
    Frame();
    // Checks the whole row, so a key that also sets a neighbour's flag is caught.
    for (const auto& other : cases) EXPECT_EQ(var(other.variable), other.variable == c.variable ? 1.0f : 0.0f);
    PushKey(c.key, false);
    Frame();
    EXPECT_EQ(var(c.variable), 0.0f);
  }
  PushKey(SDL_SCANCODE_RSHIFT, true);
  PushKey(SDL_SCANCODE_V, true);
  Frame();
  for (const auto& c : cases) EXPECT_EQ(var(c.variable), 0.0f);
  // The combined variable 85 and the counter 675 must stay at 0 too, so right Shift doesn't get in
  // by another route.
  EXPECT_EQ(var(85), 0.0f);
  EXPECT_EQ(var(675), 0.0f);
}

// Window events through the real SDL queue into the shell's dispatch.
void SendWindowEvent(SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = id;
  // The event goes through SDL's queue, and the loop below runs until that is dry, so window
  // events already waiting are dispatched as well.
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  platform::WindowEvent ev;
  while (platform::PollWindowEvent(ev)) DispatchWindowEvent(ev);
}

// A window hidden and shown again while it keeps the focus (as the renderer
// set-up does under the dummy video driver) keeps its input; one that lost
// the focus gets input back only with the focus.
TEST_F(InputStateTest, AWindowHiddenAndShownAgainWithTheFocusKeepsItsInput) {
  platform::WindowSpec spec;
  spec.clientWidth = 64, spec.clientHeight = 48;
  ASSERT_TRUE(platform::CreateGameWindow(spec));
  StartInput();
  // Starts from a clean frame loop and then works off the events that creating the window queued,
  // so they can't change the state in the middle of the scenario.
  g_frameLoop = FrameLoopState{};
  platform::WindowEvent ev;
  while (platform::PollWindowEvent(ev)) DispatchWindowEvent(ev);
  SendWindowEvent(SDL_WINDOWEVENT_HIDDEN);
  EXPECT_TRUE(g_frameLoop.minimised);
  PushKey(SDL_SCANCODE_UP, true);
  Frame();
  EXPECT_EQ(var(600), 0.0f);  // no input while hidden
  // The key is released while still hidden, so the press after SHOWN is a new one and not a
  // leftover.
  PushKey(SDL_SCANCODE_UP, false);
  Frame();
  SendWindowEvent(SDL_WINDOWEVENT_SHOWN);
  EXPECT_FALSE(g_frameLoop.minimised);
  PushKey(SDL_SCANCODE_UP, true);
  Frame();
  EXPECT_EQ(var(600), 1.0f);
  PushKey(SDL_SCANCODE_UP, false);
  Frame();

  // Here the focus goes while the window is minimised. RESTORED alone must not bring input back;
  // FOCUS_GAINED does.
  SendWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  SendWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  SendWindowEvent(SDL_WINDOWEVENT_RESTORED);
  PushKey(SDL_SCANCODE_DOWN, true);
  Frame();
  EXPECT_EQ(var(602), 0.0f);
  PushKey(SDL_SCANCODE_DOWN, false);
  Frame();
  SendWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  PushKey(SDL_SCANCODE_DOWN, true);
  Frame();
  EXPECT_EQ(var(602), 1.0f);
  // The frame loop state is global and the window outlives the fixture's own clean-up, so both are
  // put back here.
  g_frameLoop = FrameLoopState{};
  platform::DestroyGameWindow();
}

TEST_F(InputStateTest, PressAndReleaseInOneFrameEndsReleased) {
  StartInput();
  PushKey(SDL_SCANCODE_Z, true);
  PushKey(SDL_SCANCODE_Z, false);
  Frame();
  EXPECT_EQ(g_keys.z, 0);
  // Counters look at the state after the drain, not at the presses seen on the way, so a tap
  // within one frame counts as 0.
  EXPECT_EQ(g_holdCounters[kHoldButton2], 0);
}

TEST_F(InputStateTest, HoldCountersAndTriggersFollowPadOne) {
  AttachJoysticks(1);
  StartInput();
  // Full negative travel on axis 1 is up. The axis is set once, and the three frames below see it
  // held without any new event.
  SDL_JoystickSetVirtualAxis(joy(0), 1, -32768);
  for (int frame = 1; frame <= 3; ++frame) {
    Frame();
    EXPECT_EQ(var(670), static_cast<float>(frame));
    // The trigger variable is 1 only in the frame where the counter reaches 1, while 670 goes 1,
    // 2, 3.
    EXPECT_EQ(var(660), frame == 1 ? 1.0f : 0.0f);
    EXPECT_EQ(var(610), 1.0f);
    EXPECT_EQ(var(641), -1000.0f);
    EXPECT_EQ(var(80), 1.0f);
  }
  SDL_JoystickSetVirtualAxis(joy(0), 1, 0);
  Frame();
  EXPECT_EQ(var(670), 0.0f);
  EXPECT_EQ(var(80), 0.0f);

  // The key and the pad together count once per frame.
  PushKey(SDL_SCANCODE_RIGHT, true);
  SDL_JoystickSetVirtualAxis(joy(0), 0, 32767);
  Frame();
  Frame();
  // Two frames with both sources held give 2, not 4, and the trigger is over by the second frame.
  EXPECT_EQ(var(671), 2.0f);
  EXPECT_EQ(var(661), 0.0f);
}

TEST_F(InputStateTest, ButtonMasksDriveLogicalButtons) {
  AttachJoysticks(1);
  StartInput();
  // Bit n of mapMask[p] makes physical button p drive logical button n, both counted from 0. 3 has
  // bits 0 and 1 set and replaces the default bit 2, so logical[2] stays 0.
  g_pads[1].mapMask[2] = 3;  // physical 3 drives logical 1 and 2
  g_pads[1].mapMask[4] = 0;  // physical 5 drives nothing
  SDL_JoystickSetVirtualButton(joy(0), 2, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(joy(0), 4, SDL_PRESSED);
  Frame();
  EXPECT_EQ(g_pads[1].logical[0], 1);
  EXPECT_EQ(g_pads[1].logical[1], 1);
  EXPECT_EQ(g_pads[1].logical[2], 0);
  EXPECT_EQ(g_pads[1].logical[4], 0);
  EXPECT_EQ(g_pads[1].physical[2], 1);
  EXPECT_EQ(g_pads[1].physical[4], 1);
  EXPECT_EQ(var(615), 1.0f);
  EXPECT_EQ(var(616), 1.0f);
  EXPECT_EQ(var(619), 0.0f);  // two physical buttons held
  EXPECT_EQ(g_holdCounters[kHoldButton1], 1);

  SDL_JoystickSetVirtualButton(joy(0), 2, SDL_RELEASED);
  Frame();
  EXPECT_EQ(g_pads[1].logical[0], 0);
  EXPECT_EQ(g_pads[1].logical[1], 0);
  // 619 is the number, from 1, of the single physical button held, and 0 when there are several.
  // Index 4 gives 5 even though its mask drives no logical button.
  EXPECT_EQ(var(619), 5.0f);
}

TEST_F(InputStateTest, ButtonsBeyondTwelveLeaveNoTrace) {
  AttachJoysticks(1, 2, 16, 0);
  StartInput();
  const PadRecord before = g_pads[1];
  for (int b = 12; b < 16; ++b) SDL_JoystickSetVirtualButton(joy(0), b, SDL_PRESSED);
  // Poll and drain are separate here to show that the four presses do reach the queue and are
  // dropped only when they are applied to the pad, which has 12 buttons.
  elSystem::PollInput();
  EXPECT_EQ(g_inputQueue.count, 4);
  DrainInputEvents();
  EXPECT_EQ(std::memcmp(&before, &g_pads[1], sizeof before), 0);
}

TEST_F(InputStateTest, JoysticksSevenToSixteenHaveNoPad) {
  AttachJoysticks(8, 2, 2, 0);
  StartInput();
  PadRecord before[kPadRecords];
  std::memcpy(before, g_pads, sizeof before);
  // joy() counts from 0 and pads from 1, so these are joysticks 7 and 8. Their two changes each
  // make the four entries expected below.
  for (int j = 6; j < 8; ++j) {
    SDL_JoystickSetVirtualAxis(joy(j), 0, 32767);
    SDL_JoystickSetVirtualButton(joy(j), 0, SDL_PRESSED);
  }
  elSystem::PollInput();
  EXPECT_EQ(g_inputQueue.count, 4);
  DrainInputEvents();
  EXPECT_EQ(std::memcmp(before, g_pads, sizeof before), 0);

  // Pad 6 is the last with a record.
  SDL_JoystickSetVirtualButton(joy(5), 1, SDL_PRESSED);
  Frame();
  EXPECT_EQ(g_pads[6].physical[1], 1);
  EXPECT_EQ(g_pads[6].logical[1], 1);
}

TEST_F(InputStateTest, SecondPadHasItsOwnVariables) {
  AttachJoysticks(2, 8, 4, 2);
  StartInput();
  SDL_JoystickSetVirtualAxis(joy(1), 0, -32768);
  SDL_JoystickSetVirtualAxis(joy(1), 1, 32767);
  SDL_JoystickSetVirtualAxis(joy(1), 6, 32767);
  SDL_JoystickSetVirtualHat(joy(1), 1, SDL_HAT_LEFTUP);
  SDL_JoystickSetVirtualButton(joy(1), 3, SDL_PRESSED);
  Frame();
  EXPECT_EQ(var(620), 0.0f);
  // Y at its positive end is down (622) and X at its negative end is left (623).
  EXPECT_EQ(var(622), 1.0f);
  EXPECT_EQ(var(623), 1.0f);
  EXPECT_EQ(var(624), 0.0f);
  // 628 is logical button 4, index 3; 629 gives the same button as the number held, 4.
  EXPECT_EQ(var(628), 1.0f);
  EXPECT_EQ(var(629), 4.0f);
  EXPECT_EQ(var(650), -1000.0f);
  EXPECT_EQ(var(651), 1000.0f);
  EXPECT_EQ(var(656), 65535.0f);  // slider 1 at its high end
  // The second hat at left-up is 315 degrees, in hundredths.
  EXPECT_EQ(var(659), 31500.0f);
  // Pad 1 and the combined input are not pad 2.
  EXPECT_EQ(var(612), 0.0f);
  // The combined variables take in pad 1 but not pad 2, so pad 2 pushed down doesn't show here.
  EXPECT_EQ(var(82), 0.0f);
}

// A key or pad button held when the application loses focus is never seen
// going up by the devices: the game sees it released at the focus loss.
TEST_F(InputStateTest, FocusLossReleasesKeysAndButtons) {
  AttachJoysticks(1);
  StartInput();
  PushKey(SDL_SCANCODE_LEFT, true);
  SDL_JoystickSetVirtualButton(joy(0), 0, SDL_PRESSED);
  Frame();
  ASSERT_EQ(g_keys.left, 1);
  ASSERT_EQ(g_pads[1].logical[0], 1);
  // 0x25 is the virtual-key code of the left arrow. This table is separate from g_keys and has to
  // be released as well.
  EXPECT_TRUE(platform::IsVirtualKeyDown(0x25));

  elSystem::SetInputActive(0);
  // No key-up is pushed: the releases checked below come from the focus loss alone.
  Frame();
  EXPECT_EQ(g_keys.left, 0);
  EXPECT_EQ(g_pads[1].physical[0], 0);
  EXPECT_EQ(g_pads[1].logical[0], 0);
  EXPECT_EQ(var(673), 0.0f);
  EXPECT_EQ(var(675), 0.0f);
  EXPECT_FALSE(platform::IsVirtualKeyDown(0x25));
}

TEST_F(InputStateTest, OneFrameClickReadsForOneFrame) {
  MergeWindowMouseFlags(1, 0, 0, 0, 0, 0);  // pressed and released between frames
  EXPECT_EQ(var(70), 1.0f);
  EXPECT_EQ(var(72), 0.0f);
  // The click lasts until this clear. The merge of zeros after it must not bring the flag back.
  ClearFrameInputFlags();
  MergeWindowMouseFlags(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(var(70), 0.0f);

  MergeWindowMouseFlags(0, 1, 0, 1, 0, 1);
  EXPECT_EQ(var(71), 1.0f);
  EXPECT_EQ(var(73), 1.0f);
  EXPECT_EQ(var(75), 1.0f);
  EXPECT_EQ(var(74), 0.0f);
}

TEST_F(InputStateTest, MousePositionVariables) {
  g_mouseX = 12;
  g_mouseY = -3;
  EXPECT_EQ(var(76), 12.0f);
  EXPECT_EQ(var(77), -3.0f);
  setVar(76, 99.9f);
  setVar(77, -7.5f);
  // The conversion truncates towards zero: 99.9 becomes 99 and -7.5 becomes -7, where rounding
  // down would give -8.
  EXPECT_EQ(g_mouseX, 99);
  EXPECT_EQ(g_mouseY, -7);
  setVar(78, 1.0f);
  EXPECT_EQ(var(78), 1.0f);
  setVar(78, 0.0f);
  EXPECT_EQ(var(78), 0.0f);
}

TEST_F(InputStateTest, CombinedInputReadsReplayFlagsFirst) {
  // 84 is left out because it has no replay flag in this list; it follows the Space key, as
  // checked at the end.
  const int combined[8] = {80, 81, 82, 83, 85, 86, 87, 88};
  for (int k = 0; k < 8; ++k) {
    for (int32_t& f : g_replayFlags) f = 0;
    g_replayFlags[k] = 1;
    for (int j = 0; j < 8; ++j) EXPECT_EQ(var(combined[j]), j == k ? 1.0f : 0.0f) << k << " " << j;
  }
  // The per-frame clear wipes the replay flags too, so they must be set again for each frame they
  // should last.
  ClearFrameInputFlags();
  for (int n : combined) EXPECT_EQ(var(n), 0.0f);
  g_keys.space = 1;
  EXPECT_EQ(var(84), 1.0f);
  EXPECT_EQ(var(604), 1.0f);
}

TEST_F(InputStateTest, InputMaskCombinesReplayKeysAndPadOne) {
  EXPECT_EQ(BuildInputMask(), 0);
  g_keys.space = 1;
  // Space has no bit in the mask.
  EXPECT_EQ(BuildInputMask(), 0);
  g_keys.up = 1;
  g_keys.c = 1;
  // The sign alone decides: -5 is enough for left, since the dead zone was applied earlier, when
  // the raw axis was scaled.
  g_pads[1].x = -5;
  g_pads[1].logical[11] = 1;
  g_pads[2].y = 100;  // pad 2 is not part of it
  g_replayFlags[kReplayButton1 + 5] = 1;
  // Bits 0 to 3 are up, right, down and left, and buttons start at bit 4. C is button 4, giving
  // bit 7 (0x80); logical[11] gives bit 15 (0x8000); replay button index 5 gives bit 9 (0x200).
  EXPECT_EQ(BuildInputMask(), 0x1 | 0x80 | 0x8 | 0x8000 | 0x200);
}

TEST(KeyStateTracker, FourStates) {
  // Through the virtual-key table: left Shift is VK 0x10 and 0xA0, the left
  // mouse button VK 1.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
  // There is no fixture here, so the test opens the devices itself and closes them at the end. It
  // never polls: the key table must follow events as they are pushed.
  ASSERT_TRUE(platform::OpenInputDevices());
  auto key = [](SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    SDL_PushEvent(&e);
  };
  int32_t state = 0;
  // The states are 0 up, 1 just pressed, 3 held and 2 just released. The last step matters: a
  // press directly after a release goes from 2 to 3 and skips 1, so it doesn't count as a new
  // press.
  const struct {
    bool down;
    int32_t expected;
  } steps[] = {{false, 0}, {true, 1}, {true, 3}, {true, 3}, {false, 2}, {false, 0}, {true, 1}, {false, 2}, {true, 3}};
  for (const auto& s : steps) {
    key(SDL_SCANCODE_LSHIFT, s.down);
    elSystem::UpdateKeyState(0x10, state);
    EXPECT_EQ(state, s.expected);
  }
  // A left Shift press sets both the general code 0x10 and the left code 0xA0, but not the right
  // code 0xA1.
  EXPECT_TRUE(platform::IsVirtualKeyDown(0xA0));
  EXPECT_FALSE(platform::IsVirtualKeyDown(0xA1));
  EXPECT_FALSE(platform::IsVirtualKeyDown(1));
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.button = SDL_BUTTON_LEFT;
  SDL_PushEvent(&b);
  EXPECT_TRUE(platform::IsVirtualKeyDown(1));
  EXPECT_FALSE(platform::IsVirtualKeyDown(2));
  // Codes outside 0 to 255 read as not down, so a held state of 3 becomes 2. The low 32 bits of 1
  // << 40 are zero, so narrowing the code before the range check would pass it off as key 0.
  for (int64_t bad : {int64_t{-1}, int64_t{256}, int64_t{1} << 40}) {
    int32_t st = 3;
    elSystem::UpdateKeyState(bad, st);
    EXPECT_EQ(st, 2);
  }
  platform::CloseInputDevices();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(PadResets, GameStartAndSceneUnload) {
  // Gives the fields under test values that neither reset writes, so a cleared field can be told
  // from one left alone.
  for (PadRecord& p : g_pads) {
    p.x = 5;
    p.y = -5;
    p.z = 7;
    p.pov[0] = 9000;
    for (int b = 0; b < kPadButtons; ++b) {
      p.logical[b] = 1;
      p.physical[b] = 1;
      p.mapMask[b] = 0;
    }
  }
  g_pads[3].mapMask[2] = 1 << 7;
  // Scene unload clears x, y and the logical buttons, but keeps z, the hat, the physical buttons
  // and the button mapping.
  ResetPadsForSceneUnload();
  for (const PadRecord& p : g_pads) {
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.z, 7);
    EXPECT_EQ(p.pov[0], 9000);
    EXPECT_EQ(p.logical[5], 0);
    EXPECT_EQ(p.physical[5], 1);
  }
  EXPECT_EQ(g_pads[3].mapMask[2], 1 << 7);

  // Game start also restores the mapping, with button b driving only logical b, which overwrites
  // the custom mask kept above.
  ResetPadsForGameStart();
  for (const PadRecord& p : g_pads)
    for (int b = 0; b < kPadButtons; ++b) EXPECT_EQ(p.mapMask[b], 1 << b);
  // A rebuilt mapping: physical 3 pressed drives logical 3 again.
  elSystem::SetJoyButtonsByMask(2, 1, 2);
  EXPECT_EQ(g_pads[2].logical[2], 1);
  EXPECT_EQ(g_pads[2].logical[1], 0);
  // Out of range does nothing.
  elSystem::SetJoyButtonsByMask(7, 1, 0);
  elSystem::SetJoyButtonsByMask(-1, 1, 0);
  elSystem::SetJoyButtonsByMask(1, 1, 12);
  EXPECT_EQ(g_pads[1].logical[0], 0);
}

TEST(InputResets, SceneUnloadClearsKeysAndPreviousMask) {
  g_keys = KeyFlags{1, 1, 1, 1, 1, 1, 1, 1, 1};
  g_previousInputMask = 0x33;
  // A mask that differs from the default of 1 shows which reset touches the mapping: it is still 4
  // after the scene unload and back to 1 after the game start.
  g_pads[1].mapMask[0] = 4;
  ResetInputForSceneUnload();
  EXPECT_EQ(g_previousInputMask, 0);
  EXPECT_EQ(g_keys.space, 0);
  EXPECT_EQ(g_keys.up, 0);
  EXPECT_EQ(g_pads[1].mapMask[0], 4);

  g_mouseFlags.leftHeld = 1;
  g_replayFlags[3] = 1;
  ResetInputForGameStart();
  EXPECT_EQ(g_mouseFlags.leftHeld, 0);
  EXPECT_EQ(g_replayFlags[3], 0);
  EXPECT_EQ(g_pads[1].mapMask[0], 1);
}

}  // namespace
}  // namespace hv::test
