#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "draw/layers.h"
#include "draw/map_draw.h"
#include "draw_env.h"
#include "engine/object_pass.h"
#include "engine/object_table.h"
#include "gamedata/map_file.h"
#include "support/harness.h"
#include "support/map_writer.h"
#include "support/records.h"

namespace hv::test {
namespace {

constexpr uint32_t kBackground = 0x1234;

// A scene of one map layer (record 0) over a tile map, on a small screen:
// tile sheet of 4 x 4 tiles of cs pixels, the scene area the whole screen.
struct MapScene {
  Harness h;
  DrawEnv env;
  int32_t sheet = 0;
  uint32_t key = 0;

  MapScene(PixelFormat f, int32_t cs, const std::vector<std::string>& rows, int w = 96, int hgt = 64)
      : env(w, hgt, f) {
    sheet = env.AddSlot(4 * cs, 4 * cs);
    FillPattern(env.slot(sheet), 3);
    key = env.slot(sheet).getPixel(1, 1);
    env.slot(sheet).setColorKey(key);
    SetSceneImages({sheet, 0});
    auto map = std::make_unique<MapRecord>(BuildMap(cs, rows));
    map->tilesPerRow = 4;
    g_sceneResources.maps.clear();
    g_sceneResources.maps.push_back(std::move(map));
    ObjectRecord layer = PlainObject();
    layer.set_kind(kKindMapLayer);
    layer.set_moveMode(5);  // paused: the move mode does nothing
    layer.set_b(0, 0);
    h.Load({layer});
    g_eventTrailer = EventDataTrailer{0, 0, w, hgt, 0};
    env.back->fillAll(kBackground);
  }
  ~MapScene() {
    g_sceneResources.maps.clear();
    g_eventTrailer = EventDataTrailer{};
  }
  MapRecord& map() { return *g_sceneResources.maps[0]; }
  ObjectRecord& layer() { return h.At(0); }

  // What the screen must show: every pixel inside the clip shows the map
  // pixel of world point (X - left + T) where T is the scroll rounded down
  // (the layer's camera minus its screen position, from the window's
  // corner); pixels outside the clip keep the background.
  std::vector<uint32_t> Expected(const Rect& clip, int32_t left, int32_t top, bool keyed) {
    const ObjectRecord& r = layer();
    const MapRecord& m = map();
    const Surface& s = env.slot(sheet);
    const int64_t sx = r.layerScreenX() + g_running.viewOffsetX, sy = r.layerScreenY() + g_running.viewOffsetY;
    const int64_t tx = static_cast<int64_t>(std::floor(left + (r.cXnpos() - static_cast<float>(sx))));
    const int64_t ty = static_cast<int64_t>(std::floor(top + (r.cYnpos() - static_cast<float>(sy))));
    std::vector<uint32_t> out;
    for (int y = 0; y < env.back->height(); ++y)
      for (int x = 0; x < env.back->width(); ++x) {
        uint32_t px = kBackground;
        if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom) {
          const int64_t wx = x - left + tx, wy = y - top + ty, cs = m.cellSize;
          const int64_t col = (wx >= 0 ? wx : wx - cs + 1) / cs, row = (wy >= 0 ? wy : wy - cs + 1) / cs;
          const int32_t v = MapTileAt(m, col, row);
          if (v != 0) {
            const uint32_t t = s.getPixel(static_cast<int>(cs * (v % 4) + (wx - col * cs)),
                                          static_cast<int>(cs * (v / 4) + (wy - row * cs)));
            if (!(keyed && t == key)) px = t;
          }
        }
        out.push_back(px);
      }
    return out;
  }
};

class MapLayers : public ::testing::TestWithParam<PixelFormat> {};

// The map lands where the camera puts it, for scrolls of either sign and
// fractions, screen positions and view offsets; nothing leaves the window.
TEST_P(MapLayers, TilesLandWhereTheCameraPutsThemInsideTheWindowOnly) {
  struct Case {
    const char* name;
    float camX, camY;
    int32_t screenX, screenY, offX, offY, drawFn;
    Rect window;  // relative to the layer's screen position
  } cases[] = {
      {"origin", 0, 0, 0, 0, 0, 0, 0, {0, 0, 96, 64}},
      {"positive fraction", 13.5f, 7.5f, 0, 0, 0, 0, 0, {0, 0, 96, 64}},
      {"negative fraction", -7.5f, -20.5f, 0, 0, 0, 0, 0, {0, 0, 96, 64}},
      {"screen position and window", 20.0f, -3.0f, 10, 6, 0, 0, 0, {5, 3, 70, 50}},
      {"view offsets", 31.0f, 9.0f, 4, 2, 7, -5, 0, {0, 0, 80, 60}},
      {"beyond the map: default tile", 200.0f, 150.0f, 0, 0, 0, 0, 0, {0, 0, 96, 64}},
      {"opaque", -17.5f, 3.0f, 0, 0, 0, 0, 1, {0, 0, 96, 64}},
      {"window smaller than a cell", 3.0f, 3.0f, 0, 0, 0, 0, 0, {30, 30, 34, 33}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapScene s(GetParam(), 8, {"1234", "5.67", "89ab", "..cd", "efe."});
    s.map().defaultTile = 3;
    g_running.viewOffsetX = c.offX;
    g_running.viewOffsetY = c.offY;
    ObjectRecord& r = s.layer();
    r.set_cXnpos(c.camX);
    r.set_cYnpos(c.camY);
    r.set_layerScreenX(c.screenX);
    r.set_layerScreenY(c.screenY);
    r.set_dDwType(1);
    r.set_dDrawX1(c.window.left);
    r.set_dDrawY1(c.window.top);
    r.set_dDrawX2(c.window.right);
    r.set_dDrawY2(c.window.bottom);
    r.set_dDrawFn(c.drawFn);
    RunMapLayerObject(0);
    const int32_t left = c.screenX + c.offX + c.window.left, top = c.screenY + c.offY + c.window.top;
    const Rect clip{std::max(left, 0), std::max(top, 0), std::min(c.screenX + c.offX + c.window.right, 96),
                    std::min(c.screenY + c.offY + c.window.bottom, 64)};
    EXPECT_EQ(PixelsOf(*s.env.back), s.Expected(clip, left, top, c.drawFn != 1));
    // The scene-area clip is left behind.
    EXPECT_EQ(ClipRect.left, std::max(c.offX, 0));
    EXPECT_EQ(ClipRect.right, std::min(96 + c.offX, 96));
  }
}

// cXnpos = -40, cell size 32, no view offset, window from 0: map column 0
// is drawn at x = 40; cells of value 0 and an outside of default tile 0
// stay empty.
TEST_P(MapLayers, NegativeCameraShiftsTheMapRight) {
  MapScene s(GetParam(), 32, {"1.", "22"}, 160, 96);
  ObjectRecord& r = s.layer();
  r.set_cXnpos(-40.0f);
  r.set_dDrawFn(1);  // opaque: every tile pixel shows
  RunMapLayerObject(0);
  const Surface& sheet = s.env.slot(s.sheet);
  EXPECT_EQ(s.env.back->getPixel(39, 0), kBackground);
  EXPECT_EQ(s.env.back->getPixel(40, 0), sheet.getPixel(32, 0));  // tile 1 at column 0
  EXPECT_EQ(s.env.back->getPixel(71, 31), sheet.getPixel(63, 31));
  EXPECT_EQ(s.env.back->getPixel(72, 0), kBackground);  // cell value 0
  EXPECT_EQ(s.env.back->getPixel(72, 32), sheet.getPixel(64, 0));  // tile 2
  EXPECT_EQ(s.env.back->getPixel(104, 0), kBackground);  // outside the map, default tile 0
  EXPECT_EQ(s.env.back->getPixel(40, 64), kBackground);
}

// With dDwType 0 the map is drawn within whatever clip is in force, over
// the scene area, and the scene-area clip is left behind.
TEST_P(MapLayers, WithoutWindowTheClipInForceCutsAndSceneAreaClipFollows) {
  MapScene s(GetParam(), 8, {"1111", "1111"}, 96, 64);
  g_eventTrailer = EventDataTrailer{0, 0, 40, 30, 0};
  elDraw::SetClipRect(8, 4, 20, 12);
  s.layer().set_dDrawFn(1);
  RunMapLayerObject(0);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 96; ++x) {
      const bool inside = x >= 8 && x < 20 && y >= 4 && y < 12;
      ASSERT_EQ(s.env.back->getPixel(x, y) != kBackground, inside) << x << "," << y;
    }
  EXPECT_EQ(ClipRect.right, 40);
  EXPECT_EQ(ClipRect.bottom, 30);
}

// Parity entries draw on their half of the frames only; entry 6 never;
// state 300 and a skipped frame draw nothing but still run the move mode.
TEST_P(MapLayers, WhenMapLayersDraw) {
  struct Case {
    const char* name;
    int32_t drawFn, state, halfAB;
    bool skip, draws;
  } cases[] = {
      {"keyed", 0, kStateRunning, 0, false, true},
      {"entry 9", 9, kStateRunning, 0, false, true},
      {"none", 6, kStateRunning, 0, false, false},
      {"parity set on 1", 7, kStateRunning, 1, false, true},
      {"parity set on 0", 7, kStateRunning, 0, false, false},
      {"parity clear on 0", 8, kStateRunning, 0, false, true},
      {"parity clear on 1", 8, kStateRunning, 1, false, false},
      {"stopped", 0, kStateStopped, 0, false, false},
      {"frame skipped", 0, kStateRunning, 0, true, false},
      {"draw kind outside the table", 10, kStateRunning, 0, false, false},
      {"negative draw kind", -1, kStateRunning, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapScene s(GetParam(), 8, {"1111", "1111"});
    // Record 1: a program adding 1 to b1 of the layer each time it runs.
    std::vector<ObjectRecord> recs = {s.layer(), Program({{14, 101, 0, 100, 0}})};
    recs[0].set_moveMode(3);
    recs[0].set_program(1);
    recs[0].set_cScrCnt(1);
    recs[0].set_state(c.state);
    recs[0].set_dDrawFn(c.drawFn);
    s.h.Load(recs);
    g_halfAB = c.halfAB;
    g_frameSkip = c.skip;
    RunMapLayerObject(0);
    g_frameSkip = false;
    EXPECT_EQ(s.layer().b(1), 1);
    bool drawn = false;
    for (uint32_t p : PixelsOf(*s.env.back)) drawn |= p != kBackground;
    EXPECT_EQ(drawn, c.draws);
  }
}

// A map whose image has no loaded surface form (the zooming modes ask only
// for textures) draws nothing: the internal slot 0 is never blitted.  So
// do maps of cell size or tiles per row 0 and unknown map numbers.
TEST_P(MapLayers, DegenerateMapsDrawNothing) {
  struct Case {
    const char* name;
    int32_t drawFn, cellSize, tilesPerRow, mapNumber;
    bool surfaceForm;
  } cases[] = {
      {"zooming mode without a 3D device", 4, 8, 4, 0, false},
      {"zooming mode 5", 5, 8, 4, 0, false},
      {"cell size 0", 0, 0, 4, 0, true},
      {"negative cell size", 0, -8, 4, 0, true},
      {"tiles per row 0", 0, 8, 0, 0, true},
      {"map number beyond the list", 0, 8, 4, 1, true},
      {"negative map number", 0, 8, 4, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapScene s(GetParam(), 8, {"1111", "1111"});
    ImageSlot savedZero = std::move(ImageTable[0]);
    ImageTable[0] = ImageSlot{};
    ImageTable[0].surface = std::make_unique<Surface>(64, 64, GetParam());
    ImageTable[0].surface->fillAll(0x77);
    if (!c.surfaceForm) SetSceneImages({0, 0});
    s.map().cellSize = c.cellSize;
    s.map().tilesPerRow = c.tilesPerRow;
    s.layer().set_b(0, c.mapNumber);
    s.layer().set_dDrawFn(c.drawFn);
    RunMapLayerObject(0);
    ImageTable[0] = std::move(savedZero);
    for (uint32_t p : PixelsOf(*s.env.back)) ASSERT_EQ(p, kBackground);
  }
}

// A default tile outside 0..255 counts as empty; inside, it fills the outside.
TEST_P(MapLayers, DefaultTileOutsideTheByteRangeIsEmpty) {
  for (int32_t tile : {256, -1, 0x10001}) {
    MapScene s(GetParam(), 8, {"1"});
    s.map().defaultTile = tile;
    s.layer().set_dDrawFn(1);
    RunMapLayerObject(0);
    EXPECT_EQ(s.env.back->getPixel(20, 20), kBackground) << tile;
    EXPECT_NE(s.env.back->getPixel(2, 2), kBackground) << tile;
  }
}

// A tile whose square does not lie whole on the tile sheet is not drawn at
// all, as a blit of it would be refused; the others are.
TEST_P(MapLayers, TilesOffTheSheetAreRefusedWhole) {
  MapScene s(GetParam(), 8, {"1357", "9.3."});
  s.env.slot(s.sheet).clearColorKey();
  // A sheet of 3.5 tiles across and 2 down: tiles 3 and 7 stick out on the
  // right, tile 9 lies below the sheet.
  const int32_t narrow = s.env.AddSlot(28, 16);
  FillPattern(s.env.slot(narrow), 5);
  SetSceneImages({narrow, 0});
  s.layer().set_dDrawFn(1);
  RunMapLayerObject(0);
  const Surface& sheet = s.env.slot(narrow);
  EXPECT_EQ(s.env.back->getPixel(0, 0), sheet.getPixel(8, 0));    // tile 1
  EXPECT_EQ(s.env.back->getPixel(7, 7), sheet.getPixel(15, 7));
  EXPECT_EQ(s.env.back->getPixel(8, 0), kBackground);             // tile 3 sticks out
  EXPECT_EQ(s.env.back->getPixel(16, 0), sheet.getPixel(8, 8));   // tile 5: (1, 1) of the sheet
  EXPECT_EQ(s.env.back->getPixel(23, 7), sheet.getPixel(15, 15));
  EXPECT_EQ(s.env.back->getPixel(24, 0), kBackground);            // tile 7 sticks out too
  EXPECT_EQ(s.env.back->getPixel(0, 8), kBackground);             // tile 9 is below the sheet
  EXPECT_EQ(s.env.back->getPixel(16, 8), kBackground);
}

INSTANTIATE_TEST_SUITE_P(Formats, MapLayers, ::testing::Values(PixelFormat::XRGB8888, PixelFormat::RGB565),
                         [](const auto& info) { return std::string(FormatName(info.param)); });

TEST(MapDrawTable, SoftwareAndThreeDFills) {
  elDraw::FillMapDrawTable(false, 0);
  for (int k : {0, 2, 3, 9, 4, 5}) EXPECT_EQ(MapDrawTable[k], elDraw::DrawMapLayerKeyed) << k;
  EXPECT_EQ(MapDrawTable[1], elDraw::DrawMapLayerOpaque);
  EXPECT_EQ(MapDrawTable[6], elDraw::DrawMapLayerNone);
  EXPECT_EQ(MapDrawTable[7], elDraw::DrawMapLayerKeyedParitySet);
  EXPECT_EQ(MapDrawTable[8], elDraw::DrawMapLayerKeyedParityClear);
  // 3D usable in mode 0: the software set, but the zooming entries are 3D only.
  elDraw::FillMapDrawTable(true, 0);
  EXPECT_EQ(MapDrawTable[0], elDraw::DrawMapLayerKeyed);
  EXPECT_NE(MapDrawTable[4], elDraw::DrawMapLayerKeyed);
  EXPECT_NE(MapDrawTable[5], elDraw::DrawMapLayerKeyed);
  elDraw::FillMapDrawTable(true, 1);
  for (int k = 0; k < kMapDrawKindCount; ++k) {
    EXPECT_NE(MapDrawTable[k], elDraw::DrawMapLayerKeyed) << k;
    EXPECT_NE(MapDrawTable[k], elDraw::DrawMapLayerOpaque) << k;
  }
  elDraw::FillMapDrawTable(false, 0);
}

}  // namespace
}  // namespace hv::test
