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

// Bits per pixel of a display format as the desktop reports them: a 4-byte
// format counts as 32 bits, a 3-byte one as 24, a 2-byte one (555 included)
// as 16; other formats by their bits (32 when those are unknown).
int DepthOfPixelFormat(int bytesPerPixel, int bitsPerPixel);

// Tests: a fixed desktop mode (nullptr: ask SDL again).
void SetDesktopModeForTests(const DesktopMode* mode);

}  // namespace hv::platform
