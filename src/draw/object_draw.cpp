/*
 * Copies an object's image to the screen at its own size, keyed or opaque, from a frame read
 * afresh out of its record on each call; the parity variants test g_halfAB first.
 */
#include "draw/object_draw.h"

#include "draw/blit.h"
#include "draw/draw_kinds.h"
#include "engine/object_pass.h"
#include "engine/object_table.h"
#include "engine/variables.h"
#include "engine/scene_resources.h"

namespace hv {

bool ReadObjectFrame(int32_t obj, ObjectFrame& f) {
  ObjectRecord* r = g_objects.at(obj);
  if (!r) return false;
  f.rec = r;
  // Positions -0.7 and 0.7 both land on pixel 0.
  f.x = TruncToInt(r->dXdwpos());
  f.y = TruncToInt(r->dYdwpos());
  f.src = platform::Rect{r->dDrawX1(), r->dDrawY1(), r->dDrawX2(), r->dDrawY2()};
  f.image = r->dBMPID();
  f.cw = r->cellWidth();
  f.ch = r->cellHeight();
  return true;
}

namespace elDraw {

void DrawObjectNone(int32_t) {}

void DrawImageKeyed(int32_t obj) {
  ObjectFrame f;
  // Passing false picks the image's surface form.
  if (ReadObjectFrame(obj, f)) BlitSlotToScreenKeyed(SceneImageSlot(f.image, false), f.x, f.y, f.src);
}

void DrawImageOpaque(int32_t obj) {
  ObjectFrame f;
  if (ReadObjectFrame(obj, f)) BlitSlotToScreen(SceneImageSlot(f.image, false), f.x, f.y, f.src);
}

void DrawImageKeyedParitySet(int32_t obj) {
  // Any non-zero parity counts as set, while DrawMapLayerKeyedParitySet wants exactly 1.
  if (g_halfAB != 0) DrawImageKeyed(obj);
}
void DrawImageKeyedParityClear(int32_t obj) {
  if (g_halfAB == 0) DrawImageKeyed(obj);
}
void DrawStretchedKeyedAlways(int32_t obj) { DrawStretchedKeyed(obj); }
void DrawStretchedKeyedParitySet(int32_t obj) {
  // A skipped call leaves the work surface unchanged too, as the stretch happens inside
  // DrawStretchedKeyed.
  if (g_halfAB != 0) DrawStretchedKeyed(obj);
}
void DrawStretchedKeyedParityClear(int32_t obj) {
  if (g_halfAB == 0) DrawStretchedKeyed(obj);
}

}  // namespace elDraw
}  // namespace hv
