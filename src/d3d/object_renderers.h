// The 3D renderers of the draw kinds: each draws its object through the
// object's flat, after choosing the blend mode and alpha.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/geometry.h"

namespace hv::el4D {

void DrawImageKeyed(int32_t obj);             // 0, 39
void DrawImageOpaque(int32_t obj);            // 1
void DrawImageKeyedParitySet(int32_t obj);    // 14
void DrawImageKeyedParityClear(int32_t obj);  // 15
void DrawSpriteTranslucent(int32_t obj);      // 4
void DrawSpriteHalfBlend(int32_t obj);        // 5
void DrawSpriteAdditiveScaled(int32_t obj);   // 20
void DrawSpriteAdditive(int32_t obj);         // 21
void DrawStretchedKeyed(int32_t obj);         // 2
void DrawStretchedKeyedAlways(int32_t obj);   // 16
void DrawStretchedKeyedParitySet(int32_t obj);    // 18
void DrawStretchedKeyedParityClear(int32_t obj);  // 19
void DrawStretchedOpaque(int32_t obj);        // 3
void DrawStretchedHalfBlend(int32_t obj);     // 17
void DrawStretchedAdditive(int32_t obj);      // 23
void DrawStretchedTranslucent(int32_t obj);   // 33
void DrawStretchedAdditiveScaled(int32_t obj);  // 34
void DrawObjectRotate(int32_t obj);           // 6
void DrawObjectRotZoomKeyed(int32_t obj);     // 7
void DrawObjectRotZoomTranslucent(int32_t obj);  // 29, 35
void DrawObjectRotZoomAdditive(int32_t obj);     // 30, 36
void DrawObjectRotZoomModulate(int32_t obj);     // 41
void DrawObjectRotZoomOverlay(int32_t obj);      // 48
void DrawNumberDigits(int32_t obj);              // 22
void DrawObjectNumberTranslucent(int32_t obj);   // 31, 42
void DrawObjectNumberAdditive(int32_t obj);      // 32, 43
void DrawTextObject(int32_t obj);                // 38
void DrawTextObjectTranslucent(int32_t obj);     // 46
void DrawTextObjectAdditive(int32_t obj);        // 47
void DrawScanlineRepeat(int32_t obj);            // 10
void DrawStripeSkip(int32_t obj);                // 11
void DrawLineJitter(int32_t obj);                // 12
void DrawWipeReveal(int32_t obj);                // 24
void DrawQuadTranslucent(int32_t obj);           // 44
void DrawQuadAdditive(int32_t obj);              // 45

// Text of a glyph sheet (codes from 32 upward, cellsPerRow to a row)
// through a flat: the format expanded with the five integers, one cell per
// byte, each gap pixels after the last.
void DrawBitmapText(int32_t flat, float x, float y, int32_t cellsPerRow, int32_t cellWidth, int32_t cellHeight,
                    int32_t gap, std::string_view format, int32_t a0, int32_t a1, int32_t a2, int32_t a3, int32_t a4);

// Perspective weights (reciprocal w) of a free quad's corners, in the
// order top-left, top-right, bottom-left, bottom-right.
void QuadPerspectiveWeights(Vec2f tl, Vec2f tr, Vec2f bl, Vec2f br, float out[4]);

// Installs the 3D renderers for a configuration on top of the software
// set: with 3D usable and mode 1 kinds 0-24, 27-34, 38 and 39; with 3D
// usable (any mode) kinds 35, 36 and 41-48.
void InstallDrawKinds3D(bool usable, int32_t mode3D);
// The whole table for one configuration: software set, then the 3D entries.
void FillDrawKindTable(bool usable, int32_t mode3D, bool color32);
// The 3D layer's rows of the draw-kind table for the running configuration
// (3D usable, 3D mode), on top of the draw family's fill.
void FillD3DTables();

}  // namespace hv::el4D
