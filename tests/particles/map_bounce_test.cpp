#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/scene_resources.h"
#include "particle_env.h"
#include "particles/emitter_update.h"
#include "support/records.h"

namespace hv::test {
namespace {

// A 4 x 4 map of 16-pixel cells as map 0 of the scene, and record 1 the
// map layer that names it.
struct MapEnv {
  ParticleEnv env{64, 64};
  MapRecord* map = nullptr;
  MapEnv() {
    auto m = std::make_unique<MapRecord>();
    m->width = m->height = 4;
    m->cellSize = 16;
    m->cells.assign(16, 0);
    map = m.get();
    g_sceneResources.maps.push_back(std::move(m));
  }
  ~MapEnv() { g_sceneResources.maps.clear(); }
  void Cell(int c, int r, uint8_t v) { map->cells[static_cast<size_t>(r * 4 + c)] = v; }
  void Attribute(uint8_t v, int32_t type, int32_t rise, int32_t run, float offset) {
    map->attributeFlag = 1;
    uint8_t* e = map->attributes + v * 16;
    std::memcpy(e, &type, 4);
    std::memcpy(e + 4, &rise, 4);
    std::memcpy(e + 8, &run, 4);
    std::memcpy(e + 12, &offset, 4);
  }
  // Emitter 0 (gravity on the map) with one particle at (x, y) moving
  // straight down at vy per frame.
  void Drop(float x, float y, int32_t speed, std::vector<ObjectRecord> more = {}) {
    ObjectRecord e = MakeEmitter(2, 0, 50);
    EmitterView v(e);
    v.set_motionKind(3);
    v.set_mapLayer(1);
    v.set_areaX(static_cast<int32_t>(x));
    v.set_areaY(static_cast<int32_t>(y));
    v.set_emissionAngle(128);
    v.set_speed(speed);
    v.set_bounceFactor(50);
    v.set_bounceLoss(20);
    ObjectRecord layer = PlainObject();
    layer.set_kind(kKindMapLayer);
    layer.set_b(0, 0);
    std::vector<ObjectRecord> recs{e, layer};
    recs.insert(recs.end(), more.begin(), more.end());
    env.Load(recs);
    EmitterEmit(0);
    env.P(0, 0).vx = 1.0f;  // a sideways part that the keep factor scales
  }
  ParticleRecord& P() { return env.P(0, 0); }
};

// A point particle falling from one row into a solid cell of the next
// comes to rest half a pixel above the cell with vy reversed and halved,
// vx kept at 80 percent.
TEST(MapBounce, FallingIntoASolidCell) {
  MapEnv m;
  m.Cell(1, 1, 7);
  m.Drop(24, 12, 500);
  m.env.E(0).set_solidLow(5);
  m.env.E(0).set_solidHigh(9);
  RunEmitterObject(0);
  EXPECT_FLOAT_EQ(m.P().y + 1.0f, 16.0f - 0.5f);
  EXPECT_FLOAT_EQ(m.P().vy, -2.5f);
  EXPECT_FLOAT_EQ(m.P().vx, 0.8f);
  EXPECT_EQ(m.P().angle, static_cast<float>(AngleFromVectorOr(0.8f, -2.5f, 0)));
  // A high bound below the low one is raised to it: 7 alone is solid.
  m.Drop(24, 12, 500);
  m.env.E(0).set_solidLow(7);
  m.env.E(0).set_solidHigh(1);
  RunEmitterObject(0);
  EXPECT_FLOAT_EQ(m.P().vy, -2.5f);
}

// In range mode 0..0 on a map without attribute table, empty cells (value
// 0) are the solid ones.
TEST(MapBounce, RangeZeroMakesEmptyCellsSolid) {
  MapEnv m;
  for (int c = 0; c < 4; ++c) m.Cell(c, 0, 3);
  m.Drop(24, 12, 500);
  RunEmitterObject(0);
  EXPECT_FLOAT_EQ(m.P().y, 14.5f);
  EXPECT_LT(m.P().vy, 0.0f);
}

// A floor slope of rise 1 over run 2: the velocity mirrored across the
// line, the particle half a pixel above it at its centre column.
TEST(MapBounce, FloorSlopeMirrorsTheVelocity) {
  MapEnv m;
  m.Attribute(4, 2, 1, 2, 0.0f);
  m.Cell(1, 1, 4);
  m.Drop(24, 14, 500);
  m.env.E(0).set_bounceFactor(100);
  m.env.E(0).set_bounceLoss(0);
  m.P().vx = 0.0f;
  RunEmitterObject(0);
  // Line height at x = 24: 16 + (24 - 16) / 2 = 20; the box bottom (y + 1) 0.5 above it.
  EXPECT_FLOAT_EQ(m.P().y, 18.5f);
  EXPECT_NEAR(m.P().vx, 4.0f, 1e-5);
  EXPECT_NEAR(m.P().vy, -3.0f, 1e-5);
  // A run of 0 leaves the particle alone.
  m.Attribute(4, 2, 1, 0, 0.0f);
  m.Drop(24, 14, 500);
  m.P().vx = 0.0f;
  RunEmitterObject(0);
  EXPECT_FLOAT_EQ(m.P().y, 19.0f);
  EXPECT_FLOAT_EQ(m.P().vy, 5.0f);
}

// Map hit action 2: the death child fires at the bounce and again when the
// life span, set by the hit, ends in the same walk.
TEST(MapBounce, HitActionsEndTheParticleAndFireChildren) {
  MapEnv m;
  m.Cell(1, 1, 7);
  m.Drop(24, 12, 500, {MakeEmitter(8, 0, 50)});
  EmitterView e = m.env.E(0);
  e.set_solidLow(7);
  e.set_solidHigh(7);
  e.set_mapHitAction(2);
  e.set_deathChild(2);
  e.set_deathBurst(1);
  RunEmitterObject(0);
  EXPECT_EQ(m.P().life, 0);
  EXPECT_EQ(m.env.E(2).liveCount(), 2);
  EXPECT_EQ(m.env.E(2).areaY(), 14);
}

// No map, a map number outside the list, a record that is no map layer and
// a cell size of 0: the particle falls as without a map.
TEST(MapBounce, NothingToBounceOn) {
  for (int k = 0; k < 4; ++k) {
    MapEnv m;
    m.Cell(1, 1, 7);
    m.Drop(24, 12, 500);
    m.env.E(0).set_solidLow(7);
    m.env.E(0).set_solidHigh(7);
    if (k == 0) m.env.E(0).set_mapLayer(0);
    if (k == 1) m.env.h.At(1).set_b(0, 3);
    if (k == 2) m.env.h.At(1).set_kind(kKindPlain);
    if (k == 3) m.map->cellSize = 0;
    RunEmitterObject(0);
    EXPECT_FLOAT_EQ(m.P().y, 17.0f) << k;
    EXPECT_FLOAT_EQ(m.P().vy, 5.0f) << k;
  }
}

// A point particle that crosses a row line and a column line in one frame,
// its box leaving its old column entirely.  Onto a floor (the whole row
// solid) it lands on the top face and stays above the floor on later
// frames; onto the corner of a lone block (the cell under its old column
// empty) the corner rule pushes it back out of the block's column.
TEST(MapBounce, DiagonalLandingOfABoxNoWiderThanACell) {
  struct Case {
    const char* name;
    bool floor;
    float x, y, vx, vy;  // after the bounce
  };
  const Case cases[] = {
      {"floor", true, 34.0f, 14.5f, 4.0f, -2.5f},
      {"lone block corner", false, 30.5f, 17.0f, -2.0f, 5.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    MapEnv m;
    if (k.floor) {
      for (int c = 0; c < 4; ++c) m.Cell(c, 1, 7);
    } else {
      m.Cell(2, 1, 7);
    }
    m.Drop(24, 12, 500);
    m.env.E(0).set_solidLow(7);
    m.env.E(0).set_solidHigh(7);
    // Box 29..31 x 11..13 (cell 1, 0) moving to 33..35 x 16..18 (cell 2, 1).
    m.P().x = 30.0f;
    m.P().y = 12.0f;
    m.P().vx = 4.0f;
    m.P().vy = 5.0f;
    RunEmitterObject(0);
    EXPECT_FLOAT_EQ(m.P().x, k.x);
    EXPECT_FLOAT_EQ(m.P().y, k.y);
    EXPECT_FLOAT_EQ(m.P().vx, k.vx);
    EXPECT_FLOAT_EQ(m.P().vy, k.vy);
    if (!k.floor) continue;
    for (int frame = 0; frame < 40 && m.P().life > 0; ++frame) {
      RunEmitterObject(0);
      EXPECT_LE(m.P().y + 1.0f, 16.0f) << "frame " << frame;
    }
  }
}

}  // namespace
}  // namespace hv::test
