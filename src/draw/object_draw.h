// The software renderers of the draw kinds, each taking the index of the
// object to draw, and the frame they share: draw position, source
// rectangle, image and cell box read from the object's record.
#pragma once

#include <cstdint>

#include "engine/object_record.h"
#include "platform/surface.h"

namespace hv {

struct ObjectFrame {
  ObjectRecord* rec = nullptr;
  int32_t x = 0, y = 0;  // draw position truncated toward zero
  platform::Rect src;    // dDrawX1..dDrawY2, right and bottom exclusive
  int32_t image = 0;     // dBMPID
  int32_t cw = 0, ch = 0;  // cell box
};
// False when obj names no record of the object table.
bool ReadObjectFrame(int32_t obj, ObjectFrame& f);

namespace elDraw {

void DrawObjectNone(int32_t obj);
void DrawImageKeyed(int32_t obj);  // kinds 0 and 39
void DrawImageOpaque(int32_t obj);  // kind 1
void DrawImageKeyedParitySet(int32_t obj);  // 14
void DrawImageKeyedParityClear(int32_t obj);  // 15
void DrawStretchedKeyedAlways(int32_t obj);  // 16
void DrawStretchedKeyedParitySet(int32_t obj);  // 18
void DrawStretchedKeyedParityClear(int32_t obj);  // 19

// Stretches the source rectangle of a slot onto (0, 0, w, h) of the drawing
// target (the work surface while a stretched kind runs); false when the
// stretch was refused.
bool StretchBlitToWork(int32_t slot, const platform::Rect& src, int32_t w, int32_t h);

void DrawStretchedKeyed(int32_t obj);  // 2
void DrawStretchedOpaque(int32_t obj);  // 3
void DrawNumberDigits(int32_t obj);  // 22

void DrawSpriteTranslucent32(int32_t obj);  // 4
void DrawSpriteTranslucent16(int32_t obj);
void DrawSpriteHalfBlend32(int32_t obj);  // 5
void DrawSpriteHalfBlend16(int32_t obj);
void DrawRotateObject32(int32_t obj);  // 6
void DrawRotateObject16(int32_t obj);
void DrawRotZoomObject32(int32_t obj);  // 7
void DrawRotZoomObject16(int32_t obj);
void DrawStretchedHalfBlend32(int32_t obj);  // 17
void DrawStretchedHalfBlend16(int32_t obj);
void DrawSpriteAdditiveScaled32(int32_t obj);  // 20
void DrawSpriteAdditiveScaled16(int32_t obj);
void DrawSpriteAdditive32(int32_t obj);  // 21
void DrawSpriteAdditive16(int32_t obj);
void DrawStretchedAdditive32(int32_t obj);  // 23
void DrawStretchedAdditive16(int32_t obj);
void DrawRotZoomAlphaObject32(int32_t obj);  // 29
void DrawRotZoomAlphaObject16(int32_t obj);
void DrawRotZoomAddObject32(int32_t obj);  // 30
void DrawRotZoomAddObject16(int32_t obj);
void DrawNumberTranslucent32(int32_t obj);  // 31
void DrawNumberTranslucent16(int32_t obj);
void DrawNumberAddScaled32(int32_t obj);  // 32
void DrawNumberAddScaled16(int32_t obj);
void DrawStretchedTranslucent32(int32_t obj);  // 33
void DrawStretchedTranslucent16(int32_t obj);
void DrawStretchedAdditiveScaled32(int32_t obj);  // 34
void DrawStretchedAdditiveScaled16(int32_t obj);

}  // namespace elDraw
}  // namespace hv
