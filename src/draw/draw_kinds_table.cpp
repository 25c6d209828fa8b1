#include "draw/draw_kinds.h"
#include "draw/layers.h"
#include "draw/map_draw.h"
#include "engine/object_pass.h"
#include "engine/object_record.h"

#include "draw/glyph_text.h"
#include "draw/object_draw.h"
#include "core/runtime_options.h"
#include "engine/engine_state.h"

namespace hv {

namespace elDraw {

namespace {

// The software renderers of kinds 0 to 34, 38 and 39 for one pixel width.
// Kinds whose renderers are not built yet (the image effects 8-13, 24,
// 27, 28) draw nothing.
struct SoftwareSet {
  DrawKindRenderer translucent, halfBlend, rotate, rotZoom, stretchedHalf, additiveScaled, additive,
      stretchedAdditive, rotZoomAlpha, rotZoomAdd, numberTranslucent, numberAddScaled, stretchedTranslucent,
      stretchedAdditiveScaled;
};
constexpr SoftwareSet kSet32{DrawSpriteTranslucent32,    DrawSpriteHalfBlend32,       DrawRotateObject32,
                             DrawRotZoomObject32,        DrawStretchedHalfBlend32,    DrawSpriteAdditiveScaled32,
                             DrawSpriteAdditive32,       DrawStretchedAdditive32,     DrawRotZoomAlphaObject32,
                             DrawRotZoomAddObject32,     DrawNumberTranslucent32,     DrawNumberAddScaled32,
                             DrawStretchedTranslucent32, DrawStretchedAdditiveScaled32};
constexpr SoftwareSet kSet16{DrawSpriteTranslucent16,    DrawSpriteHalfBlend16,       DrawRotateObject16,
                             DrawRotZoomObject16,        DrawStretchedHalfBlend16,    DrawSpriteAdditiveScaled16,
                             DrawSpriteAdditive16,       DrawStretchedAdditive16,     DrawRotZoomAlphaObject16,
                             DrawRotZoomAddObject16,     DrawNumberTranslucent16,     DrawNumberAddScaled16,
                             DrawStretchedTranslucent16, DrawStretchedAdditiveScaled16};

void InstallSoftware(const SoftwareSet& s) {
  DrawKindRenderer* t = DrawKindTable;
  t[0] = DrawImageKeyed;
  t[1] = DrawImageOpaque;
  t[2] = DrawStretchedKeyed;
  t[3] = DrawStretchedOpaque;
  t[4] = s.translucent;
  t[5] = s.halfBlend;
  t[6] = s.rotate;
  t[7] = s.rotZoom;
  t[14] = DrawImageKeyedParitySet;
  t[15] = DrawImageKeyedParityClear;
  t[16] = DrawStretchedKeyedAlways;
  t[17] = s.stretchedHalf;
  t[18] = DrawStretchedKeyedParitySet;
  t[19] = DrawStretchedKeyedParityClear;
  t[20] = s.additiveScaled;
  t[21] = s.additive;
  t[22] = DrawNumberDigits;
  t[23] = s.stretchedAdditive;
  t[29] = s.rotZoomAlpha;
  t[30] = s.rotZoomAdd;
  t[31] = s.numberTranslucent;
  t[32] = s.numberAddScaled;
  t[33] = s.stretchedTranslucent;
  t[34] = s.stretchedAdditiveScaled;
  t[38] = DrawTextObject;
  t[39] = DrawImageKeyed;
}

}  // namespace

// Every kind starts as nothing.  With the 3D device usable and 3D mode 1 the
// 3D renderers take kinds 0-24, 27-34, 38 and 39, otherwise the software set
// of the pixel width does; kinds 35, 36 and 41-48 are 3D only and drawn
// whenever the device is usable.  The 3D layer's fill installs those on top
// of this one; here their entries draw nothing.
void FillDrawKindTable(bool d3dUsable, int32_t mode3D, bool color32) {
  for (auto& e : DrawKindTable) e = DrawObjectNone;
  if (!(d3dUsable && mode3D == 1)) InstallSoftware(color32 ? kSet32 : kSet16);
}

void FillDrawKindTable32() { FillDrawKindTable(g_engine.usable3D != 0, g_options.mode3D, true); }
void FillDrawKindTable16() { FillDrawKindTable(g_engine.usable3D != 0, g_options.mode3D, false); }
void FillDrawTables(bool color32) {
  if (color32) FillDrawKindTable32();
  else FillDrawKindTable16();
  FillMapDrawTable();
  ObjectKindTable[kKindLayer] = RunLayerObject;
  ObjectKindTable[kKindMapLayer] = RunMapLayerObject;
  ObjectKindTable[kKindZSortedLayer] = RunZSortedLayerObject;
  ObjectKindTable[kKindYSortedLayer] = RunYSortedLayerObject;
}

}  // namespace elDraw
}  // namespace hv
