#include "draw/map_draw.h"

#include <algorithm>

#include "draw/blit.h"
#include "draw/clip.h"
#include "draw/draw_kinds.h"
#include "draw/image_table.h"
#include "draw/screen.h"
#include "engine/object_pass.h"
#include "gamedata/map_file.h"
#include "gamedata/scene_resources.h"
#include "shell/runtime_options.h"

namespace hv {

MapDrawFn MapDrawTable[kMapDrawKindCount] = {};

namespace elDraw {
namespace {

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

// One tile drawer.  Only the rows and columns whose cells reach into the
// clip rectangle are visited: the others would be clipped away whole.  The
// tile sheet is the surface form of the map's image; a map whose image has
// no loaded surface form (a 3D-only or failed load leaves the internal slot
// 0 there), or whose cell size or tiles per row is not positive, draws
// nothing.  A default tile outside 0..255 counts as empty.
void DrawTiles(int32_t obj, int32_t mx, int32_t my, int32_t c0, int32_t r0, int32_t left, int32_t top, int32_t right,
               int32_t bottom, bool keyed) {
  const MapRecord* map = MapOfObject(obj);
  if (!map) return;
  const int64_t m = map->cellSize, perRow = map->tilesPerRow;
  if (m <= 0 || perRow <= 0) return;
  const int32_t slot = SceneImageSlot(map->imageNumber, false);
  if (slot < kFirstLoadableSlot || !SlotSurface(slot)) return;
  const int32_t outside = (map->defaultTile >= 0 && map->defaultTile <= 255) ? map->defaultTile : 0;

  const int64_t rows = (int64_t{bottom} - top) / m, cols = (int64_t{right} - left) / m;
  const platform::Rect clip = ClipOnSurface(g_screen.backBuffer);
  if (clip.right <= clip.left || clip.bottom <= clip.top) return;
  // Row k (0 = row r0) covers [baseY + k m, baseY + (k + 1) m).
  const int64_t baseY = int64_t{top} - m - my, baseX = int64_t{left} - m - mx;
  const int64_t kFirst = std::max<int64_t>(0, FloorDiv(clip.top - baseY, m));
  const int64_t kLast = std::min<int64_t>(rows + 2, FloorDiv(clip.bottom - baseY + m - 1, m) - 1);
  const int64_t jFirst = std::max<int64_t>(0, FloorDiv(clip.left - baseX, m));
  const int64_t jLast = std::min<int64_t>(cols + 2, FloorDiv(clip.right - baseX + m - 1, m) - 1);

  for (int64_t k = kFirst; k <= kLast; ++k) {
    const int64_t row = int64_t{r0} + k;
    const int32_t y = static_cast<int32_t>(baseY + k * m);
    for (int64_t j = jFirst; j <= jLast; ++j) {
      const int64_t col = int64_t{c0} + j;
      const int32_t v = MapCellInside(*map, col, row) ? map->cells[static_cast<size_t>(row * map->width + col)]
                                                      : outside;
      if (v == 0) continue;
      const int64_t sl = m * (v % perRow), st = m * (v / perRow);
      if (st + m > INT32_MAX || sl + m > INT32_MAX) continue;  // beyond any sheet
      const platform::Rect src{static_cast<int32_t>(sl), static_cast<int32_t>(st), static_cast<int32_t>(sl + m),
                               static_cast<int32_t>(st + m)};
      const int32_t x = static_cast<int32_t>(baseX + j * m);
      if (keyed) {
        BlitSlotToScreenKeyed(slot, x, y, src);
      } else {
        BlitSlotToScreen(slot, x, y, src);
      }
    }
  }
}

}  // namespace

void DrawMapLayerKeyed(int32_t obj, int32_t mx, int32_t my, int32_t c0, int32_t r0, int32_t l, int32_t t, int32_t r,
                       int32_t b) {
  DrawTiles(obj, mx, my, c0, r0, l, t, r, b, true);
}
void DrawMapLayerOpaque(int32_t obj, int32_t mx, int32_t my, int32_t c0, int32_t r0, int32_t l, int32_t t,
                        int32_t r, int32_t b) {
  DrawTiles(obj, mx, my, c0, r0, l, t, r, b, false);
}
void DrawMapLayerKeyedParitySet(int32_t obj, int32_t mx, int32_t my, int32_t c0, int32_t r0, int32_t l, int32_t t,
                                int32_t r, int32_t b) {
  if (g_halfAB == 1) DrawTiles(obj, mx, my, c0, r0, l, t, r, b, true);
}
void DrawMapLayerKeyedParityClear(int32_t obj, int32_t mx, int32_t my, int32_t c0, int32_t r0, int32_t l,
                                  int32_t t, int32_t r, int32_t b) {
  if (g_halfAB == 0) DrawTiles(obj, mx, my, c0, r0, l, t, r, b, true);
}
void DrawMapLayerNone(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}

// The 3D tile drawers.  They are not built yet, so their entries draw
// nothing; each name stands where its drawer goes.
static constexpr MapDrawFn k3DKeyed = DrawMapLayerNone;
static constexpr MapDrawFn k3DOpaque = DrawMapLayerNone;
static constexpr MapDrawFn k3DKeyedParitySet = DrawMapLayerNone;
static constexpr MapDrawFn k3DKeyedParityClear = DrawMapLayerNone;
static constexpr MapDrawFn k3DZoomed = DrawMapLayerNone;

// With the 3D device usable and 3D mode 1 the 3D drawers take every entry
// but 6; otherwise the software ones do, except that the zooming entries 4
// and 5 exist only in 3D and fall back to the keyed software drawer when no
// device is usable.
void FillMapDrawTable(bool d3dUsable, int32_t mode3D) {
  MapDrawFn* t = MapDrawTable;
  const bool in3D = d3dUsable && mode3D == 1;
  t[0] = t[2] = t[3] = t[9] = in3D ? k3DKeyed : DrawMapLayerKeyed;
  t[1] = in3D ? k3DOpaque : DrawMapLayerOpaque;
  t[4] = t[5] = d3dUsable ? k3DZoomed : DrawMapLayerKeyed;
  t[6] = DrawMapLayerNone;
  t[7] = in3D ? k3DKeyedParitySet : DrawMapLayerKeyedParitySet;
  t[8] = in3D ? k3DKeyedParityClear : DrawMapLayerKeyedParityClear;
}

void FillMapDrawTable() { FillMapDrawTable(g_d3dUsable, g_options.mode3D); }

}  // namespace elDraw
}  // namespace hv
