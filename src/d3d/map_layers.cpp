/*
 * Draws map layers tile by tile through the layer object's flat, either at natural size or scaled
 * about a centre point. The four natural-size entry points share one routine and differ in blend
 * mode and in a test of the global parity g_halfAB. Each path resolves the object's flat and map,
 * sets filter, blend and alpha before the first draw, narrows the tile range to the viewport, then
 * turns each cell's tile number into a source square. The install function puts the drawers into
 * the shared map-draw table.
 */
#include "d3d/map_layers.h"

#include <algorithm>
#include <cmath>

#include "core/int_math.h"
#include "d3d/device.h"
#include "d3d/flats.h"
#include "draw/map_draw.h"
#include "engine/map_record.h"
#include "engine/object_pass.h"
#include "engine/object_table.h"

namespace hv::el4D {

namespace {

float F(int64_t v) { return static_cast<float>(v); }

// The tile of cell (col, row): the map's byte inside it, the default tile
// outside (one outside 0..255 counts as empty); 0 is empty.
int32_t CellTile(const MapRecord& m, int64_t col, int64_t row) {
  // The inside test must come first, since the row-major index is valid only for a cell of the
  // map.
  if (MapCellInside(m, col, row)) return m.cells[static_cast<size_t>(row * m.width + col)];
  return (m.defaultTile >= 0 && m.defaultTile <= 255) ? m.defaultTile : 0;
}

// A float count of tiles as an integer, kept to a range any loop bound
// below can take.
int64_t Tiles(double v) {
  // The negated comparisons also catch a NaN, which becomes the lower limit; casting a NaN or an
  // out-of-range double to an integer would be undefined.
  if (!(v > -1.0e15)) return -1000000000000000;
  if (!(v < 1.0e15)) return 1000000000000000;
  return static_cast<int64_t>(v);
}

// The flat tile drawers: point filters set on the device alone, blend 1
// (keyed) or 0 (opaque); rows and columns of the window plus one cell before
// and two after, only those reaching into the viewport visited.
void FlatTiles(int32_t obj, int32_t mx, int32_t my, int32_t c0, int32_t r0, int32_t left, int32_t top, int32_t right,
               int32_t bottom, bool keyed) {
  const int32_t flat = ObjectFlat(obj);
  const MapRecord* map = MapOfObject(obj);
  if (flat == 0 || !map) return;
  const int64_t T = map->cellSize, perRow = map->tilesPerRow;
  // Both values are divisors below, so zero has to be refused here.
  if (T <= 0 || perRow <= 0) return;
  SetTextureFilter(kFilterPoint, kFilterPoint);
  SetBlendMode(keyed ? 1 : 0);
  FlatSetAlpha(flat, 1.0f);
  const platform::Rect& v = g_device3D.raster.viewport;
  // Column 0 starts one cell left of the window, shifted by the scroll: with left 0, T 32 and mx 5
  // it lies at -37, and column 1 at -5.
  const int64_t baseX = int64_t{left} - T - mx, baseY = int64_t{top} - T - my;
  const int64_t rows = (int64_t{bottom} - top) / T + 2, cols = (int64_t{right} - left) / T + 2;
  // Rounding must go downward for negative offsets, which plain division would round toward zero.
  // With bottom 480, baseY -37 and T 32, kLast is 516 / 32 = 16, the row starting at 475.
  const int64_t kFirst = std::max<int64_t>(0, FloorDiv(int64_t{v.top} - baseY - T + 1, T));
  const int64_t kLast = std::min<int64_t>(rows, FloorDiv(int64_t{v.bottom} - 1 - baseY, T));
  const int64_t jFirst = std::max<int64_t>(0, FloorDiv(int64_t{v.left} - baseX - T + 1, T));
  const int64_t jLast = std::min<int64_t>(cols, FloorDiv(int64_t{v.right} - 1 - baseX, T));
  for (int64_t k = kFirst; k <= kLast; ++k)
    for (int64_t j = jFirst; j <= jLast; ++j) {
      const int32_t tile = CellTile(*map, int64_t{c0} + j, int64_t{r0} + k);
      if (tile == 0) continue;
      // Tile 23 on a sheet of 10 per row with T 32 is at u 96, w 64.
      const int64_t u = T * (tile % perRow), w = T * (tile / perRow);
      FlatDrawRect(flat, F(baseX + j * T), F(baseY + k * T), F(u), F(w), F(u + T), F(w + T));
    }
}

}  // namespace

void DrawMapLayerKeyed(int32_t obj, int32_t mx, int32_t my, int32_t c0, int32_t r0, int32_t l, int32_t t, int32_t r,
                       int32_t b) {
  FlatTiles(obj, mx, my, c0, r0, l, t, r, b, true);
}
// Blend 0 applies to the tiles drawn; a cell holding tile 0 is still skipped.
void DrawMapLayerOpaque(int32_t obj, int32_t mx, int32_t my, int32_t c0, int32_t r0, int32_t l, int32_t t,
                        int32_t r, int32_t b) {
  FlatTiles(obj, mx, my, c0, r0, l, t, r, b, false);
}
// Draws when the parity is exactly 1; its counterpart draws when it is exactly 0.
void DrawMapLayerKeyedParitySet(int32_t obj, int32_t mx, int32_t my, int32_t c0, int32_t r0, int32_t l, int32_t t,
                                int32_t r, int32_t b) {
  if (g_halfAB == 1) FlatTiles(obj, mx, my, c0, r0, l, t, r, b, true);
}
void DrawMapLayerKeyedParityClear(int32_t obj, int32_t mx, int32_t my, int32_t c0, int32_t r0, int32_t l,
                                  int32_t t, int32_t r, int32_t b) {
  if (g_halfAB == 0) FlatTiles(obj, mx, my, c0, r0, l, t, r, b, true);
}

void DrawMapLayerZoomed(int32_t obj, int32_t mx, int32_t my, int32_t c0, int32_t r0, int32_t left, int32_t top,
                        int32_t right, int32_t bottom) {
  const int32_t flat = ObjectFlat(obj);
  const MapRecord* map = MapOfObject(obj);
  ObjectRecord* rec = g_objects.at(obj);
  if (flat == 0 || !map || !rec) return;
  const int64_t T = map->cellSize, perRow = map->tilesPerRow;
  if (T <= 0 || perRow <= 0) return;
  const float z = static_cast<float>(rec->dZoom() * 0.01);
  const float size = F(T) * z;
  // Tiles under a pixel, a zoom of 0 or below, infinite or not a number.
  if (!(size >= 1.0f) || !std::isfinite(size)) return;
  const float cx = F(rec->centreX()), cy = F(rec->centreY());
  const bool minLinear = rec->dWaveWt() != 0, magLinear = rec->dWaveSz() != 0;
  // The wave fields serve as filter switches here: dWaveWt for shrinking, dWaveSz for enlarging.
  SelectTextureFilters(minLinear ? kFilterLinear : kFilterPoint, magLinear ? kFilterLinear : kFilterPoint);
  const bool filtered = minLinear || magLinear;
  // Insets keep scaled sampling from reaching the neighbouring tile: with T 32, a filtered tile at
  // u 96 and zoom 50 is read from 96.5 to 127.1.
  const float s0 = filtered ? 0.5f : 0.0f;
  const float e0 = rec->dZoom() == 100.0f ? 0.0f : (filtered ? -0.9f : -0.5f);
  const int32_t blend = rec->dBlend();
  const bool neg = blend < 0, additive = rec->dDrawFn() == 5;
  // Table entries 4 and 5 share this drawer, so dDrawFn picks the blend family here and the sign
  // of dBlend the mode within it.
  SetBlendMode(additive ? (neg ? 3 : 2) : (neg ? 6 : 1));
  FlatSetAlpha(flat, static_cast<float>(neg ? -static_cast<int64_t>(blend) : blend) * 0.01f);

  // How many tiles the unscaled picture must start left of the window: z 0.5, centre 320, left 0
  // and T 32 give 10. Enlarging gives a negative count, -5 at z 2.
  const float ax = (1.0f - z) * (cx - F(left)) / (z * F(T)), ay = (1.0f - z) * (cy - F(top)) / (z * F(T));
  const int64_t c0z = int64_t{c0} - TruncToInt(ax), r0z = int64_t{r0} - TruncToInt(ay);
  const int64_t cols = TruncToInt(F(int64_t{right} - left) / (F(T) * z)) + 3;
  const int64_t rows = TruncToInt(F(int64_t{bottom} - top) / (F(T) * z)) + 3;
  const int64_t tx = TruncToInt(F(T) * ax), ty = TruncToInt(F(T) * ay);
  // Whole tiles only, truncated toward zero like c0z, so position and column shift together: ax
  // -5.3 gives tx -169 and qx -160, five tiles.
  const int64_t qx = tx - tx % T, qy = ty - ty % T;
  const int64_t baseX = int64_t{left} - T - mx - qx, baseY = int64_t{top} - T - my - qy;
  // Only the tiles whose scaled square reaches into the viewport.
  const platform::Rect& v = g_device3D.raster.viewport;
  // Dividing by z is sound because the size test above has already refused zooms of 0 or below.
  auto firstSeen = [&](float lo, float c, int64_t base) {  // smallest n with c + z (base + n T - c) + size > lo
    return Tiles(std::floor((static_cast<double>(lo - size - c) / z + c - F(base)) / F(T)));
  };
  auto lastSeen = [&](float hi, float c, int64_t base) {  // largest n with c + z (base + n T - c) < hi
    return Tiles(std::ceil((static_cast<double>(hi - c) / z + c - F(base)) / F(T)));
  };
  const int64_t jFirst = std::max<int64_t>(0, firstSeen(F(v.left), cx, baseX));
  const int64_t jLast = std::min<int64_t>(cols, lastSeen(F(v.right), cx, baseX));
  const int64_t kFirst = std::max<int64_t>(0, firstSeen(F(v.top), cy, baseY));
  const int64_t kLast = std::min<int64_t>(rows, lastSeen(F(v.bottom), cy, baseY));
  for (int64_t k = kFirst; k <= kLast; ++k)
    for (int64_t j = jFirst; j <= jLast; ++j) {
      const int32_t tile = CellTile(*map, c0z + j, r0z + k);
      if (tile == 0) continue;
      const int64_t u = T * (tile % perRow), w = T * (tile / perRow);
      const float x = F(baseX + j * T), y = F(baseY + k * T);
      // Each corner is scaled about the centre, while the tile's size is scaled separately.
      FlatDrawScaled(flat, cx + z * (x - cx), cy + z * (y - cy), F(u) + s0, F(w) + s0, F(u + T) + e0, F(w + T) + e0,
                     size, size);
    }
}

// Entries not assigned here keep their earlier drawer, as entry 6 does in mode 1.
void InstallMapDrawers3D(int32_t mode3D) {
  MapDrawFn* t = MapDrawTable;
  t[4] = t[5] = DrawMapLayerZoomed;
  if (mode3D != 1) return;
  t[0] = t[2] = t[3] = t[9] = DrawMapLayerKeyed;
  t[1] = DrawMapLayerOpaque;
  t[7] = DrawMapLayerKeyedParitySet;
  t[8] = DrawMapLayerKeyedParityClear;
}

}  // namespace hv::el4D
