// The tiled scroll: one tile (the source rectangle) repeated over the whole
// screen and shifted by the object's position and scroll offsets; and the
// full-screen backgrounds built on it, which compose the tiles on the work
// surface and then wave, shake or blend them onto the screen.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/frame_clock.h"
#include "core/int_math.h"
#include "core/runtime_options.h"
#include "draw/effect_pieces.h"
#include "draw/image_effects.h"
#include "draw/object_draw.h"
#include "draw/sprites.h"
#include "engine/scene_resources.h"

namespace hv::elDraw {

using namespace effects;

namespace {

// Tiles smaller than this each way are first assembled into a block of at
// least this size, so that the number of tile blits stays low.
constexpr int64_t kMinBlock = 32;
// The band at the bottom of the work surface the opaque scroll builds its
// block in: rows a landscape game's screen never shows.
constexpr int64_t kBandRows = 64;

struct TileGrid {
  int64_t tw0, th0;  // the tile
  int64_t nx, ny;    // tile copies in a block
  int64_t tw, th;    // the block
  int64_t sx, sy;    // first block's corner
  int64_t cols, rows;
};

// False when the tile is empty: nothing is drawn and the offsets stay.
bool MakeGrid(float px, float py, const platform::Rect& src, const ObjectRecord& obj, TileGrid& g) {
  g.tw0 = int64_t{src.right} - src.left;
  g.th0 = int64_t{src.bottom} - src.top;
  if (g.tw0 <= 0 || g.th0 <= 0) return false;
  g.sx = TruncToInt(obj.effectCell2() + px) % g.tw0 - g.tw0;
  g.sy = TruncToInt(obj.effectCell3() + py) % g.th0 - g.th0;
  g.nx = g.tw0 >= kMinBlock ? 1 : (kMinBlock + g.tw0 - 1) / g.tw0;
  g.ny = g.th0 >= kMinBlock ? 1 : (kMinBlock + g.th0 - 1) / g.th0;
  g.tw = g.nx * g.tw0;
  g.th = g.ny * g.th0;
  g.cols = g_screen.surfaceWidth / g.tw + 3;
  g.rows = g_screen.surfaceHeight / g.th + 3;
  return true;
}

void AdvanceOffsets(ObjectRecord& obj, float vx, float vy, const TileGrid& g) {
  obj.set_effectCell2(WrapOffset(obj.effectCell2() + g_frameTime * vx, g.tw0));
  obj.set_effectCell3(WrapOffset(obj.effectCell3() + g_frameTime * vy, g.th0));
}

// Every tile straight from the image, as many as cover the screen.
void TilesDirect(int32_t slot, const platform::Rect& src, const TileGrid& g, bool keyed) {
  const int64_t cols = g_screen.surfaceWidth / g.tw0 + 3, rows = g_screen.surfaceHeight / g.th0 + 3;
  for (int64_t k = 0; k < rows; ++k)
    for (int64_t c = 0; c < cols; ++c)
      Piece(slot, g.sx + c * g.tw0, g.sy + k * g.th0, src.left, src.top, src.right, src.bottom, keyed);
}

// nx x ny opaque copies of the tile into the work surface from (x, y), with
// ClipRect opened to the whole work surface so that the block is complete
// whatever the scene clip.
void BuildBlock(int32_t slot, const platform::Rect& src, const TileGrid& g, int64_t x, int64_t y,
                const platform::Surface& work) {
  const platform::Rect saved = ClipRect;
  ClipRect = platform::Rect{0, 0, work.width(), work.height()};
  for (int64_t k = 0; k < g.ny; ++k)
    for (int64_t c = 0; c < g.nx; ++c) BlitSlotToSlot(WorkSurface, slot, Sat32(x + c * g.tw0), Sat32(y + k * g.th0), src);
  ClipRect = saved;
}

// Every block of the grid from the work surface rectangle at (0, top).
void TilesFromBlock(int64_t top, const TileGrid& g, bool keyed) {
  for (int64_t k = 0; k < g.rows; ++k)
    for (int64_t c = 0; c < g.cols; ++c) Piece(WorkSurface, g.sx + c * g.tw, g.sy + k * g.th, 0, top, g.tw, top + g.th, keyed);
}

// The opaque form of TilesFromBlock on the work surface as the target.
// Every tile row of the grid is the same, so the tiles are drawn only down
// to one block height below the first row they reach; every row below that
// is then a copy of the row one block height above it, over the columns
// the tiles cover.
void OpaqueTilesFromBlock(int64_t top, const TileGrid& g, platform::Surface& work) {
  const platform::Rect clip = ClipRect;
  const int64_t y0 = std::max<int64_t>(clip.top, g.sy), y1 = std::min<int64_t>(clip.bottom, g.sy + g.rows * g.th);
  const int64_t x0 = std::max<int64_t>(clip.left, g.sx), x1 = std::min<int64_t>(clip.right, g.sx + g.cols * g.tw);
  ClipRect.bottom = Sat32(std::min<int64_t>(clip.bottom, y0 + g.th));
  TilesFromBlock(top, g, false);
  ClipRect = clip;
  if (x1 <= x0) return;
  const size_t bpp = static_cast<size_t>(work.bytesPerPixel());
  const size_t at = static_cast<size_t>(x0) * bpp, bytes = static_cast<size_t>(x1 - x0) * bpp;
  for (int64_t y = y0 + g.th; y < y1; ++y)
    std::memcpy(work.row<uint8_t>(static_cast<int>(y)) + at, work.row<uint8_t>(static_cast<int>(y - g.th)) + at, bytes);
}

float Strength(const ObjectRecord& r) { return static_cast<float>(r.dBlend() * 0.01); }

}  // namespace

// A scroll offset moved back into [-size, 0]: by one tile as a frame
// normally needs, or, when it is further out (a speed of more than a tile a
// frame, or a stored value), by the remainder in one step.
float WrapOffset(float o, int64_t size) {
  const float s = static_cast<float>(size);
  if (o < -s) o += s;
  else if (o > 0.0f) o -= s;
  if (o < -s || o > 0.0f) {
    o = std::fmod(o, s);
    if (o > 0.0f) o -= s;
  }
  return o;
}

void DrawTiledScrollKeyed(float vx, float vy, float px, float py, int32_t slot, const platform::Rect& src,
                          ObjectRecord& obj) {
  TileGrid g;
  if (!MakeGrid(px, py, src, obj, g)) return;
  const platform::Surface* work = SlotSurface(WorkSurface);
  const bool block = (g.nx > 1 || g.ny > 1) && work && g.tw <= work->width() && g.th <= work->height() &&
                     work != g_screen.backBuffer;
  if (block) {
    BuildBlock(slot, src, g, 0, 0, *work);
    TilesFromBlock(0, g, true);
  } else {
    TilesDirect(slot, src, g, true);
  }
  AdvanceOffsets(obj, vx, vy, g);
}

// Run with the work surface as the drawing target, which it covers whole
// whatever the scene clip: the effects that follow read the screen area of
// the work surface (the waves wrap its lines round), and the back buffer
// they draw onto is clipped as usual.  The block is built in the band of
// the work surface's bottom 64 rows; the tiles are then clipped above the
// band so that no tile overwrites the block it is copied from.  When the
// band would overlap the screen area (a game nearly as high as it is wide)
// or the block is higher than the band, the tiles are drawn one by one from
// the image instead.
void DrawTiledScrollOpaque(float vx, float vy, float px, float py, int32_t slot, const platform::Rect& src,
                           ObjectRecord& obj) {
  TileGrid g;
  if (!MakeGrid(px, py, src, obj, g)) return;
  const platform::Surface* work = SlotSurface(WorkSurface);
  const platform::Surface* target = g_screen.backBuffer;
  const platform::Rect saved = ClipRect;
  if (target) ClipRect = platform::Rect{0, 0, target->width(), target->height()};
  if (g.nx == 1 && g.ny == 1) {
    TilesDirect(slot, src, g, false);
  } else if (work && work == target && work->height() - kBandRows >= g_screen.surfaceHeight && g.th <= kBandRows &&
             g.tw <= work->width()) {
    const int64_t band = work->height() - kBandRows;
    BuildBlock(slot, src, g, 0, band, *work);
    ClipRect.bottom = static_cast<int32_t>(band);
    OpaqueTilesFromBlock(band, g, *SlotSurface(WorkSurface));
  } else {
    TilesDirect(slot, src, g, false);
  }
  ClipRect = saved;
  AdvanceOffsets(obj, vx, vy, g);
}

void DrawTiledScrollObject(int32_t obj) {
  ObjectFrame f;
  if (!ReadObjectFrame(obj, f)) return;
  ObjectRecord& r = *f.rec;
  DrawTiledScrollKeyed(static_cast<float>(r.dTilXSp()), static_cast<float>(r.dTilYSp()), r.dXdwpos(), r.dYdwpos(),
                       SceneImageSlot(f.image, false), f.src, r);
}

namespace {

// ClearScreenBlack on the work surface: the screen area (on the surface)
// set to 0, a row at a time with memset.
void ClearScreenAreaBlack(platform::Surface& work) {
  const int32_t w = std::min(g_screen.surfaceWidth, work.width()), h = std::min(g_screen.surfaceHeight, work.height());
  if (w <= 0 || h <= 0) return;
  const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(work.bytesPerPixel());
  for (int32_t y = 0; y < h; ++y) std::memset(work.row<uint8_t>(y), 0, bytes);
}

// True when every tile of the opaque scroll is copied whole: a tile that
// lies on an image other than the work surface, in the same pixel format.
// The tiles then cover the whole screen area of the work surface (the grid
// starts at most two tiles left of and above it and runs past its far
// edges), so clearing it first would change no pixel.
bool TilesCoverScreenArea(int32_t slot, const platform::Rect& src, const platform::Surface& work) {
  const platform::Surface* s = SlotSurface(slot);
  return s && s != &work && s->format() == work.format() && src.left >= 0 && src.top >= 0 && src.left < src.right &&
         src.top < src.bottom && src.right <= s->width() && src.bottom <= s->height();
}

// The first steps of the full-screen backgrounds: the tiles composed opaque
// on a black work surface over the screen area.  False when nothing is to be
// drawn: a target size above the game size, or no work surface.
bool ComposeTiles(const ObjectFrame& f) {
  ObjectRecord& r = *f.rec;
  if (r.dSXsize() > static_cast<float>(g_options.gameWidth) || r.dSYsize() > static_cast<float>(g_options.gameHeight))
    return false;
  platform::Surface* work = SlotSurface(WorkSurface);
  if (!work) return false;
  const int32_t slot = SceneImageSlot(f.image, false);
  platform::Surface* const target = g_screen.backBuffer;
  g_screen.backBuffer = work;
  if (!TilesCoverScreenArea(slot, f.src, *work)) ClearScreenAreaBlack(*work);
  DrawTiledScrollOpaque(static_cast<float>(r.dTilXSp()), static_cast<float>(r.dTilYSp()), r.dXdwpos(), r.dYdwpos(),
                        slot, f.src, r);
  g_screen.backBuffer = target;
  return true;
}

template <typename Blend>
void TiledBlend(int32_t obj, Blend blend) {
  ObjectFrame f;
  if (!ReadObjectFrame(obj, f) || !ComposeTiles(f)) return;
  blend(platform::Rect{0, 0, g_screen.surfaceWidth, g_screen.surfaceHeight}, Strength(*f.rec));
}

template <typename P>
void TiledTranslucent(int32_t obj) {
  TiledBlend(obj, [](const platform::Rect& all, float s) { DrawAlpha<P>(0, 0, WorkSurface, all, s); });
}
template <typename P>
void TiledAdditiveScaled(int32_t obj) {
  TiledBlend(obj, [](const platform::Rect& all, float s) { DrawAddScaled<P>(0, 0, WorkSurface, all, s); });
}

}  // namespace

void DrawBackgroundWave(int32_t obj) {
  ObjectFrame f;
  if (!ReadObjectFrame(obj, f) || !ComposeTiles(f)) return;
  ObjectRecord& r = *f.rec;
  WaveScreenRaster(r.dWaveMd(), r.dWaveWt(), r.dWaveSz(), static_cast<float>(r.dWaveSp()), r);
}

void DrawBackgroundShake(int32_t obj) {
  ObjectFrame f;
  if (ReadObjectFrame(obj, f) && ComposeTiles(f)) ShakeScreenLines(f.rec->dGapSz());
}

void DrawTiledTranslucent32(int32_t obj) { TiledTranslucent<uint32_t>(obj); }
void DrawTiledTranslucent16(int32_t obj) { TiledTranslucent<uint16_t>(obj); }
void DrawTiledAdditiveScaled32(int32_t obj) { TiledAdditiveScaled<uint32_t>(obj); }
void DrawTiledAdditiveScaled16(int32_t obj) { TiledAdditiveScaled<uint16_t>(obj); }

}  // namespace hv::elDraw
