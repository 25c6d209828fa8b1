// Until the game window's code is part of the build, a program without a
// window is what these tests see; the real definition replaces this one.
#include "platform/window.h"

namespace hv::platform {
__attribute__((weak)) SDL_Window* GameWindow() { return nullptr; }
}  // namespace hv::platform
