// The game window.  Only platform code sees the SDL window behind it.
#pragma once

#include <string>

struct SDL_Window;
union SDL_Event;

namespace hv::platform {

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
// The SDL window for the platform's present and input code; nullptr when none.
SDL_Window* GameWindow();

// The game window as an opaque handle for libraries that take one (the tune
// library); nullptr when none.
void* GameWindowHandle();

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

// Platform code that needs the raw SDL events (keyboard, mouse and joystick
// buffers) registers an observer; PollWindowEvent hands every event it takes
// from the queue to each observer, in queue order, before translating it.
using RawEventObserver = void (*)(const SDL_Event& event);
void AddRawEventObserver(RawEventObserver observer);
void RemoveRawEventObserver(RawEventObserver observer);

}  // namespace hv::platform
