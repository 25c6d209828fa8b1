// The game window.  Only the platform's own sources see the SDL window
// behind it.
#pragma once

#include <cstdint>
#include <string>

namespace hv::platform {

// A window of the platform's as an opaque handle: the game window's
// (GameWindowHandle()) or a test's own.  The display opens on one and
// libraries that take a window are given one; nullptr stands for none.
using WindowHandle = void*;

struct WindowSpec {
  std::string titleUtf8;
  int clientWidth = 640, clientHeight = 480;
  bool fullScreenDesktop = false;  // a desktop-sized full-screen window
  bool borderless = false;         // a borderless window at (0, 0)
};

// Creates the one game window; false when no display can show it.
bool CreateGameWindow(const WindowSpec& spec);
void DestroyGameWindow();
bool HasGameWindow();
void SetGameWindowTitle(const std::string& utf8);
// The game window as an opaque handle, for the platform's present, input
// and message-box code and for libraries that take one (the tune library);
// nullptr when none.
WindowHandle GameWindowHandle();

// State of the game window (false when there is none).
bool GameWindowMinimised();
bool GameWindowHasFocus();
// Screen position of the client area's top-left corner (0, 0 without a window).
void GetClientOrigin(int& x, int& y);

// The mouse cursor over the game window.
bool CursorInsideClient();
void SetCursorVisible(bool visible);
// Moves the cursor to client-area pixel (x, y).
void WarpCursorInClient(int x, int y);

// What an observer sees of each raw event: its type number and time stamp as
// the platform's event queue gives them.
struct RawEvent {
  uint32_t type = 0;
  uint32_t timestamp = 0;  // milliseconds
};
// Platform code that needs the raw events (keyboard, mouse and joystick
// buffers) registers an observer; PollWindowEvent hands every event it takes
// from the queue to each observer, in queue order, before translating it.
using RawEventObserver = void (*)(const RawEvent& event);
void AddRawEventObserver(RawEventObserver observer);
void RemoveRawEventObserver(RawEventObserver observer);

}  // namespace hv::platform
