#include "draw/map_draw.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "draw/clip.h"
#include "draw/draw_kinds.h"
#include "draw/image_table.h"
#include "draw/screen.h"
#include "engine/engine_state.h"
#include "engine/object_pass.h"
#include "engine/map_record.h"
#include "engine/scene_resources.h"
#include "core/int_math.h"
#include "core/runtime_options.h"

namespace hv {

MapDrawFn MapDrawTable[kMapDrawKindCount] = {};

namespace elDraw {
namespace {

// One side of a tile's blit after clipping, as the clipped blit works it
// out: the part [pos, pos + m) of the target that ClipRect keeps, the cut
// taken off the source's near edge, and whether the target part lies on
// the surface.  The tile is copied only when both sides are kept.
struct TileSide {
  int64_t pos = 0, cut = 0, size = 0;
  bool kept = false;
};
TileSide ClipSide(int64_t pos, int64_t m, int32_t clipLo, int32_t clipHi, int32_t surfaceSize) {
  TileSide s;
  int64_t far = m;
  if (pos + m > clipHi) far = clipHi - pos;
  if (pos < clipLo) {
    s.cut = clipLo - pos;
    pos = clipLo;
  }
  s.pos = pos;
  s.size = far - s.cut;
  s.kept = s.size > 0 && pos >= 0 && pos + s.size <= surfaceSize;
  return s;
}

// The copy of one tile row segment: opaque, or keyed (source pixels equal
// to the key keep the target's).  Sixteen bytes at a time, as a select for
// the keyed copy, so that a segment costs no call and no branch per pixel.
typedef uint32_t SegmentVec32 __attribute__((vector_size(16)));
typedef uint16_t SegmentVec16 __attribute__((vector_size(16)));
template <typename P>
using SegmentVec = std::conditional_t<sizeof(P) == 4, SegmentVec32, SegmentVec16>;

template <typename P>
inline void CopySegment(P* __restrict t, const P* __restrict s, int64_t w, bool keyed, P key) {
  using V = SegmentVec<P>;
  constexpr int64_t kLanes = 16 / sizeof(P);
  const int64_t bytes = w * static_cast<int64_t>(sizeof(P));
  int64_t x = 0;
  if (!keyed) {
    // Whole tiles of the common sizes are copied in one fixed-size move.
    if (bytes == 64) return std::memcpy(t, s, 64), void();
    if (bytes == 32) return std::memcpy(t, s, 32), void();
    for (; x + kLanes <= w; x += kLanes) {
      V v;
      std::memcpy(&v, s + x, sizeof v);
      std::memcpy(t + x, &v, sizeof v);
    }
    for (; x < w; ++x) t[x] = s[x];
    return;
  }
  const V k = V{} + key;
  const auto select = [&](int64_t at) {
    V sv, tv;
    std::memcpy(&sv, s + at, sizeof sv);
    std::memcpy(&tv, t + at, sizeof tv);
    const V keep = (V)(sv == k);
    tv = (sv & ~keep) | (tv & keep);
    std::memcpy(t + at, &tv, sizeof tv);
  };
  if (bytes == 64) {
    for (int64_t i = 0; i < 4; ++i) select(i * kLanes);
    return;
  }
  if (bytes == 32) {
    for (int64_t i = 0; i < 2; ++i) select(i * kLanes);
    return;
  }
  for (; x + kLanes <= w; x += kLanes) {
    V sv, tv;
    std::memcpy(&sv, s + x, sizeof sv);
    std::memcpy(&tv, t + x, sizeof tv);
    const V keep = (V)(sv == k);
    tv = (sv & ~keep) | (tv & keep);
    std::memcpy(t + x, &tv, sizeof tv);
  }
  for (; x < w; ++x)
    if (s[x] != key) t[x] = s[x];
}

template <typename P>
struct VisibleTile {
  const P* src;  // the tile's first source pixel on the first row drawn
  int64_t dstX, width;
};

// Draws the visible tiles row by row of the target, which copies exactly
// what one clipped blit per tile copies (tiles never overlap) but walks the
// target in address order.
template <typename P>
void DrawTileRows(const MapRecord& map, platform::Surface& dst, const platform::Surface& sheet, int32_t c0,
                  int32_t r0, int64_t baseX, int64_t baseY, int64_t kFirst, int64_t kLast, int64_t jFirst,
                  int64_t jLast, int32_t outside, bool keyed) {
  const int64_t m = map.cellSize, perRow = map.tilesPerRow;
  const bool useKey = keyed && sheet.hasColorKey();
  const P key = static_cast<P>(sheet.colorKey());
  std::vector<TileSide> columns;
  for (int64_t j = jFirst; j <= jLast; ++j)
    columns.push_back(ClipSide(baseX + j * m, m, ClipRect.left, ClipRect.right, dst.width()));
  std::vector<VisibleTile<P>> tiles;
  const size_t srcPitch = static_cast<size_t>(sheet.pitch()) / sizeof(P);
  for (int64_t k = kFirst; k <= kLast; ++k) {
    const TileSide down = ClipSide(baseY + k * m, m, ClipRect.top, ClipRect.bottom, dst.height());
    if (!down.kept) continue;
    const int64_t row = int64_t{r0} + k;
    tiles.clear();
    for (int64_t j = jFirst; j <= jLast; ++j) {
      const TileSide& across = columns[static_cast<size_t>(j - jFirst)];
      if (!across.kept) continue;
      const int64_t col = int64_t{c0} + j;
      const int32_t v = MapCellInside(map, col, row) ? map.cells[static_cast<size_t>(row * map.width + col)] : outside;
      if (v == 0) continue;
      const int64_t sx = m * (v % perRow) + across.cut, sy = m * (v / perRow) + down.cut;
      // A tile whose source does not lie on the sheet is refused whole.
      if (sx + across.size > sheet.width() || sy + down.size > sheet.height()) continue;
      tiles.push_back(VisibleTile<P>{sheet.row<P>(static_cast<int>(sy)) + sx, across.pos, across.size});
    }
    for (int64_t y = 0; y < down.size; ++y) {
      P* t = dst.row<P>(static_cast<int>(down.pos + y));
      const size_t offset = static_cast<size_t>(y) * srcPitch;
      if (useKey) {
        for (const VisibleTile<P>& tile : tiles) CopySegment<P>(t + tile.dstX, tile.src + offset, tile.width, true, key);
      } else {
        for (const VisibleTile<P>& tile : tiles)
          CopySegment<P>(t + tile.dstX, tile.src + offset, tile.width, false, key);
      }
    }
  }
}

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
  const platform::Surface* sheet = slot >= kFirstLoadableSlot ? SlotSurface(slot) : nullptr;
  platform::Surface* dst = g_screen.backBuffer;
  if (!sheet || !dst || sheet == dst || sheet->format() != dst->format()) return;
  const int32_t outside = (map->defaultTile >= 0 && map->defaultTile <= 255) ? map->defaultTile : 0;

  const int64_t rows = (int64_t{bottom} - top) / m, cols = (int64_t{right} - left) / m;
  const platform::Rect clip = ClipOnSurface(dst);
  if (clip.right <= clip.left || clip.bottom <= clip.top) return;
  // Row k (0 = row r0) covers [baseY + k m, baseY + (k + 1) m).
  const int64_t baseY = int64_t{top} - m - my, baseX = int64_t{left} - m - mx;
  const int64_t kFirst = std::max<int64_t>(0, FloorDiv(clip.top - baseY, m));
  const int64_t kLast = std::min<int64_t>(rows + 2, FloorDiv(clip.bottom - baseY + m - 1, m) - 1);
  const int64_t jFirst = std::max<int64_t>(0, FloorDiv(clip.left - baseX, m));
  const int64_t jLast = std::min<int64_t>(cols + 2, FloorDiv(clip.right - baseX + m - 1, m) - 1);
  if (kFirst > kLast || jFirst > jLast) return;
  if (dst->bytesPerPixel() == 4) {
    DrawTileRows<uint32_t>(*map, *dst, *sheet, c0, r0, baseX, baseY, kFirst, kLast, jFirst, jLast, outside, keyed);
  } else {
    DrawTileRows<uint16_t>(*map, *dst, *sheet, c0, r0, baseX, baseY, kFirst, kLast, jFirst, jLast, outside, keyed);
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

void FillMapDrawTable() { FillMapDrawTable(g_engine.usable3D != 0, g_options.mode3D); }

}  // namespace elDraw
}  // namespace hv
