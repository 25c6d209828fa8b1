// The desktop's display mode: size and bits per pixel.
#pragma once

#include <cstdint>

namespace hv::platform {

struct DesktopMode {
  int width = 640;
  int height = 480;
  int bitsPerPixel = 32;
};

// SDL's desktop mode of the first display (SDL video is started when it is
// not yet); 640 x 480 at 32 bits when no display answers.
DesktopMode GetDesktopMode();

// Bits per pixel of an SDL pixel format as the desktop reports them: a
// 4-byte format counts as 32 bits, a 2-byte one (555 included) as 16.
int DepthOfPixelFormat(uint32_t sdlPixelFormat);

// Tests: a fixed desktop mode (nullptr: ask SDL again).
void SetDesktopModeForTests(const DesktopMode* mode);

}  // namespace hv::platform
