// Lines, ellipse outlines, single pixels and filled rectangles on the
// drawing target, in plain colour or added with saturation.  Colours are
// game colours 0x00BBGGRR.  The per-pixel primitives write through the lock
// taken by LockBackBuffer32/16, so a caller locks once, draws any number of
// them and unlocks; each exists for 32-bit and 16-bit pixels.
#pragma once

#include <cstdint>

namespace hv {

// The draw colour of the drawing commands; black from game start.
extern uint32_t g_drawColor;

namespace elDraw {

// Locks the drawing target for 32-bit / 16-bit pixels; 0 when there is no
// target or its pixels are of the other width.
int LockBackBuffer32();
int LockBackBuffer16();
// Ends the lock; the per-pixel primitives draw nothing until the next one.
void UnlockBackBuffer();

// Filled rectangle in the draw colour, corners in any order, both inclusive;
// one fill, no lock needed.  Always 1.
int FillRectColor(int32_t x1, int32_t x2, int32_t y1, int32_t y2);

// Ellipse outline in the draw colour inside the box; 0 when a half axis is
// below 1 (or nothing is locked), else 1.
int DrawEllipse32(int32_t x1, int32_t x2, int32_t y1, int32_t y2);
int DrawEllipse16(int32_t x1, int32_t x2, int32_t y1, int32_t y2);
// The steps the last ellipse took: it walks only what can meet the clip, so
// this stays near the clip's size whatever the ellipse's.
int64_t LastEllipseWalkSteps();

// Line in the given colour; 1 (0 when nothing is locked).
int DrawLine32(uint32_t color, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int DrawLine16(uint32_t color, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// One pixel; 1 when it was inside ClipRect and written.
int PutPixel32(uint32_t color, int32_t x, int32_t y);
int PutPixel16(uint32_t color, int32_t x, int32_t y);

// Line whose pixels get the colour added with saturation.
int DrawAddLine32(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);
int DrawAddLine16(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);

// Writes at (x, y) the colour added to the pixel left of it; 1 when
// ClipRect left < x < right and top <= y < bottom.
int AddPixel32(int32_t x, int32_t y, uint32_t color);
int AddPixel16(int32_t x, int32_t y, uint32_t color);

// The pixel that adding the colour to the pixel at (x, y) gives (each
// channel saturating at its maximum); writes nothing.  0 off the surface.
uint32_t AddColorSaturate32(uint32_t color, int32_t x, int32_t y);
uint32_t AddColorSaturate16(uint32_t color, int32_t x, int32_t y);

}  // namespace elDraw
}  // namespace hv
