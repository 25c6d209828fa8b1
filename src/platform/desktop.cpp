/*
 * Reports the first display's size and colour depth through SDL, starting SDL's video subsystem if
 * needed, unless a test mode is set, which wins; when SDL fails, DesktopMode's defaults are
 * returned.
 */
#include "platform/desktop.h"

#include <SDL.h>

#include <optional>

namespace hv::platform {
namespace {
std::optional<DesktopMode> g_testMode;
}

int DepthOfPixelFormat(int bytesPerPixel, int bitsPerPixel) {
  // Storage size decides before the count of used bits: 15 bits kept in 2 bytes report 16.
  switch (bytesPerPixel) {
    case 4: return 32;
    case 3: return 24;
    case 2: return 16;
    default: return bitsPerPixel > 0 ? bitsPerPixel : 32;
  }
}

void SetDesktopModeForTests(const DesktopMode* mode) {
  if (mode) g_testMode = *mode;
  else g_testMode.reset();
}

DesktopMode GetDesktopMode() {
  if (g_testMode) return *g_testMode;
  DesktopMode out;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return out;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return out;
  if (mode.w > 0 && mode.h > 0) {
    out.width = mode.w;
    out.height = mode.h;
  }
  out.bitsPerPixel = DepthOfPixelFormat(static_cast<int>(SDL_BYTESPERPIXEL(mode.format)),
                                         static_cast<int>(SDL_BITSPERPIXEL(mode.format)));
  return out;
}

}  // namespace hv::platform
