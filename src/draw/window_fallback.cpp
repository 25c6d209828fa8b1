// The screen set-up asks the platform for the game window.  Until the
// window code is part of every build, this weak stand-in answers "no
// window" (a headless screen); the real definition replaces it.
#include "platform/window.h"

namespace hv::platform {
__attribute__((weak)) SDL_Window* GameWindow() { return nullptr; }
}  // namespace hv::platform
