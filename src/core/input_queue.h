// The input event queue: every frame's keyboard, mouse and joystick data in
// one queue with a common code space, handed out one event at a time to the
// frame's drain; the devices' activation and the cursor clipping.
#pragma once

#include <cstdint>

namespace hv {

constexpr int kInputQueueSize = 256;
constexpr int kMaxJoysticks = 16;

// Device mask bits.
constexpr uint16_t kDeviceKeyboard = 1, kDeviceMousePositions = 2, kDeviceMouse = 4, kDeviceJoysticks = 8;

// Code space of queue entries.
constexpr uint32_t kCodeMouseButton0 = 268;  // 268..271: mouse buttons 0..3
constexpr uint32_t kCodeJoyButton0 = 560;    // 560..591: joystick buttons 0..31
constexpr uint32_t kCodeMouseX = 4096, kCodeMouseY = 4100, kCodeMouseWheel = 4104;
constexpr uint32_t kCodeJoyAxis0 = 8192;  // + 4 k: X, Y, Z, rotations, sliders, hats 1..4
constexpr uint16_t kCodeNone = 0xFFFF;    // the event of an empty queue

// One queued datum: 16 bytes, the device's own layout with the code rewritten.
struct InputQueueEntry {
  uint32_t code;
  uint32_t data;       // bit 7 = pressed for keys and buttons; the value for axes
  uint32_t timeStamp;  // milliseconds
  uint32_t sequence;
};
static_assert(sizeof(InputQueueEntry) == 16);

enum InputEventKind : uint8_t { kEventNone = 0, kEventKeyboard = 1, kEventMouse = 2, kEventJoystick = 3 };

// The current event handed to the drain.
struct InputEvent {
  uint8_t kind;
  uint8_t device;  // joystick number 1..16 of joystick events
  uint16_t code;
  int32_t value;  // codes below 4096: 1 pressed, 0 released; others the data
  float age;      // seconds between the event and the frame start
};

struct InputQueue {
  InputQueueEntry entries[kInputQueueSize];
  uint8_t joystick[kInputQueueSize];  // joystick number of joystick entries
  int32_t count;
  int32_t readPos;  // -1 after a poll
  bool emptyMarker;
  uint32_t frameStart;
};

extern InputQueue g_inputQueue;
extern InputEvent g_inputEvent;
extern uint16_t g_inputDeviceMask;
// Set once input is set up; the window handles system keys (Alt+...) from then on.
extern bool g_systemKeyFlag;

namespace elSystem {

// Sets up the keyboard, the mouse and the joysticks attached now (at most
// 16, in index order).  1, or the error box's 0 when input cannot start.
int Init();
// Fills the queue with this frame's buffered data: the keyboard's, then the
// mouse's, then each joystick's in slot order; data that do not fit stay
// buffered for the next poll.  Nothing while the application is inactive.
void PollInput();
// 1 while the current event (g_inputEvent) holds an event, 0 at the end.
int NextInputEvent();
// Activation: devices listen only while the application is active.  A change
// toggles the media pause; deactivating also releases the keys and pad
// buttons the game saw held.
void SetInputActive(int active);
bool InputActive();
// Joysticks set up by Init.
int JoystickCount();

void ClipCursorToScreen();
void ClipCursorToRect(int left, int top, int right, int bottom);
void UnclipCursor();
bool CursorClipped();

void ShutdownInput();
// The joystick probe of the screen set-up: the devices' state is read once.
void ResetJoysticks();

// Called on every change of activation to pause or resume audio; the sound
// layer installs its toggle here.
using ActivationHook = void (*)();
void SetActivationHook(ActivationHook hook);

}  // namespace elSystem

// The setter of sMse_IS: non-zero clips the cursor to the game area.
void SetVarMouseClip(float value);

}  // namespace hv
