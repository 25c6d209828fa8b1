/*
 * Feeds made-up keys, mouse events and virtual joystick changes through SDL and checks what the
 * input queue makes of them. The fixture tests follow one path: set up input, let a first poll
 * acquire the devices, push input, poll again to fill g_inputQueue, then drain it through
 * NextInputEvent, which leaves its result in g_inputEvent. Queue entries stay readable after the
 * drain, so some checks look at them directly. The plain tests call the scan-code and axis-scaling
 * functions and need no devices.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/input.h"
#include "sdl_input_fixture.h"
#include "core/input_queue.h"
#include "core/runtime_options.h"

namespace hv::test {
namespace {

using InputQueueTest = SdlInputTest;

TEST_F(InputQueueTest, KeysArriveAsScanCodesWithoutRepeats) {
  StartInput();
  PushKey(SDL_SCANCODE_UP, true);
  // The repeat must leave no entry, so four pushes give three entries.
  PushKey(SDL_SCANCODE_UP, true, /*repeat=*/true);
  PushKey(SDL_SCANCODE_RSHIFT, true);
  PushKey(SDL_SCANCODE_UP, false);
  elSystem::PollInput();

  ASSERT_EQ(g_inputQueue.count, 3);
  EXPECT_EQ(g_inputQueue.entries[0].code, 200u);
  // Bit 0x80 of data is set for a press and clear for a release; the drained event turns it into
  // value 1 or 0.
  EXPECT_EQ(g_inputQueue.entries[0].data & 0x80u, 0x80u);
  EXPECT_EQ(g_inputQueue.entries[1].code, 0x36u);
  EXPECT_EQ(g_inputQueue.entries[2].code, 200u);
  EXPECT_EQ(g_inputQueue.entries[2].data & 0x80u, 0u);
  EXPECT_LT(g_inputQueue.entries[0].sequence, g_inputQueue.entries[1].sequence);
  EXPECT_LT(g_inputQueue.entries[1].sequence, g_inputQueue.entries[2].sequence);

  const auto events = DrainEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, kEventKeyboard);
  EXPECT_EQ(events[0].code, 200);
  EXPECT_EQ(events[0].value, 1);
  EXPECT_EQ(events[2].value, 0);
  EXPECT_GE(events[0].age, 0.0f);
  // The drain is over until the next poll.
  EXPECT_EQ(elSystem::NextInputEvent(), 0);
  // DrainEvents already used up the first 0. Further calls must keep returning 0 and must not
  // produce the None event that an empty poll gives.
  EXPECT_EQ(elSystem::NextInputEvent(), 0);
}

// Keys that set one sends with an E0 prefix carry 0x80 on top of the base code: left Ctrl is 0x1D
// and right Ctrl 0x9D, Return is 0x1C and keypad Enter 0x9C. Keys without a code give 0.
TEST(ScanCodeTable, MapsKeysToSetOneCodes) {
  const struct {
    SDL_Scancode sdl;
    uint8_t code;
  } cases[] = {
      {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02},      {SDL_SCANCODE_0, 0x0B},
      {SDL_SCANCODE_Q, 0x10},      {SDL_SCANCODE_A, 0x1E},      {SDL_SCANCODE_Z, 0x2C},
      {SDL_SCANCODE_X, 0x2D},      {SDL_SCANCODE_C, 0x2E},      {SDL_SCANCODE_M, 0x32},
      {SDL_SCANCODE_SPACE, 0x39},  {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_RSHIFT, 0x36},
      {SDL_SCANCODE_LCTRL, 0x1D},  {SDL_SCANCODE_RCTRL, 0x9D},  {SDL_SCANCODE_RETURN, 0x1C},
      {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_F1, 0x3B},   {SDL_SCANCODE_F10, 0x44},
      {SDL_SCANCODE_F11, 0x57},    {SDL_SCANCODE_F12, 0x58},    {SDL_SCANCODE_UP, 0xC8},
      {SDL_SCANCODE_LEFT, 0xCB},   {SDL_SCANCODE_RIGHT, 0xCD},  {SDL_SCANCODE_DOWN, 0xD0},
      {SDL_SCANCODE_KP_7, 0x47},   {SDL_SCANCODE_KP_0, 0x52},   {SDL_SCANCODE_KP_DIVIDE, 0xB5},
      {SDL_SCANCODE_DELETE, 0xD3}, {SDL_SCANCODE_INTERNATIONAL3, 0x7D},
      {SDL_SCANCODE_UNKNOWN, 0},   {SDL_SCANCODE_AGAIN, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::ScanCodeOf(c.sdl), c.code) << SDL_GetScancodeName(c.sdl);
  // One below and one past the valid range: both must give 0 instead of indexing outside the
  // table.
  EXPECT_EQ(platform::ScanCodeOf(-1), 0);
  EXPECT_EQ(platform::ScanCodeOf(SDL_NUM_SCANCODES), 0);
}

// The stick's dead zone covers half the travel and the rest is stretched to 1000: raw 24576 gives
// (24576 - 16384) / 16383 * 1000, about 500. Rotation has no dead zone and rounds: 16383 * 1000 /
// 32767 is 499.98 and must come out as 500. Raw -32768, one step further than +32767, still ends
// at -1000.
TEST(AxisScaling, StickAxesHaveTheDeadZoneAndRange) {
  const struct {
    int16_t raw;
    int32_t stick, rotation;
  } cases[] = {
      {0, 0, 0},         {16383, 0, 500},    {-16383, 0, -500},  {16384, 0, 500},
      {24576, 500, 750}, {32767, 1000, 1000}, {-32767, -1000, -1000}, {-32768, -1000, -1000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::ScaleStickAxis(c.raw), c.stick) << c.raw;
    EXPECT_EQ(platform::ScaleRotationAxis(c.raw), c.rotation) << c.raw;
  }
  // Sliders are unsigned, so the signed range is shifted up by 32768: the low end becomes 0 and
  // the high end 65535.
  EXPECT_EQ(platform::SliderValue(-32768), 0u);
  EXPECT_EQ(platform::SliderValue(32767), 65535u);
}

// A poll that finds nothing still yields one event, so a loop over NextInputEvent runs once in a
// frame without input.
TEST_F(InputQueueTest, EmptyQueueGivesOneNoneEvent) {
  StartInput();
  elSystem::PollInput();
  ASSERT_EQ(elSystem::NextInputEvent(), 1);
  EXPECT_EQ(g_inputEvent.kind, kEventNone);
  EXPECT_EQ(g_inputEvent.code, kCodeNone);
  EXPECT_EQ(g_inputEvent.value, 0);
  EXPECT_EQ(elSystem::NextInputEvent(), 0);
}

TEST_F(InputQueueTest, DeviceMaskFollowsTheJoysticksFound) {
  StartInput();
  EXPECT_EQ(g_inputDeviceMask, 3);
  EXPECT_EQ(elSystem::JoystickCount(), 0);
  // Input has to be shut down and set up again here, because joysticks are looked for during
  // set-up and not by later polls.
  elSystem::ShutdownInput();

  AttachJoysticks(1);
  StartInput();
  // One joystick adds 8 to the mask: 3 + 8 = 11.
  EXPECT_EQ(g_inputDeviceMask, 11);
  EXPECT_EQ(elSystem::JoystickCount(), 1);
}

// 200 keyboard and 100 mouse events in one frame: the mouse adds 56 entries,
// no joystick entry fits; what did not fit comes with the next poll.
TEST_F(InputQueueTest, FullQueueLeavesTheRestForTheNextPoll) {
  AttachJoysticks(1);
  StartInput();
  for (int i = 0; i < 100; ++i) {
    PushKey(SDL_SCANCODE_Z, true);
    PushKey(SDL_SCANCODE_Z, false);
  }
  for (int i = 0; i < 50; ++i) {
    PushMouseButton(SDL_BUTTON_LEFT, true);
    PushMouseButton(SDL_BUTTON_LEFT, false);
  }
  SDL_JoystickSetVirtualButton(joy(0), 0, SDL_PRESSED);

  elSystem::PollInput();
  // The queue fills in device order, keyboard, mouse, joystick: 200 + 56 + 0 = 256 entries.
  ASSERT_EQ(g_inputQueue.count, kInputQueueSize);
  int keys = 0, mouse = 0, joystick = 0;
  for (const InputEvent& ev : DrainEvents()) {
    keys += ev.kind == kEventKeyboard;
    mouse += ev.kind == kEventMouse;
    joystick += ev.kind == kEventJoystick;
  }
  EXPECT_EQ(keys, 200);
  EXPECT_EQ(mouse, 56);
  EXPECT_EQ(joystick, 0);
  // With 200 keyboard entries ahead of it, the first mouse entry sits at index 200.
  EXPECT_EQ(g_inputQueue.entries[200].code, kCodeMouseButton0);

  elSystem::PollInput();
  // 100 - 56 = 44 mouse entries were left over, and the joystick button makes 45, so it lands last
  // at index 44.
  ASSERT_EQ(g_inputQueue.count, 45);
  EXPECT_EQ(g_inputQueue.entries[0].code, kCodeMouseButton0);
  EXPECT_EQ(g_inputQueue.entries[44].code, kCodeJoyButton0);
  // This array runs parallel to entries and holds the joystick number, counted from 1.
  EXPECT_EQ(g_inputQueue.joystick[44], 1);
}

TEST_F(InputQueueTest, MouseButtonsAndAxesTakeTheirCodes) {
  StartInput();
  PushMouseButton(SDL_BUTTON_RIGHT, true);
  PushMouseButton(SDL_BUTTON_X1, true);
  PushMouseMotion(3, -2);
  elSystem::PollInput();
  const auto events = DrainEvents();
  // Three pushes make four events, because one motion is split into an X and a Y entry.
  ASSERT_EQ(events.size(), 4u);
  // The offsets aren't SDL's button order: SDL numbers right as 3, after middle, but here right
  // comes directly after left.
  EXPECT_EQ(events[0].code, kCodeMouseButton0 + 1);
  EXPECT_EQ(events[0].value, 1);
  EXPECT_EQ(events[1].code, kCodeMouseButton0 + 3);
  EXPECT_EQ(events[2].code, kCodeMouseX);
  EXPECT_EQ(events[2].value, 3);
  EXPECT_EQ(events[3].code, kCodeMouseY);
  EXPECT_EQ(events[3].value, -2);
  for (const InputEvent& ev : events) EXPECT_EQ(ev.kind, kEventMouse);
}

TEST_F(InputQueueTest, JoystickButtonsAxesAndHatsTakeTheirCodes) {
  AttachJoysticks(2, /*axes=*/8, /*buttons=*/16, /*hats=*/1);
  StartInput();
  SDL_JoystickSetVirtualButton(joy(1), 0, SDL_PRESSED);
  SDL_JoystickSetVirtualAxis(joy(0), 1, -32768);
  SDL_JoystickSetVirtualAxis(joy(0), 0, 8000);  // inside the dead zone: no change
  SDL_JoystickSetVirtualAxis(joy(0), 3, 32767);
  SDL_JoystickSetVirtualAxis(joy(0), 6, 32767);
  SDL_JoystickSetVirtualHat(joy(0), 0, SDL_HAT_RIGHT);
  elSystem::PollInput();

  const auto events = DrainEvents();
  // Looks events up by code and device, so most checks below don't depend on their order. The
  // pointer points into events, which must outlive it.
  auto find = [&events](uint16_t code, int device) -> const InputEvent* {
    for (const InputEvent& ev : events)
      if (ev.code == code && ev.device == device) return &ev;
    return nullptr;
  };
  // Six changes were made, but axis 0 at 8000 scales to 0 as before and adds no event.
  ASSERT_EQ(events.size(), 5u);
  for (const InputEvent& ev : events) EXPECT_EQ(ev.kind, kEventJoystick);
  const InputEvent* button = find(560, 2);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->value, 1);
  // Axis codes go up in steps of 4 from 8192: axis 1 is 8196, axis 3 is 8204, axis 6 is 8216. The
  // first hat follows at 8224.
  const InputEvent* y = find(8196, 1);
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(y->value, -1000);
  EXPECT_EQ(find(8192, 1), nullptr);
  ASSERT_NE(find(8204, 1), nullptr);
  EXPECT_EQ(find(8204, 1)->value, 1000);
  ASSERT_NE(find(8216, 1), nullptr);
  // Axis 6 is read as a slider, so full travel is 65535, where axis 3 gives 1000.
  EXPECT_EQ(find(8216, 1)->value, 65535);
  ASSERT_NE(find(8224, 1), nullptr);
  // Hat positions are hundredths of a degree clockwise from up, so right is 9000.
  EXPECT_EQ(find(8224, 1)->value, 9000);
  // Joystick 1's entries come before joystick 2's.
  EXPECT_EQ(events.back().device, 2);

  SDL_JoystickSetVirtualHat(joy(0), 0, SDL_HAT_CENTERED);
  elSystem::PollInput();
  const auto centred = DrainEvents();
  ASSERT_EQ(centred.size(), 1u);
  EXPECT_EQ(centred[0].code, 8224);
  EXPECT_EQ(centred[0].value, -1);
  // A centred hat is -1, which has all bits set, so a test of the low word alone finds 0xFFFF as
  // well.
  EXPECT_EQ(static_cast<uint32_t>(centred[0].value) & 0xFFFFu, 0xFFFFu);
}

TEST_F(InputQueueTest, JoysticksAttachedLaterAreIgnored) {
  AttachJoysticks(1);
  StartInput();
  AttachJoysticks(1);
  // The fixture holds its own handle to the second joystick, so the press does happen; the input
  // code just never opened that device.
  SDL_JoystickSetVirtualButton(joy(1), 0, SDL_PRESSED);
  elSystem::PollInput();
  EXPECT_EQ(elSystem::JoystickCount(), 1);
  EXPECT_EQ(g_inputQueue.count, 0);
}

TEST_F(InputQueueTest, InactiveApplicationReadsNothing) {
  int toggles = 0;
  static int* counter = nullptr;
  // The capture-free hook can reach the local count only through a static. It is assigned apart
  // from its declaration because a static's initialiser runs once, and a repeated test has a new
  // toggles.
  counter = &toggles;
  elSystem::SetActivationHook([] { ++*counter; });
  StartInput();
  elSystem::SetInputActive(0);
  PushKey(SDL_SCANCODE_SPACE, true);
  elSystem::PollInput();
  EXPECT_EQ(g_inputQueue.count, 0);
  // Setting the state it already has must not call the hook again.
  elSystem::SetInputActive(0);
  EXPECT_EQ(toggles, 1);

  // Input is active again at the end, so the SetInputActive(1) in TearDown is no change and
  // doesn't call the hook once toggles is gone.
  elSystem::SetInputActive(1);
  EXPECT_EQ(toggles, 2);
  // The press made while away is not delivered afterwards either.
  elSystem::PollInput();
  EXPECT_EQ(g_inputQueue.count, 0);
  PushKey(SDL_SCANCODE_SPACE, false);
  elSystem::PollInput();
  EXPECT_EQ(g_inputQueue.count, 1);
}

TEST_F(InputQueueTest, DevicesListenFromTheFirstPoll) {
  // Init is called directly because StartInput would also run the first poll, which is what this
  // test is about.
  ASSERT_EQ(elSystem::Init(), 1);
  PushKey(SDL_SCANCODE_C, true);  // before any device was acquired: lost
  elSystem::PollInput();
  EXPECT_EQ(g_inputQueue.count, 0);
  PushKey(SDL_SCANCODE_C, false);
  elSystem::PollInput();
  // The release counts although its press was lost: entries aren't matched in pairs.
  EXPECT_EQ(g_inputQueue.count, 1);
}

TEST_F(InputQueueTest, CursorClipFlagFollowsTheClipOperations) {
  // Exclusive full screen clips the cursor from the start.
  g_options.fullScreen = 1;
  StartInput();
  EXPECT_TRUE(elSystem::CursorClipped());
  elSystem::ShutdownInput();
  EXPECT_FALSE(elSystem::CursorClipped());

  g_options.fullScreen = 0;
  StartInput();
  EXPECT_FALSE(elSystem::CursorClipped());
  // The float is truncated to an integer and anything but 0 clips: 1.5 becomes 1.
  SetVarMouseClip(1.5f);
  EXPECT_TRUE(elSystem::CursorClipped());
  SetVarMouseClip(0.9f);  // truncates to 0
  EXPECT_FALSE(elSystem::CursorClipped());
  elSystem::ClipCursorToRect(10, 10, 100, 100);
  EXPECT_TRUE(elSystem::CursorClipped());
  elSystem::ShutdownInput();
  EXPECT_FALSE(elSystem::CursorClipped());
  g_options.fullScreen = 1;
}

}  // namespace
}  // namespace hv::test

namespace hv::test {
namespace {

TEST_F(InputQueueTest, EventAgeIsMeasuredFromTheFrameStart) {
  platform::UseFakeClock(true);
  platform::SetFakeNow(0xFFFFFF00u);  // the clock wraps between event and frame
  StartInput();
  // The entry is stamped at the push, not at the poll, so moving the clock afterwards gives the
  // event its age.
  PushKey(SDL_SCANCODE_X, true);
  platform::SetFakeNow(0xFFFFFF00u + 500);
  elSystem::PollInput();
  ASSERT_EQ(g_inputQueue.count, 1);
  EXPECT_EQ(g_inputQueue.entries[0].timeStamp, 0xFFFFFF00u);
  // The sum wraps to 0xF4. Unsigned subtraction still gives 244 - 0xFFFFFF00 = 500 ms, which is
  // the age of 0.5 s.
  EXPECT_EQ(g_inputQueue.frameStart, 0xFFFFFF00u + 500);
  ASSERT_EQ(elSystem::NextInputEvent(), 1);
  EXPECT_FLOAT_EQ(g_inputEvent.age, 0.5f);
  platform::UseFakeClock(false);
}

}  // namespace
}  // namespace hv::test
