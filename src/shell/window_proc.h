// The game window's message handling after the shell's own (closing,
// minimising, focus and exposure, in player.cpp): the window's position,
// the keys the player itself owns (Esc and Alt+F4 quit, Alt+Enter switches
// between full screen and a window), the mouse in game pixels, and the
// music and media notifications.
#pragma once

#include <cstdint>

#include "platform/window_events.h"

namespace hv {

// Process-wide values kept here and read by the frame loop and the input.
struct WindowValues {
  int32_t originX = 0, originY = 0;  // screen position of the client area
  // Where the game picture lies on the screen: origin .. origin + present size.
  int32_t presentLeft = 0, presentTop = 0, presentRight = 0, presentBottom = 0;
  bool leftHeld = false, rightHeld = false;
  // Cleared after every frame step.
  bool leftClick = false, rightClick = false;
  bool leftDoubleClick = false, rightDoubleClick = false;
  // Client size of the window (the desktop in full screen).
  int32_t clientWidth = 0, clientHeight = 0;
};
extern WindowValues g_window;

// Test seams of the media notifications: the window tests replace the music
// devices to answer status queries and watch which notification runs.  The
// defaults are the sound layer's real calls; an entry left null is skipped.
struct WindowTestSeams {
  // Music devices: whether each is open, and a status query whose answer
  // goes into at most size bytes.
  bool (*midiOpen)();
  bool (*cdOpen)();
  bool (*mciStatus)(const char* command, char* answer, int size);
  void (*onMidiNotify)();
  void (*onCdNotify)();
  void (*pollAudioEvents)();
};
extern WindowTestSeams g_windowSeams;

// Handles one window message.
void WindowProc(const platform::WindowEvent& ev);

// The player's own keys: Return with Alt, Esc, F4 with Alt (scancodes);
// ignored while a scene loads.
void HandleKeyDown(int32_t scancode, bool alt);

// The size the game picture is presented at (the game size when unset).
int32_t PresentWidth();
int32_t PresentHeight();

// Client-area pixel (x, y) as a game pixel.
void ClientToGame(int32_t x, int32_t y, int32_t& gx, int32_t& gy);

// The screen rectangle the cursor is clipped to in a window: the client
// area as large as the picture is presented.
void CursorClipRect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom);

// Clears the click and double-click flags (after every frame step).
void ClearMouseClicks();

// Hides or shows the cursor over the window, remembering which (the frame
// loop's flag, which it keeps in a window).
void SetCursorHidden(bool hidden);

}  // namespace hv
