/*
 * Gathers SDL input into one buffer per device and a table of keys and buttons held down, and
 * controls the cursor on the game window. Opening the devices registers an event watch that sorts
 * events as SDL queues them; data are buffered only for acquired devices, while the held-down
 * table follows events whether or not a device is acquired. Joysticks are opened separately, after
 * the devices, and can be reopened at any time. A recursive lock guards the shared device state,
 * and the larger SDL open and close calls are made outside it. The cursor functions use only the
 * window.
 */
#include "platform/input.h"

#include <SDL.h>

#include <array>
#include <mutex>

#include "platform/clock.h"
#include "platform/window.h"

namespace hv::platform {
namespace {

SDL_Window* GameSdlWindow() { return static_cast<SDL_Window*>(GameWindowHandle()); }


// A fixed ring of buffered data; a datum that finds it full is lost.
struct DeviceBuffer {
  // head is the oldest datum and count the number waiting, so new data go to head + count,
  // wrapped. With a ring of 8, head 6 and count 3, the next one lands in slot 1.
  std::array<InputDatum, kDeviceBufferSize> data{};
  int head = 0, count = 0;
  bool acquired = false;

  void push(const InputDatum& d) {
    // The newest datum is the one dropped when the ring is full; what is already waiting is never
    // overwritten.
    if (!acquired || count == kDeviceBufferSize) return;
    data[static_cast<size_t>((head + count) % kDeviceBufferSize)] = d;
    ++count;
  }
  // Copies out the oldest data first and removes them; returns how many were copied, at most max.
  int pop(InputDatum* out, int max) {
    int n = 0;
    while (n < max && count > 0) {
      out[n++] = data[static_cast<size_t>(head)];
      head = (head + 1) % kDeviceBufferSize;
      --count;
    }
    return n;
  }
  // Leaves acquired as it is, so a caller that wants the device released must reset that flag too.
  void clear() { head = count = 0; }
};

struct JoystickSlot {
  SDL_Joystick* joy = nullptr;
  // SDL's instance ID, the number events carry, not the device index used for opening. -1 marks a
  // slot without a joystick.
  SDL_JoystickID id = -1;
  DeviceBuffer buffer;
  // Last values reported per axis, so that a change inside the dead zone
  // (which still reads 0) is not buffered again.
  std::array<uint32_t, kJoyAxes> axisValue{};
};

struct InputDevices {
  std::recursive_mutex lock;  // events may be queued from any thread, or from inside an SDL call made here
  bool open = false;
  bool joystickService = false;  // this layer started SDL's joystick service
  // One counter for all devices, so data from different buffers can be put in order. It keeps
  // counting when the devices are closed and reopened.
  uint32_t sequence = 0;
  DeviceBuffer keyboard, mouse;
  // Only the first joystickCount entries are in use.
  std::array<JoystickSlot, kMaxJoysticks> joysticks;
  int joystickCount = 0;
  // Indexed by SDL scancode and kept up to date even while the keyboard is not acquired;
  // IsVirtualKeyDown reads it.
  std::array<bool, SDL_NUM_SCANCODES> keyDown{};
  std::array<bool, 8> mouseDown{};  // SDL button numbers 1..5
};

InputDevices& Devices() {
  static InputDevices devices;
  return devices;
}

// The set-1 scan code of every SDL scancode that has one.
constexpr std::array<uint8_t, SDL_NUM_SCANCODES> BuildScanCodeTable() {
  // Entries not set below stay 0, which WatchInputEvent takes as a key that is not reported.
  std::array<uint8_t, SDL_NUM_SCANCODES> t{};
  // In alphabetical order, because SDL numbers its letters from A to Z while set-1 codes follow
  // the rows of the keyboard: A is 0x1E, B is 0x30.
  const uint8_t letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                               0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  for (int i = 0; i < 26; ++i) t[SDL_SCANCODE_A + i] = letters[i];
  // The digits run without gaps in both numberings: the 5 key has i = 4 and gets 0x06.
  for (int i = 0; i < 9; ++i) t[SDL_SCANCODE_1 + i] = static_cast<uint8_t>(0x02 + i);
  t[SDL_SCANCODE_0] = 0x0B;
  t[SDL_SCANCODE_RETURN] = 0x1C;
  t[SDL_SCANCODE_ESCAPE] = 0x01;
  t[SDL_SCANCODE_BACKSPACE] = 0x0E;
  t[SDL_SCANCODE_TAB] = 0x0F;
  t[SDL_SCANCODE_SPACE] = 0x39;
  t[SDL_SCANCODE_MINUS] = 0x0C;
  t[SDL_SCANCODE_EQUALS] = 0x0D;
  t[SDL_SCANCODE_LEFTBRACKET] = 0x1A;
  t[SDL_SCANCODE_RIGHTBRACKET] = 0x1B;
  t[SDL_SCANCODE_BACKSLASH] = 0x2B;
  // Two SDL scancodes may share one code, as here with the backslash; a reader of the buffer
  // cannot tell them apart.
  t[SDL_SCANCODE_NONUSHASH] = 0x2B;
  t[SDL_SCANCODE_SEMICOLON] = 0x27;
  t[SDL_SCANCODE_APOSTROPHE] = 0x28;
  t[SDL_SCANCODE_GRAVE] = 0x29;
  t[SDL_SCANCODE_COMMA] = 0x33;
  t[SDL_SCANCODE_PERIOD] = 0x34;
  t[SDL_SCANCODE_SLASH] = 0x35;
  t[SDL_SCANCODE_CAPSLOCK] = 0x3A;
  // The run covers F1 to F10, 0x3B to 0x44. F11 and F12 lie outside it and are set singly.
  for (int i = 0; i < 10; ++i) t[SDL_SCANCODE_F1 + i] = static_cast<uint8_t>(0x3B + i);
  t[SDL_SCANCODE_F11] = 0x57;
  t[SDL_SCANCODE_F12] = 0x58;
  t[SDL_SCANCODE_PRINTSCREEN] = 0xB7;
  t[SDL_SCANCODE_SCROLLLOCK] = 0x46;
  t[SDL_SCANCODE_PAUSE] = 0xC5;
  // The navigation keys have the code of their keypad twin with bit 0x80 added: Insert is 0xD2 and
  // keypad 0 is 0x52, Home is 0xC7 and keypad 7 is 0x47.
  t[SDL_SCANCODE_INSERT] = 0xD2;
  t[SDL_SCANCODE_HOME] = 0xC7;
  t[SDL_SCANCODE_PAGEUP] = 0xC9;
  t[SDL_SCANCODE_DELETE] = 0xD3;
  t[SDL_SCANCODE_END] = 0xCF;
  t[SDL_SCANCODE_PAGEDOWN] = 0xD1;
  t[SDL_SCANCODE_RIGHT] = 0xCD;
  t[SDL_SCANCODE_LEFT] = 0xCB;
  t[SDL_SCANCODE_DOWN] = 0xD0;
  t[SDL_SCANCODE_UP] = 0xC8;
  t[SDL_SCANCODE_NUMLOCKCLEAR] = 0x45;
  t[SDL_SCANCODE_KP_DIVIDE] = 0xB5;
  t[SDL_SCANCODE_KP_MULTIPLY] = 0x37;
  t[SDL_SCANCODE_KP_MINUS] = 0x4A;
  t[SDL_SCANCODE_KP_PLUS] = 0x4E;
  t[SDL_SCANCODE_KP_ENTER] = 0x9C;
  t[SDL_SCANCODE_KP_1] = 0x4F;
  t[SDL_SCANCODE_KP_2] = 0x50;
  t[SDL_SCANCODE_KP_3] = 0x51;
  t[SDL_SCANCODE_KP_4] = 0x4B;
  t[SDL_SCANCODE_KP_5] = 0x4C;
  t[SDL_SCANCODE_KP_6] = 0x4D;
  t[SDL_SCANCODE_KP_7] = 0x47;
  t[SDL_SCANCODE_KP_8] = 0x48;
  t[SDL_SCANCODE_KP_9] = 0x49;
  t[SDL_SCANCODE_KP_0] = 0x52;
  t[SDL_SCANCODE_KP_PERIOD] = 0x53;
  t[SDL_SCANCODE_NONUSBACKSLASH] = 0x56;
  t[SDL_SCANCODE_APPLICATION] = 0xDD;
  t[SDL_SCANCODE_POWER] = 0xDE;
  t[SDL_SCANCODE_KP_EQUALS] = 0x8D;
  t[SDL_SCANCODE_F13] = 0x64;
  t[SDL_SCANCODE_F14] = 0x65;
  t[SDL_SCANCODE_F15] = 0x66;
  t[SDL_SCANCODE_F16] = 0x67;
  t[SDL_SCANCODE_F17] = 0x68;
  t[SDL_SCANCODE_F18] = 0x69;
  t[SDL_SCANCODE_F19] = 0x6A;
  t[SDL_SCANCODE_F20] = 0x6B;
  t[SDL_SCANCODE_F21] = 0x6C;
  t[SDL_SCANCODE_F22] = 0x6D;
  t[SDL_SCANCODE_F23] = 0x6E;
  t[SDL_SCANCODE_F24] = 0x76;
  t[SDL_SCANCODE_MUTE] = 0xA0;
  t[SDL_SCANCODE_VOLUMEUP] = 0xB0;
  t[SDL_SCANCODE_VOLUMEDOWN] = 0xAE;
  t[SDL_SCANCODE_KP_COMMA] = 0xB3;
  t[SDL_SCANCODE_INTERNATIONAL1] = 0x73;  // ro / underscore
  t[SDL_SCANCODE_INTERNATIONAL2] = 0x70;  // katakana / hiragana
  t[SDL_SCANCODE_INTERNATIONAL3] = 0x7D;  // yen
  t[SDL_SCANCODE_INTERNATIONAL4] = 0x79;  // convert
  t[SDL_SCANCODE_INTERNATIONAL5] = 0x7B;  // no convert
  t[SDL_SCANCODE_LANG1] = 0xF2;
  t[SDL_SCANCODE_LANG2] = 0xF1;
  t[SDL_SCANCODE_SYSREQ] = 0xB7;
  t[SDL_SCANCODE_LCTRL] = 0x1D;
  t[SDL_SCANCODE_LSHIFT] = 0x2A;
  t[SDL_SCANCODE_LALT] = 0x38;
  t[SDL_SCANCODE_LGUI] = 0xDB;
  t[SDL_SCANCODE_RCTRL] = 0x9D;
  t[SDL_SCANCODE_RSHIFT] = 0x36;
  t[SDL_SCANCODE_RALT] = 0xB8;
  t[SDL_SCANCODE_RGUI] = 0xDC;
  t[SDL_SCANCODE_AUDIONEXT] = 0x99;
  t[SDL_SCANCODE_AUDIOPREV] = 0x90;
  t[SDL_SCANCODE_AUDIOSTOP] = 0xA4;
  t[SDL_SCANCODE_AUDIOPLAY] = 0xA2;
  t[SDL_SCANCODE_AUDIOMUTE] = 0xA0;
  t[SDL_SCANCODE_MEDIASELECT] = 0xED;
  t[SDL_SCANCODE_MAIL] = 0xEC;
  t[SDL_SCANCODE_CALCULATOR] = 0xA1;
  t[SDL_SCANCODE_COMPUTER] = 0xEB;
  t[SDL_SCANCODE_AC_SEARCH] = 0xE5;
  t[SDL_SCANCODE_AC_HOME] = 0xB2;
  t[SDL_SCANCODE_AC_BACK] = 0xEA;
  t[SDL_SCANCODE_AC_FORWARD] = 0xE9;
  t[SDL_SCANCODE_AC_STOP] = 0xE8;
  t[SDL_SCANCODE_AC_REFRESH] = 0xE7;
  t[SDL_SCANCODE_AC_BOOKMARKS] = 0xE6;
  t[SDL_SCANCODE_SLEEP] = 0xDF;
  return t;
}
// Built at compile time, so the table is ready before any event can arrive.
constexpr std::array<uint8_t, SDL_NUM_SCANCODES> kScanCodes = BuildScanCodeTable();

// One virtual key: up to two scancodes or a mouse button (SDL numbering).
struct VirtualKey {
  // 0 marks an unused entry. That works because SDL's scancode 0 stands for an unknown key and its
  // mouse buttons count from 1.
  uint16_t scan[2];
  uint8_t mouseButton;
};

// Indexed by Windows virtual-key code. Codes left out have no key and no button, so
// IsVirtualKeyDown reports them as up.
constexpr std::array<VirtualKey, 256> BuildVirtualKeyTable() {
  std::array<VirtualKey, 256> t{};
  // Sets both scancodes at once: a second call for the same code replaces the first pair instead
  // of adding to it.
  auto key = [&t](int vk, int a, int b = 0) {
    t[static_cast<size_t>(vk)].scan[0] = static_cast<uint16_t>(a);
    t[static_cast<size_t>(vk)].scan[1] = static_cast<uint16_t>(b);
  };
  t[0x01].mouseButton = SDL_BUTTON_LEFT;
  t[0x02].mouseButton = SDL_BUTTON_RIGHT;
  t[0x04].mouseButton = SDL_BUTTON_MIDDLE;
  t[0x05].mouseButton = SDL_BUTTON_X1;
  t[0x06].mouseButton = SDL_BUTTON_X2;
  key(0x03, SDL_SCANCODE_CANCEL);
  key(0x08, SDL_SCANCODE_BACKSPACE);
  key(0x09, SDL_SCANCODE_TAB);
  key(0x0C, SDL_SCANCODE_CLEAR);
  key(0x0D, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER);
  // The plain Shift, Control and Alt codes are down when either side is; the codes from 0xA0 on
  // tell left from right.
  key(0x10, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT);
  key(0x11, SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL);
  key(0x12, SDL_SCANCODE_LALT, SDL_SCANCODE_RALT);
  key(0x13, SDL_SCANCODE_PAUSE);
  key(0x14, SDL_SCANCODE_CAPSLOCK);
  key(0x15, SDL_SCANCODE_INTERNATIONAL2, SDL_SCANCODE_LANG1);  // kana / hangul
  key(0x19, SDL_SCANCODE_GRAVE, SDL_SCANCODE_LANG2);           // kanji (half/full width) / hanja
  key(0x1B, SDL_SCANCODE_ESCAPE);
  key(0x1C, SDL_SCANCODE_INTERNATIONAL4);
  key(0x1D, SDL_SCANCODE_INTERNATIONAL5);
  key(0x20, SDL_SCANCODE_SPACE);
  key(0x21, SDL_SCANCODE_PAGEUP);
  key(0x22, SDL_SCANCODE_PAGEDOWN);
  key(0x23, SDL_SCANCODE_END);
  key(0x24, SDL_SCANCODE_HOME);
  key(0x25, SDL_SCANCODE_LEFT);
  key(0x26, SDL_SCANCODE_UP);
  key(0x27, SDL_SCANCODE_RIGHT);
  key(0x28, SDL_SCANCODE_DOWN);
  key(0x29, SDL_SCANCODE_SELECT);
  key(0x2B, SDL_SCANCODE_EXECUTE);
  key(0x2C, SDL_SCANCODE_PRINTSCREEN, SDL_SCANCODE_SYSREQ);
  key(0x2D, SDL_SCANCODE_INSERT);
  key(0x2E, SDL_SCANCODE_DELETE);
  key(0x2F, SDL_SCANCODE_HELP);
  // Zero is set by itself because virtual keys place it before 1 while SDL places it after 9. For
  // i = 5 the loop below pairs 0x35 with the 5 key.
  key(0x30, SDL_SCANCODE_0);
  for (int i = 1; i <= 9; ++i) key(0x30 + i, SDL_SCANCODE_1 + i - 1);
  for (int i = 0; i < 26; ++i) key(0x41 + i, SDL_SCANCODE_A + i);
  key(0x5B, SDL_SCANCODE_LGUI);
  key(0x5C, SDL_SCANCODE_RGUI);
  key(0x5D, SDL_SCANCODE_APPLICATION);
  key(0x5F, SDL_SCANCODE_SLEEP);
  // The keypad has the same difference in order: 0 comes first here and after 9 in SDL.
  key(0x60, SDL_SCANCODE_KP_0);
  for (int i = 1; i <= 9; ++i) key(0x60 + i, SDL_SCANCODE_KP_1 + i - 1);
  key(0x6A, SDL_SCANCODE_KP_MULTIPLY);
  key(0x6B, SDL_SCANCODE_KP_PLUS);
  key(0x6C, SDL_SCANCODE_SEPARATOR, SDL_SCANCODE_KP_COMMA);
  key(0x6D, SDL_SCANCODE_KP_MINUS);
  key(0x6E, SDL_SCANCODE_KP_PERIOD);
  key(0x6F, SDL_SCANCODE_KP_DIVIDE);
  // Two loops, because SDL's scancodes for F12 and F13 are not neighbours although the virtual
  // keys are.
  for (int i = 0; i < 12; ++i) key(0x70 + i, SDL_SCANCODE_F1 + i);
  for (int i = 0; i < 12; ++i) key(0x7C + i, SDL_SCANCODE_F13 + i);
  key(0x90, SDL_SCANCODE_NUMLOCKCLEAR);
  key(0x91, SDL_SCANCODE_SCROLLLOCK);
  key(0x92, SDL_SCANCODE_KP_EQUALS);
  key(0xA0, SDL_SCANCODE_LSHIFT);
  key(0xA1, SDL_SCANCODE_RSHIFT);
  key(0xA2, SDL_SCANCODE_LCTRL);
  key(0xA3, SDL_SCANCODE_RCTRL);
  key(0xA4, SDL_SCANCODE_LALT);
  key(0xA5, SDL_SCANCODE_RALT);
  key(0xA6, SDL_SCANCODE_AC_BACK);
  key(0xA7, SDL_SCANCODE_AC_FORWARD);
  key(0xA8, SDL_SCANCODE_AC_REFRESH);
  key(0xA9, SDL_SCANCODE_AC_STOP);
  key(0xAA, SDL_SCANCODE_AC_SEARCH);
  key(0xAB, SDL_SCANCODE_AC_BOOKMARKS);
  key(0xAC, SDL_SCANCODE_AC_HOME);
  key(0xAD, SDL_SCANCODE_AUDIOMUTE, SDL_SCANCODE_MUTE);
  key(0xAE, SDL_SCANCODE_VOLUMEDOWN);
  key(0xAF, SDL_SCANCODE_VOLUMEUP);
  key(0xB0, SDL_SCANCODE_AUDIONEXT);
  key(0xB1, SDL_SCANCODE_AUDIOPREV);
  key(0xB2, SDL_SCANCODE_AUDIOSTOP);
  key(0xB3, SDL_SCANCODE_AUDIOPLAY);
  key(0xB4, SDL_SCANCODE_MAIL);
  key(0xB5, SDL_SCANCODE_MEDIASELECT);
  key(0xB6, SDL_SCANCODE_COMPUTER);
  key(0xB7, SDL_SCANCODE_CALCULATOR);
  // Punctuation by key position on the 101-key layout.
  key(0xBA, SDL_SCANCODE_SEMICOLON);
  key(0xBB, SDL_SCANCODE_EQUALS);
  key(0xBC, SDL_SCANCODE_COMMA);
  key(0xBD, SDL_SCANCODE_MINUS);
  key(0xBE, SDL_SCANCODE_PERIOD);
  key(0xBF, SDL_SCANCODE_SLASH);
  key(0xC0, SDL_SCANCODE_GRAVE);
  key(0xDB, SDL_SCANCODE_LEFTBRACKET);
  // The backslash key and the yen key of Japanese keyboards both answer to this code.
  key(0xDC, SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_INTERNATIONAL3);
  key(0xDD, SDL_SCANCODE_RIGHTBRACKET);
  key(0xDE, SDL_SCANCODE_APOSTROPHE);
  key(0xE2, SDL_SCANCODE_NONUSBACKSLASH, SDL_SCANCODE_INTERNATIONAL1);
  return t;
}
// Also a compile-time table; its 256 entries match the range check in IsVirtualKeyDown.
constexpr std::array<VirtualKey, 256> kVirtualKeys = BuildVirtualKeyTable();

// Stores one datum into a device buffer with the next sequence number.
void Buffer(InputDevices& d, DeviceBuffer& b, uint32_t offset, uint32_t data) {
  // The number is used up before push decides whether to keep the datum, so data refused by a full
  // or unacquired buffer leave a gap in the sequence.
  b.push(InputDatum{offset, data, NowMs(), ++d.sequence});
}

// nullptr for a joystick that was not opened here, whose events are then ignored. The caller must
// hold the lock while it uses the slot.
JoystickSlot* SlotOf(InputDevices& d, SDL_JoystickID id) {
  for (int i = 0; i < d.joystickCount; ++i)
    if (d.joysticks[static_cast<size_t>(i)].id == id) return &d.joysticks[static_cast<size_t>(i)];
  return nullptr;
}

// SDL counts left, middle, right as 1, 2, 3; the device's order is left, right, middle, so the
// numbers cannot just be shifted.
uint32_t MouseButtonIndex(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    default: return 4;  // no button of the device
  }
}

void OnJoyAxis(InputDevices& d, const SDL_JoyAxisEvent& e) {
  JoystickSlot* s = SlotOf(d, e.which);
  if (!s || e.axis >= kJoyAxes) return;
  uint32_t v;
  // Axes 0-2 are read as a stick with a dead zone, 3-5 as rotation and the rest as sliders.
  // Negative values travel as two's complement: -1000 becomes 0xFFFFFC18, and a reader casts it
  // back to a signed type.
  if (e.axis < 3) v = static_cast<uint32_t>(ScaleStickAxis(e.value));
  else if (e.axis < 6) v = static_cast<uint32_t>(ScaleRotationAxis(e.value));
  else v = SliderValue(e.value);
  if (s->axisValue[e.axis] == v) return;
  // Updated even when the buffer refuses the datum, so acquiring a joystick does not report
  // positions it already had.
  s->axisValue[e.axis] = v;
  // Each axis takes four bytes in the offset numbering, so axis 2 is reported at kJoyOffsetX + 8.
  Buffer(d, s->buffer, kJoyOffsetX + 4u * e.axis, v);
}

// Sorts each queued input event into its device's buffer.
int WatchInputEvent(void*, SDL_Event* e) {
  // Runs on whichever thread adds the event, possibly inside an SDL call made by this code, so it
  // takes the recursive lock before touching anything.
  InputDevices& d = Devices();
  std::lock_guard<std::recursive_mutex> guard(d.lock);
  switch (e->type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e->type == SDL_KEYDOWN;
      const int sc = e->key.keysym.scancode;
      // Guards both tables indexed by scancode below.
      if (sc < 0 || sc >= SDL_NUM_SCANCODES) break;
      // Set before repeats are dropped, so a key still held after ResetVirtualKeys reads as down
      // again at its next repeat.
      d.keyDown[static_cast<size_t>(sc)] = down;
      if (e->key.repeat) break;  // the keyboard reports changes only
      const uint8_t code = kScanCodes[static_cast<size_t>(sc)];
      // Bit 0x80 means pressed and 0 released; mouse and joystick buttons use the same values.
      if (code) Buffer(d, d.keyboard, code, down ? 0x80u : 0u);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = e->type == SDL_MOUSEBUTTONDOWN;
      // Keeps button numbers beyond the table out of it; buttons the device does not have can
      // still be recorded here but are not buffered.
      if (e->button.button < d.mouseDown.size()) d.mouseDown[e->button.button] = down;
      const uint32_t b = MouseButtonIndex(e->button.button);
      if (b < 4) Buffer(d, d.mouse, kMouseOffsetButton0 + b, down ? 0x80u : 0u);
      break;
    }
    case SDL_MOUSEMOTION:
      // A diagonal move makes two data, x then y, and an axis that did not move makes none. Moves
      // to the left or up are stored as two's complement.
      if (e->motion.xrel) Buffer(d, d.mouse, kMouseOffsetX, static_cast<uint32_t>(e->motion.xrel));
      if (e->motion.yrel) Buffer(d, d.mouse, kMouseOffsetY, static_cast<uint32_t>(e->motion.yrel));
      break;
    case SDL_MOUSEWHEEL: {
      int y = e->wheel.y;
      // Undoes the system's reversed scrolling, so the sign means the same turn of the wheel on
      // every setup.
      if (e->wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      // The unsigned product wraps to the right two's complement value: y = -1 gives 0xFFFFFF88,
      // which is -120.
      if (y) Buffer(d, d.mouse, kMouseOffsetWheel, static_cast<uint32_t>(y) * 120u);  // 120 per notch
      break;
    }
    case SDL_JOYAXISMOTION:
      OnJoyAxis(d, e->jaxis);
      break;
    case SDL_JOYHATMOTION:
      if (JoystickSlot* s = SlotOf(d, e->jhat.which); s && e->jhat.hat < kJoyHats)
        Buffer(d, s->buffer, kJoyOffsetPov0 + 4u * e->jhat.hat, PovFromHat(e->jhat.value));
      break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
      if (JoystickSlot* s = SlotOf(d, e->jbutton.which); s && e->jbutton.button < kJoyButtons)
        Buffer(d, s->buffer, kJoyOffsetButton0 + e->jbutton.button, e->jbutton.state == SDL_PRESSED ? 0x80u : 0u);
      break;
    default:
      break;
  }
  // SDL ignores the result of an event watch, so this neither keeps nor drops the event.
  return 1;
}

// slot matters for joysticks only. The pointer leads into shared state, so it may be used only
// while the lock is held.
DeviceBuffer* BufferOf(InputDevices& d, InputDevice device, int slot) {
  switch (device) {
    case InputDevice::Keyboard: return &d.keyboard;
    case InputDevice::Mouse: return &d.mouse;
    case InputDevice::Joystick:
      if (slot >= 0 && slot < d.joystickCount) return &d.joysticks[static_cast<size_t>(slot)].buffer;
      return nullptr;
  }
  return nullptr;
}

// Empties the joystick table, then closes the devices outside the lock.
void CloseJoysticks(InputDevices& d) {
  std::array<SDL_Joystick*, kMaxJoysticks> toClose{};
  {
    // Closing under this lock could deadlock with a thread that is inside SDL's joystick code and
    // waits for the lock in the event watch. Emptying the table first means events that still
    // arrive find no slot.
    std::lock_guard<std::recursive_mutex> guard(d.lock);
    for (int i = 0; i < d.joystickCount; ++i) {
      toClose[static_cast<size_t>(i)] = d.joysticks[static_cast<size_t>(i)].joy;
      d.joysticks[static_cast<size_t>(i)] = JoystickSlot{};
    }
    d.joystickCount = 0;
  }
  for (SDL_Joystick* j : toClose)
    if (j) SDL_JoystickClose(j);
}

}  // namespace

int32_t ScaleStickAxis(int16_t raw) {
  // Twice the distance beyond the dead zone's edge at 16383.5, against twice
  // the remaining travel of 16383.5.
  const int32_t m = raw < 0 ? (raw == INT16_MIN ? 32767 : -raw) : raw;
  // Magnitudes up to 16383 give t <= 0 and read as rest. 24576 gives t = 16385 and the result 500;
  // 32767 gives 1000.
  const int32_t t = 2 * m - 32767;
  if (t <= 0) return 0;
  const int32_t v = t * 1000 / 32767;
  // The division was done on the magnitude, so left and right round alike.
  return raw < 0 ? -v : v;
}

int32_t ScaleRotationAxis(int16_t raw) {
  // -32768..32767 onto -1000..1000, the centre at 0.
  const int32_t m = raw < 0 ? (raw == INT16_MIN ? 32767 : -raw) : raw;
  // Adding 16383, half the divisor, rounds to the nearest step: a raw 16 gives 0, a raw 17 gives
  // 1.
  const int32_t v = (m * 1000 + 16383) / 32767;
  return raw < 0 ? -v : v;
}

// Shifts the range to start at 0: -32768 gives 0, 0 gives 32768 and 32767 gives 65535. Widening
// first keeps the sum within range.
uint32_t SliderValue(int16_t raw) { return static_cast<uint32_t>(static_cast<int32_t>(raw) + 32768); }

// Hundredths of a degree clockwise from up, in steps of 45 degrees. The released hat and
// combinations that are no direction both count as centred.
uint32_t PovFromHat(uint8_t hat) {
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return kPovCentred;
  }
}

// 0 both for a scancode out of range and for a key without a code.
uint8_t ScanCodeOf(int sdlScancode) {
  if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES) return 0;
  return kScanCodes[static_cast<size_t>(sdlScancode)];
}

bool OpenInputDevices() {
  InputDevices& d = Devices();
  // A second open changes nothing: buffers and acquired devices stay as they are.
  if (d.open) return true;
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return false;
  // The player decides itself when devices listen (foreground only); SDL's
  // own focus rule would hide joysticks from a window without focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  SDL_AddEventWatch(WatchInputEvent, nullptr);
  // Taken only after the watch is registered, because SDL holds a lock of its own while it runs
  // watches, and taking the two in opposite orders could deadlock.
  std::lock_guard<std::recursive_mutex> guard(d.lock);
  d.open = true;
  // Fresh buffers are not acquired, so nothing is stored until AcquireDevice. This also wipes
  // whatever the watch recorded since it was registered.
  d.keyboard = DeviceBuffer{};
  d.mouse = DeviceBuffer{};
  d.keyDown.fill(false);
  d.mouseDown.fill(false);
  return true;
}

int OpenJoysticks(int max) {
  InputDevices& d = Devices();
  if (!d.open) return 0;
  if (max > kMaxJoysticks) max = kMaxJoysticks;
  // The old joysticks go whatever happens next, along with their buffers and acquired state:
  // callers must acquire each slot again after every call.
  CloseJoysticks(d);
  if (!d.joystickService) {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return 0;
    d.joystickService = true;
  }
  // With joystick events enabled, changes reach the buffers through the same event watch as keys
  // and mouse.
  SDL_JoystickEventState(SDL_ENABLE);
  // Opened without holding the lock: opening may queue events, whose watch
  // takes it.
  std::array<SDL_Joystick*, kMaxJoysticks> opened{};
  int n = 0;
  const int attached = SDL_NumJoysticks();
  // A device that will not open is skipped and the next takes its place, so slot numbers can
  // differ from SDL's indexes: if device 0 fails, device 1 becomes slot 0.
  for (int i = 0; i < attached && n < max; ++i)
    if (SDL_Joystick* joy = SDL_JoystickOpen(i)) opened[static_cast<size_t>(n++)] = joy;
  std::lock_guard<std::recursive_mutex> guard(d.lock);
  for (int i = 0; i < n; ++i) {
    JoystickSlot& s = d.joysticks[static_cast<size_t>(i)];
    s = JoystickSlot{};
    s.joy = opened[static_cast<size_t>(i)];
    // Looked up from the opened joystick, because events name it by this ID and SlotOf searches
    // for it.
    s.id = SDL_JoystickInstanceID(s.joy);
    // Axes start at rest: the first reading off-centre is a change.
    for (int a = 0; a < kJoyAxes; ++a) s.axisValue[static_cast<size_t>(a)] = a >= 6 ? 32768u : 0u;
  }
  // From here on events reach the new slots, since SlotOf looks only at this many. Sliders were
  // set to rest at 32768, which is SliderValue(0).
  d.joystickCount = n;
  return n;
}

int JoystickCount() {
  InputDevices& d = Devices();
  std::lock_guard<std::recursive_mutex> guard(d.lock);
  return d.joystickCount;
}

void PollJoysticks() {
  // The update queues events, and the watch runs within this call; no lock is held here. The check
  // allows calls before any joystick was opened.
  if (SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_JoystickUpdate();
}

void CloseInputDevices() {
  InputDevices& d = Devices();
  if (!d.open) return;
  // The watch goes first so that no event is sorted in during the shutdown. Joysticks must be
  // closed before the subsystem that owns them quits.
  SDL_DelEventWatch(WatchInputEvent, nullptr);
  CloseJoysticks(d);
  // SDL counts starts and stops of a subsystem, so only a start made here is undone and other
  // users keep theirs.
  if (d.joystickService) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
  std::lock_guard<std::recursive_mutex> guard(d.lock);
  d.joystickService = false;
  d.keyboard = DeviceBuffer{};
  d.mouse = DeviceBuffer{};
  d.keyDown.fill(false);
  d.mouseDown.fill(false);
  d.open = false;
}

// False when the devices are closed or the slot has no joystick. Acquiring a device twice keeps
// the data already waiting.
bool AcquireDevice(InputDevice device, int slot) {
  InputDevices& d = Devices();
  std::lock_guard<std::recursive_mutex> guard(d.lock);
  DeviceBuffer* b = d.open ? BufferOf(d, device, slot) : nullptr;
  if (!b) return false;
  b->acquired = true;
  return true;
}

void UnacquireDevice(InputDevice device, int slot) {
  InputDevices& d = Devices();
  std::lock_guard<std::recursive_mutex> guard(d.lock);
  if (DeviceBuffer* b = BufferOf(d, device, slot)) {
    b->acquired = false;
    // Emptied so that the next acquire starts without old data.
    b->clear();
  }
}

// -1 means the device is closed or not acquired, and 0 only that nothing is waiting. out must have
// room for max entries; a negative max reads nothing.
int ReadDeviceData(InputDevice device, int slot, InputDatum* out, int max) {
  InputDevices& d = Devices();
  std::lock_guard<std::recursive_mutex> guard(d.lock);
  DeviceBuffer* b = d.open ? BufferOf(d, device, slot) : nullptr;
  if (!b || !b->acquired) return -1;
  return b->pop(out, max < 0 ? 0 : max);
}

bool IsVirtualKeyDown(int64_t virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return false;
  InputDevices& d = Devices();
  std::lock_guard<std::recursive_mutex> guard(d.lock);
  const VirtualKey& k = kVirtualKeys[static_cast<size_t>(virtualKey)];
  // An entry is either a button or keys, so a button's state is the whole answer.
  if (k.mouseButton) return d.mouseDown[k.mouseButton];
  // Either of the two keys is enough; the unused second entry is 0 and skipped.
  for (uint16_t sc : k.scan)
    if (sc && d.keyDown[sc]) return true;
  return false;
}

// Makes every key and button read as up until its next event. Data waiting in the device buffers
// are not touched.
void ResetVirtualKeys() {
  InputDevices& d = Devices();
  std::lock_guard<std::recursive_mutex> guard(d.lock);
  d.keyDown.fill(false);
  d.mouseDown.fill(false);
}

void ConfineCursorToWindow() {
  if (SDL_Window* w = GameSdlWindow()) {
    // Clears any rectangle set earlier, which would otherwise still confine the cursor to less
    // than the window.
    SDL_SetWindowMouseRect(w, nullptr);
    SDL_SetWindowMouseGrab(w, SDL_TRUE);
  }
}

void ConfineCursorToScreenRect(int left, int top, int right, int bottom) {
  SDL_Window* w = GameSdlWindow();
  if (!w) return;
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(w, &wx, &wy);
  // SDL wants the rectangle relative to the window. With the window at (100, 50), the screen
  // rectangle 150, 80, 350, 280 becomes x 50, y 30, 200 wide and 200 high. Reversed edges give
  // size 0, never a negative one.
  const SDL_Rect r{left - wx, top - wy, right > left ? right - left : 0, bottom > top ? bottom - top : 0};
  SDL_SetWindowMouseRect(w, &r);
  SDL_SetWindowMouseGrab(w, SDL_TRUE);
}

// Both limits have to go: the rectangle and the grab each confine the cursor.
void ReleaseCursor() {
  if (SDL_Window* w = GameSdlWindow()) {
    SDL_SetWindowMouseRect(w, nullptr);
    SDL_SetWindowMouseGrab(w, SDL_FALSE);
  }
}

// Screen coordinates, with right and bottom one past the last pixel. Without a window the
// arguments are left unchanged.
bool GameWindowClientRect(int& left, int& top, int& right, int& bottom) {
  SDL_Window* w = GameSdlWindow();
  if (!w) return false;
  int x = 0, y = 0, cw = 0, ch = 0;
  SDL_GetWindowPosition(w, &x, &y);
  SDL_GetWindowSize(w, &cw, &ch);
  left = x;
  top = y;
  right = x + cw;
  bottom = y + ch;
  return true;
}

void WarpCursorToGamePixel(int x, int y, int gameWidth, int gameHeight) {
  SDL_Window* w = GameSdlWindow();
  if (!w || gameWidth <= 0 || gameHeight <= 0) return;
  int cw = 0, ch = 0;
  SDL_GetWindowSize(w, &cw, &ch);
  const double sx = static_cast<double>(cw) / gameWidth, sy = static_cast<double>(ch) / gameHeight;
  // The smaller scale keeps the whole picture visible, centred between bars. A 640 x 480 game in a
  // 1920 x 1080 window has s = 2.25, ox = 240 and oy = 0, so game pixel (320, 240) lands at (960,
  // 540).
  const double s = sx < sy ? sx : sy;
  const double ox = (cw - gameWidth * s) / 2, oy = (ch - gameHeight * s) / 2;
  const double px = ox + x * s, py = oy + y * s;
  // Clamp into the window before converting: game data may ask for any position.
  auto clampTo = [](double v, int hi) { return v < 0 ? 0 : (v > hi ? hi : static_cast<int>(v)); };
  // The last pixel inside is cw - 1; a window without size gives 0. Clamping as double comes first
  // because converting a value too large for int is undefined.
  SDL_WarpMouseInWindow(w, clampTo(px, cw > 0 ? cw - 1 : 0), clampTo(py, ch > 0 ? ch - 1 : 0));
}

}  // namespace hv::platform
