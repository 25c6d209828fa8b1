// The game picture on the window: one SDL renderer and one streaming texture
// of the back buffer's size and pixel format, copied to a rectangle of the
// window with nearest-neighbour scaling.  Only this file's code sees SDL's
// renderer.
#pragma once

#include "platform/surface.h"
#include "platform/window.h"

namespace hv::platform {

// Opens the display on window for frames of width x height in format;
// false (nothing open) when SDL cannot give a renderer or texture.
bool OpenDisplay(WindowHandle window, int width, int height, PixelFormat format, bool vsync);
// The same on the game window; false when there is none.
bool OpenGameWindowDisplay(int width, int height, PixelFormat format, bool vsync);
void CloseDisplay();
bool DisplayIsOpen();

// The renderer's output size in pixels (0 x 0 when closed).
void DisplayOutputSize(int& width, int& height);

// Uploads frame (which must have the display's size and format) and shows
// it in dst, black around it, waiting for the vertical blank when vsync is
// on.  False when nothing could be shown.
bool PresentToDisplay(const Surface& frame, const Rect& dst, bool vsync);

// Copies frame into the streaming texture only (what a present uploads).
bool UploadToDisplay(const Surface& frame);

// Reads the renderer's current picture back as XRGB8888 pixels (tests).
bool ReadDisplayPixels(Surface& out);

}  // namespace hv::platform
