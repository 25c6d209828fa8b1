// Window messages the shell handles between frames, translated from the
// platform's events: closing, minimising, focus, exposure, keys, mouse and
// the notifications that sound and media code posts to the game window.
#pragma once

#include <cstdint>

namespace hv::platform {

enum class WindowEventKind : uint8_t {
  None,
  Quit,         // the message loop ends (posted by PostQuit after the window is gone)
  Close,        // the user or the system asks the window to close
  Minimised,    // the window was minimised or hidden
  Restored,     // the window is shown again (restored, maximised or shown)
  FocusGained,  // the application became active
  FocusLost,    // the application became inactive
  Expose,       // the window's contents must be drawn again
  Moved,        // x, y: the client area's new origin in screen coordinates
  Resized,      // x, y: the client area's new size
  KeyDown,
  KeyUp,
  MouseMove,        // x, y: client-area pixels
  MouseButtonDown,  // clicks 2 on the second press of a double click
  MouseButtonUp,
  MouseWheel,    // wheel: steps, positive away from the user
  MediaNotify,   // code, data1, data2 as posted by PostMediaNotify
};

enum class MouseButton : uint8_t { None, Left, Middle, Right, X1, X2 };

// Scancodes (USB HID usage numbers, as the platform reports them) of the keys
// the shell itself acts on.
inline constexpr int32_t kScancodeReturn = 40;
inline constexpr int32_t kScancodeEscape = 41;
inline constexpr int32_t kScancodeF4 = 61;
inline constexpr int32_t kScancodeKeypadEnter = 88;

// Codes of MediaNotify events.
inline constexpr int32_t kMediaNotifyMci = 1;          // a music device finished (data1: 1 = successful)
inline constexpr int32_t kMediaNotifyGroupEvents = 2;  // a media group has events waiting

struct WindowEvent {
  WindowEventKind kind = WindowEventKind::None;
  uint32_t timestamp = 0;  // milliseconds of the platform clock

  // KeyDown, KeyUp
  int32_t scancode = 0;  // USB HID usage number
  int32_t keycode = 0;   // the key's symbol in the current layout (SDL keycode)
  bool repeat = false;   // an auto-repeated KeyDown
  bool alt = false, shift = false, ctrl = false;  // modifiers held with the key or button

  // Mouse events; Moved and Resized
  int32_t x = 0, y = 0;
  MouseButton button = MouseButton::None;
  uint8_t clicks = 0;
  int32_t wheel = 0;

  // MediaNotify
  int32_t code = 0, data1 = 0, data2 = 0;
};

// Takes the next waiting window message; false when none is waiting.
bool PollWindowEvent(WindowEvent& ev);
// Blocks until a message is waiting (or a short time has passed).
void WaitWindowEvent();
// Posts a MediaNotify message; safe from any thread.  False when the event
// queue is not running.
bool PostMediaNotify(int32_t code, int32_t data1, int32_t data2);
// Posts a Close message to the game window, as a shutdown started by the
// game does.
void PostWindowClose();
// Makes the next PollWindowEvent return Quit.
void PostQuit();

}  // namespace hv::platform
