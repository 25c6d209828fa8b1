// Image effects: renderers that cut an image into lines, columns, strips or
// tiles and place the pieces to animate it (raster waves, the rolling drum,
// jittered, skipped and repeated lines, wipes), and the full-screen tiled
// backgrounds that scroll, wave, shake or blend.  Almost everything is one
// blit per piece from the image's surface form, so the effects serve both
// pixel widths; only the translucent and additive backgrounds have 32- and
// 16-bit twins.
//
// Effects that move keep their state in the object's effect cells: cell 0
// the alternating sign of the wave modes, cell 1 the phase of the waves
// (degrees) and of the drum (lines), cells 2 and 3 the tile scroll offsets.
// They advance by speed x frame time.  Random offsets come from the one
// random generator, so a stored seed replays them.
//
// Every loop runs only over the source lines that lie on the source surface
// and the screen lines that can be seen, so no rectangle or size from a
// record makes a loop longer than the picture.
#pragma once

#include <cstdint>

#include "engine/object_record.h"
#include "platform/surface.h"

namespace hv {
namespace elDraw {

// The effect routines.  slot is the image's surface form; src the source
// rectangle (right and bottom exclusive).

// Raster wave of an image: modes below 2 shift each source row by
// amplitude x cos, modes 2 and above each column by amplitude x sin, of
// whole degrees counted per line (per `divisor` lines when not 0) plus the
// phase.  Mode 0 and 2 move every line the same way, the others alternate.
void WaveImageRaster(int32_t x, int32_t y, int32_t amplitude, int32_t divisor, float speed, int32_t slot,
                     const platform::Rect& src, ObjectRecord& obj, int32_t mode);
// The same over the work surface's screen area, each screen line (or
// column) drawn with wrap onto the drawing target.
void WaveScreenRaster(int32_t mode, int32_t amplitude, int32_t divisor, float speed, ObjectRecord& obj);
// Each screen line (d > 0) or column (d < 0) of the work surface drawn with
// wrap, shifted at random by -|d| .. |d| - 1; d = 0 copies it unshaken.
void ShakeScreenLines(int32_t d);
// The image rolled over a turning drum (opaque pieces).
void DrawSineStrips(int32_t x, int32_t y, int32_t mode, float speed, int32_t slot, const platform::Rect& src,
                    ObjectRecord& obj);
// Rows shifted at random (d > 0), columns pushed down at random (d < 0), or
// the whole picture (d = 0).
void DrawLineJitter(int32_t x, int32_t y, int32_t slot, const platform::Rect& src, int32_t d);
// Every n-th row below the first (n > 0), or rows at random steps of 1..|n|.
void DrawStripeSkip(int32_t x, int32_t y, int32_t slot, const platform::Rect& src, int32_t n);
// Each block of n rows shows its first row n times (n >= 1).
void DrawScanlineRepeat(int32_t x, int32_t y, int32_t slot, const platform::Rect& src, int32_t n);

// The source rectangle tiled over the whole screen, shifted by the object's
// position and scroll offsets, which then advance by the speeds.  Tiles
// narrower or lower than 32 pixels are first assembled into a block of at
// least 32 x 32 on the work surface.  The keyed form draws onto the drawing
// target; the opaque form is run with the work surface as the target.
void DrawTiledScrollKeyed(float vx, float vy, float px, float py, int32_t slot, const platform::Rect& src,
                          ObjectRecord& obj);
void DrawTiledScrollOpaque(float vx, float vy, float px, float py, int32_t slot, const platform::Rect& src,
                           ObjectRecord& obj);

// The state steps the effects share with their 3D forms.
// The wave phase (cell 1, degrees) advanced by speed x frame time and
// brought back by one turn when it reaches 360; a phase driven below 0 keeps
// falling.  A phase more than a turn too far is reduced in one step.
void AdvanceWavePhase(ObjectRecord& obj, float speed);
// The drum phase (cell 1, lines) of a drum of n lines: modes 0 and 2 run
// backwards and wrap below 0, the others forwards and wrap at n.
void AdvanceDrumPhase(ObjectRecord& obj, int32_t mode, float speed, int64_t n);
// A tile scroll offset moved back into [-size, 0]: by one tile as a frame
// normally needs, or by the remainder in one step when it is further out.
float WrapOffset(float o, int64_t size);

// The object wrappers: the draw-kind entries.
void DrawImageWaveObject(int32_t obj);  // 8
void DrawTiledScrollObject(int32_t obj);  // 9
void DrawScanlineRepeatObject(int32_t obj);  // 10
void DrawStripeSkipObject(int32_t obj);  // 11
void DrawLineJitterObject(int32_t obj);  // 12
void DrawSineStripsObject(int32_t obj);  // 13
void DrawWipeReveal(int32_t obj);  // 24
void DrawBackgroundWave(int32_t obj);  // 25
void DrawBackgroundShake(int32_t obj);  // 26
void DrawTiledTranslucent32(int32_t obj);  // 27
void DrawTiledTranslucent16(int32_t obj);
void DrawTiledAdditiveScaled32(int32_t obj);  // 28
void DrawTiledAdditiveScaled16(int32_t obj);

}  // namespace elDraw
}  // namespace hv
