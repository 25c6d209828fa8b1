// The screen: back buffer, internal slots 0-3, pixel format, presentation.
#pragma once

#include <cstdint>

#include "platform/surface.h"

namespace hv {

struct ScreenState {
  platform::Surface* backBuffer = nullptr;  // owned by the screen code
  int32_t surfaceWidth = 0, surfaceHeight = 0;
  int32_t presentWidth = 0, presentHeight = 0;
  int32_t displayDepth = 16;
  int32_t altDepth[2] = {0, 0};
  platform::Rect presentRect, sourceRect;
  int32_t stretchFlag = 1;
};

extern ScreenState g_screen;

namespace elDraw {
// Sets up the screen after the game window exists (or headless when there is
// none); 1 on success, 0 after an error message.
int Screen();
// Presents the finished back buffer by the vertical-sync mode.
void PresentFrame();
// Releases the screen at shutdown.
void ReleaseScreen();
}  // namespace elDraw

}  // namespace hv
