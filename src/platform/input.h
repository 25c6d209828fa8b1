// Buffered input devices: the keyboard, the mouse and up to sixteen
// joysticks, each keeping the changes it saw since the last read in a buffer
// of 256 data (device object offset, data word, time stamp, sequence
// number).  SDL events are watched as they are queued, so the devices fill
// whoever pumps the SDL event queue.  Only platform code sees SDL.
#pragma once

#include <cstdint>

namespace hv::platform {

constexpr int kDeviceBufferSize = 256;
constexpr int kMaxJoysticks = 16;

// One buffered datum, as a device reports it.
struct InputDatum {
  uint32_t offset;     // the device's object offset (below)
  uint32_t data;       // keys and buttons: 0x80 pressed, 0 released; axes: the value
  uint32_t timeStamp;  // NowMs() when the change was seen
  uint32_t sequence;   // increasing over all devices
};

// Keyboard offsets are the set-1 scan codes (0..255).
// Mouse offsets: X, Y and wheel axes, buttons 0..3 (left, right, middle, extra).
constexpr uint32_t kMouseOffsetX = 0, kMouseOffsetY = 4, kMouseOffsetWheel = 8;
constexpr uint32_t kMouseOffsetButton0 = 12;
// Joystick offsets follow the standard joystick state: eight axes, four
// point-of-view hats, 32 buttons.
constexpr uint32_t kJoyOffsetX = 0, kJoyOffsetY = 4, kJoyOffsetZ = 8;
constexpr uint32_t kJoyOffsetRx = 12, kJoyOffsetRy = 16, kJoyOffsetRz = 20;
constexpr uint32_t kJoyOffsetSlider0 = 24, kJoyOffsetSlider1 = 28;
constexpr uint32_t kJoyOffsetPov0 = 32;
constexpr uint32_t kJoyOffsetButton0 = 48;
constexpr int kJoyButtons = 32, kJoyHats = 4, kJoyAxes = 8;
// A centred hat: all bits set, so its low word reads 0xFFFF.
constexpr uint32_t kPovCentred = 0xFFFFFFFFu;

// Axis scaling of X, Y, Z: range -1000..1000 with a dead zone of half the
// travel (5000 in ten-thousandths).  Rotations get the range without the
// dead zone; sliders carry the raw 0..65535 travel.
int32_t ScaleStickAxis(int16_t raw);
int32_t ScaleRotationAxis(int16_t raw);
uint32_t SliderValue(int16_t raw);
// A hat's position in hundredths of degrees clockwise from up, or kPovCentred.
uint32_t PovFromHat(uint8_t sdlHat);
// The set-1 scan code of an SDL scancode; 0 when the key has none.
uint8_t ScanCodeOf(int sdlScancode);

enum class InputDevice : int { Keyboard = 0, Mouse = 1, Joystick = 2 };

// Starts the event and joystick services and watches input events.  false
// when the event service cannot start (no keyboard or mouse then).
bool OpenInputDevices();
// Opens the joysticks attached now, in index order, at most max (the first
// one that cannot be opened is skipped and the next takes its slot).  Devices
// attached later are never opened.  Returns the count opened.
int OpenJoysticks(int max);
// Joysticks opened by OpenJoysticks.
int JoystickCount();
// Reads the joysticks' current state into their buffers.
void PollJoysticks();
// Closes every joystick and stops watching; buffers are emptied.
void CloseInputDevices();

// A device buffers changes only while acquired; releasing it empties its
// buffer.  Joysticks are addressed by slot 0..JoystickCount()-1.
bool AcquireDevice(InputDevice device, int slot = 0);
void UnacquireDevice(InputDevice device, int slot = 0);
// Moves up to max buffered data, oldest first, into out; the rest stay for
// the next read.  Returns the count, or -1 when the device is not acquired
// (or does not exist).
int ReadDeviceData(InputDevice device, int slot, InputDatum* out, int max);

// Whether the key of a virtual-key code (1..254: mouse buttons 1, 2, 4, 5, 6
// included) is down now.  Codes without a key, and codes outside 0..255,
// are never down.
bool IsVirtualKeyDown(int64_t virtualKey);
// Forgets every key and mouse button held: IsVirtualKeyDown reads them up.
void ResetVirtualKeys();

// Cursor confinement to the game window: the whole client area, or a
// rectangle given in screen coordinates.  Nothing happens without a window.
void ConfineCursorToWindow();
void ConfineCursorToScreenRect(int left, int top, int right, int bottom);
void ReleaseCursor();
// The client area of the game window in screen coordinates; false without a window.
bool GameWindowClientRect(int& left, int& top, int& right, int& bottom);
// Moves the cursor to a game pixel: the picture of gameWidth x gameHeight is
// shown scaled to fit the window and centred.
void WarpCursorToGamePixel(int x, int y, int gameWidth, int gameHeight);

}  // namespace hv::platform
