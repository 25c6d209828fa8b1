// The 3D tile drawers of map layers against the software ones on the same
// map, sheet and window, and the zoomed drawer's limits.
#include "d3d/map_layers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>

#include "d3d/flats.h"
#include "draw/map_draw.h"
#include "engine/map_record.h"
#include "env3d.h"
#include "support/map_writer.h"

namespace hv::test {
namespace {

struct MapEnv {
  Env3D e{48, 32};
  int32_t sheet = 0;
  MapEnv() {
    sheet = e.Texture(32, 32);  // 4 x 4 tiles of 8 pixels
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) e.slot(sheet).setPixel(x, y, 0xFF000000u | uint32_t(y * 7 + 1) << 16 | uint32_t(x * 5 + 3));
    SetSceneImages({sheet, 0});
    auto map = std::make_unique<MapRecord>(BuildMap(8, {"1234", "5.67", "89ab", "..cd"}));
    map->tilesPerRow = 4;
    map->defaultTile = 3;
    g_sceneResources.maps.clear();
    g_sceneResources.maps.push_back(std::move(map));
    g_objects.allocate(1);
    ObjectRecord& r = g_objects.records[0];
    r = PlainObject();
    r.set_kind(kKindMapLayer);
    r.set_dZoom(100.0f);
    r.set_dBlend(100);
    r.set_dDrawFn(4);
    ObjectFlatIndex = {el4D::FlatLoad(sheet)};
  }
  ~MapEnv() { g_sceneResources.maps.clear(); }
  ObjectRecord& layer() { return g_objects.records[0]; }
  std::vector<uint32_t> Draw(MapDrawFn fn, int32_t mx, int32_t my, int32_t c0, int32_t r0) {
    e.back().fillAll(0);
    fn(0, mx, my, c0, r0, 4, 2, 44, 30);
    std::vector<uint32_t> v = PixelsOf(e.back());
    for (uint32_t& p : v) p &= 0xFFFFFF;
    return v;
  }
};

// The flat drawers cover the same cells at the same places as the software
// tile drawer (the 3D one draws past the window, which the software one
// clips to ClipRect: both clip to the screen here).
TEST(MapLayers3D, FlatDrawersAgreeWithTheSoftwareOnes) {
  MapEnv m;
  ASSERT_NE(ObjectFlat(0), 0);
  for (auto [mx, my, c0, r0] : {std::tuple{0, 0, 0, 0}, {3, 5, -1, 0}, {7, 1, 2, -2}, {0, 0, 5, 5}}) {
    EXPECT_EQ(m.Draw(el4D::DrawMapLayerOpaque, mx, my, c0, r0), m.Draw(elDraw::DrawMapLayerOpaque, mx, my, c0, r0))
        << mx << "," << my << " from " << c0 << "," << r0;
    EXPECT_EQ(m.Draw(el4D::DrawMapLayerKeyed, mx, my, c0, r0), m.Draw(elDraw::DrawMapLayerKeyed, mx, my, c0, r0));
  }
  // No flat: nothing.
  ObjectFlatIndex[0] = 0;
  m.Draw(el4D::DrawMapLayerKeyed, 0, 0, 0, 0);
  EXPECT_EQ(m.e.Lit(), 0);
}

// At dZoom 100 without filter flags the zoomed drawer draws each tile as
// the flat drawer does; at 50 about the window's left edge that edge stays
// and the tiles are half as wide.  A zoom that makes tiles smaller than a
// pixel draws nothing and returns at once.
TEST(MapLayers3D, ZoomedDrawer) {
  MapEnv m;
  EXPECT_EQ(m.Draw(el4D::DrawMapLayerZoomed, 3, 5, -1, 0), m.Draw(el4D::DrawMapLayerKeyed, 3, 5, -1, 0));
  m.layer().set_dZoom(50.0f);
  m.layer().set_centreX(4);
  m.layer().set_centreY(2);
  m.Draw(el4D::DrawMapLayerZoomed, 0, 0, 0, 0);
  EXPECT_GT(m.e.Lit(), 0);
  // Cell (0, 0), tile 1, now covers (0, -2) to (4, 2): pixel (1, 0) is one
  // of tile 1's texels (sheet x 8..15, y 0..7), and cell (1, 1), empty,
  // leaves (4, 2) alone.
  const uint32_t p = m.e.back().getPixel(1, 0);
  const int64_t sx = ((p & 0xFFFF) - 3) / 5, sy = (((p >> 16) & 0xFF) - 1) / 7;
  EXPECT_TRUE(sx >= 8 && sx < 16 && sy >= 0 && sy < 8) << std::hex << p;
  EXPECT_EQ(m.e.back().getPixel(4, 2), 0u);
  for (float zoom : {0.0f, -50.0f, 1.0e-30f, 12.4f, NAN, INFINITY}) {
    m.layer().set_dZoom(zoom);
    m.Draw(el4D::DrawMapLayerZoomed, 0, 0, 0, 0);
    EXPECT_EQ(m.e.Lit(), 0) << zoom;  // 8 x 0.124 is under a pixel
  }
}

}  // namespace
}  // namespace hv::test
