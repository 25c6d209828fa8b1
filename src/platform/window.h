// The game window.  Only platform code sees the SDL window behind it.
#pragma once

#include <string>

struct SDL_Window;

namespace hv::platform {

struct WindowSpec {
  std::string titleUtf8;
  int clientWidth = 640, clientHeight = 480;
  bool fullScreenDesktop = false;  // a desktop-sized full-screen window
  bool borderless = false;
};

// Creates the one game window; false when no display can show it.
bool CreateGameWindow(const WindowSpec& spec);
void DestroyGameWindow();
bool HasGameWindow();
void SetGameWindowTitle(const std::string& utf8);
// The SDL window for the platform's present and input code; nullptr when none.
SDL_Window* GameWindow();

}  // namespace hv::platform
