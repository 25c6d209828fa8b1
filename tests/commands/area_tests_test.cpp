#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "commands/command_table.h"
#include "engine/object_table.h"
#include "engine/scene_resources.h"
#include "support/harness.h"
#include "support/records.h"

namespace hv {
namespace {

// A running object with a 10 x 10 cell at (x, y) and starting point (1, 2).
ObjectRecord CellAt(float x, float y, int32_t state = kStateRunning) {
  ObjectRecord r = test::PlainObject(state);
  r.set_cXnpos(x), r.set_cYnpos(y);
  r.set_cellWidth(10), r.set_cellHeight(10);
  r.set_cInitX(1), r.set_cInitY(2);
  return r;
}

// Record 0 is at (0, 0) and the scene area is (0, 0)-(100, 80); record 1 is
// an area object at (200, 0) drawing (10, 10)-(50, 50), so its area is
// (210, 10)-(250, 50).  Record 2 is the object tested.
class AreaTest : public ::testing::Test {
 protected:
  void SetUp() override { Load(CellAt(0, 0)); }
  void Load(const ObjectRecord& tested) {
    ObjectRecord area = test::PlainObject();
    area.set_cXnpos(200);
    area.set_dDwType(1);
    area.set_dDrawX1(10), area.set_dDrawY1(10), area.set_dDrawX2(50), area.set_dDrawY2(50);
    area.set_cScrCnt(1);
    h.Load({test::PlainObject(kStateStopped), area, tested});
    g_eventTrailer = EventDataTrailer{0, 0, 100, 80, 0};
  }
  void Run(int id, int a1 = 0, int a2 = 0, int a3 = 0, int a4 = 0) { RunCommand(id, 2, a1, a2, a3, a4); }
  ObjectRecord& R() { return h.At(2); }

  test::Harness h;
};

TEST_F(AreaTest, RemoveOutsideOnlyOnTheSidesOfTheMask) {
  struct Case {
    float x, y;
    int mask;
    bool removed;
  } cases[] = {
      {50, 81, 4, true},    // wholly below
      {50, 80, 4, false},   // on the bottom edge: not beyond it
      {50, -11, 4, false},  // wholly above, not in the mask
      {50, -11, 1, true},
      {101, 40, 2, true},
      {-11, 40, 8, true},
      {-10, 40, 8, false},  // the cell still reaches the area
      {-11, 40, 0, true},   // mask 0 means every side
      {50, 40, 0, false},
      {150, 150, 4, true},  // below and right
  };
  for (const Case& c : cases) {
    Load(CellAt(c.x, c.y));
    R().set_cRetVal(7);
    Run(267, 0, 0, 0, c.mask);
    EXPECT_EQ(R().state(), c.removed ? kStateRemoved : kStateRunning) << c.x << "," << c.y << " mask " << c.mask;
    EXPECT_EQ(R().cRetVal(), c.removed ? 1 : 0) << c.x << "," << c.y;
  }
}

TEST_F(AreaTest, StopOutsideWithTheMarginAndTheInitFlag) {
  Load(CellAt(105, 40));
  Run(178, 0, 0, 5, 0);  // margin 5: 105 is not beyond 100 + 5
  EXPECT_EQ(R().state(), kStateRunning);
  EXPECT_EQ(R().cRetVal(), 0);
  Run(178, 0, 1, 4, 0);
  EXPECT_EQ(R().state(), kStateStopped);
  EXPECT_EQ(R().cRetVal(), 1);
  EXPECT_EQ(R().cXnpos(), 1.0f);  // the starting values again
  EXPECT_EQ(R().cYnpos(), 2.0f);
}

TEST_F(AreaTest, AreaObjectRectangleIsShiftedByItsPosition) {
  Load(CellAt(251, 20));
  Run(267, 1, 0, 0, 0);
  EXPECT_EQ(R().state(), kStateRemoved);
  Load(CellAt(249, 20));
  Run(267, 1, 0, 0, 0);
  EXPECT_EQ(R().state(), kStateRunning);
  // Without a draw type the area object stands for the scene area at its place.
  Load(CellAt(299, 20));
  h.At(1).set_dDwType(0);
  Run(267, 1, 0, 0, 0);
  EXPECT_EQ(R().state(), kStateRunning);
  // An area object outside the table: nothing at all.
  R().set_cRetVal(7);
  Run(267, 9, 0, 0, 0);
  EXPECT_EQ(R().cRetVal(), 7);
}

TEST_F(AreaTest, ActivateInsideAndActOutside) {
  struct Case {
    float x;
    int32_t state;
    int action, mask;
    int32_t stateAfter;
    int retVal;
    float xAfter;
  } cases[] = {
      {50, kStateStopped, 1, 0, kStateRunning, 1, 50},   // inside: started
      {-20, kStateRunning, 1, 0, kStateRemoved, 0, -20},
      {-20, kStateRunning, 2, 0, kStateStopped, 0, -20},
      {-20, kStateRunning, 3, 0, kStateStopped, 0, 1},   // stopped and reset
      {-20, kStateRunning, 4, 0, kStateRunning, 0, -20}, // no such action
      {-20, kStateRunning, 0, 0, kStateRunning, 0, -20},
      {-20, kStateRunning, 1, 2, kStateRunning, 0, -20}, // left, but the mask asks for right
      {-20, kStateStopped, 1, 0, kStateStopped, 0, -20}, // only running objects are acted on
      {-10, kStateRunning, 1, 0, kStateRunning, 0, -10}, // on the outer limit: neither
  };
  for (const Case& c : cases) {
    Load(CellAt(c.x, 40, c.state));
    Run(177, 0, 0, c.action, c.mask);
    EXPECT_EQ(R().state(), c.stateAfter) << c.x << " action " << c.action;
    EXPECT_EQ(R().cRetVal(), c.retVal) << c.x << " action " << c.action;
    EXPECT_EQ(R().cXnpos(), c.xAfter) << c.x << " action " << c.action;
  }
  // The margin widens the area: -20 is inside with a margin of 11.
  Load(CellAt(-20, 40, kStateStopped));
  Run(177, 0, 11, 1, 0);
  EXPECT_EQ(R().state(), kStateRunning);
  EXPECT_EQ(R().cRetVal(), 1);
}

TEST_F(AreaTest, KeepInsideTheSceneAreaAtRecordZero) {
  h.At(0).set_cXnpos(5), h.At(0).set_cYnpos(-5);  // scene area (5, -5)-(105, 75)
  struct Case {
    float x, y, xAfter, yAfter;
    bool xStopped, yStopped;
  } cases[] = {
      {0, 0, 3, 0, true, false},     // margin x 2: left limit 3
      {50, -20, 50, -6, false, true},  // margin y 1: top limit -6
      {100, 70, 97, 66, true, true}, // right 105 + 2 - 10, bottom 75 + 1 - 10
      {50, 30, 50, 30, false, false},
  };
  for (const Case& c : cases) {
    ObjectRecord& r = R();
    r.set_cXnpos(c.x), r.set_cYnpos(c.y);
    r.set_cXadd(1), r.set_cYadd(1);
    Run(35, 0, 2, 1);
    EXPECT_EQ(r.cXnpos(), c.xAfter) << c.x << "," << c.y;
    EXPECT_EQ(r.cYnpos(), c.yAfter) << c.x << "," << c.y;
    EXPECT_EQ(r.cXadd(), c.xStopped ? 0.0f : 1.0f) << c.x << "," << c.y;
    EXPECT_EQ(r.cYadd(), c.yStopped ? 0.0f : 1.0f) << c.x << "," << c.y;
  }
}

TEST_F(AreaTest, KeepInsideAnAreaObjectUnlessItsCounterIsZero) {
  R().set_cXnpos(100), R().set_cYnpos(100);
  Run(35, 1, 0, 0);
  EXPECT_EQ(R().cXnpos(), 210.0f);
  EXPECT_EQ(R().cYnpos(), 40.0f);  // bottom 50 less the cell height
  h.At(1).set_cScrCnt(0);
  R().set_cXnpos(100), R().set_cYnpos(100);
  Run(35, 1, 0, 0);
  EXPECT_EQ(R().cXnpos(), 100.0f);
  EXPECT_EQ(R().cYnpos(), 100.0f);
}

// Map 0 of the scene: cells of 16 pixels, bounds 10 x 5 cells.  Record 3 is
// its map object at (100, 50), drawn from (8, 4): the area is (108, 54)-(268,
// 134).  Record 2 is the object tested.
class MapAreaTest : public AreaTest {
 protected:
  void SetUp() override {
    AreaTest::SetUp();
    g_sceneResources.maps.clear();
    auto map = std::make_unique<MapRecord>();
    map->width = 10, map->height = 5, map->cellSize = 16, map->boundWidth = 10, map->boundHeight = 5;
    map->cells.assign(50, 0);
    g_sceneResources.maps.push_back(std::move(map));
  }
  void TearDown() override { g_sceneResources.maps.clear(); }
  void Place(float x, float y, int32_t state = kStateRunning) {
    ObjectRecord tested = CellAt(x, y, state);
    Load(tested);
    ObjectRecord layer = test::PlainObject();
    layer.set_kind(kKindMapLayer);
    layer.set_b(0, 0);
    layer.set_cXnpos(100), layer.set_cYnpos(50);
    layer.set_dDwType(1), layer.set_dDrawX1(8), layer.set_dDrawY1(4);
    std::vector<ObjectRecord> recs(g_objects.records.begin(), g_objects.records.end() - 1);
    recs.push_back(layer);
    h.Load(recs);
  }
};

TEST_F(MapAreaTest, RemoveAndStopOutsideTheMapBounds) {
  struct Case {
    float x, y;
    int mask;
    bool outside;
  } cases[] = {
      {150, 135, 4, true},   // wholly below 134
      {150, 134, 4, false},
      {150, 43, 1, true},    // above 54 - 10 - 1
      {150, 44, 1, false},
      {269, 80, 2, true},
      {97, 80, 8, true},
      {98, 80, 0, false},
      {150, 135, 2, false},  // below, but the mask asks for right
  };
  for (const Case& c : cases) {
    Place(c.x, c.y);
    Run(38, 3, 0, 0, c.mask);
    EXPECT_EQ(R().state(), c.outside ? kStateRemoved : kStateRunning) << c.x << "," << c.y;
    EXPECT_EQ(R().cRetVal(), c.outside ? 1 : 0) << c.x << "," << c.y;
    Place(c.x, c.y);
    Run(31, 3, 1, 0, c.mask);
    EXPECT_EQ(R().state(), c.outside ? kStateStopped : kStateRunning) << c.x << "," << c.y;
    EXPECT_EQ(R().cXnpos(), c.outside ? 1.0f : c.x);  // started again when stopped
  }
  // Without a draw type the bounds start at the map object's position.
  Place(105, 80);
  h.At(3).set_dDwType(0);
  Run(38, 3, 0, 0, 8);
  EXPECT_EQ(R().state(), kStateRunning);
  Place(89, 80);
  h.At(3).set_dDwType(0);
  Run(38, 3, 0, 0, 8);
  EXPECT_EQ(R().state(), kStateRemoved);
}

TEST_F(MapAreaTest, ActivateInsideTheMapBounds) {
  Place(150, 80, kStateStopped);
  Run(30, 3, 0, 1, 0);
  EXPECT_EQ(R().state(), kStateRunning);
  EXPECT_EQ(R().cRetVal(), 1);
  Place(300, 80);
  Run(30, 3, 0, 2, 0);
  EXPECT_EQ(R().state(), kStateStopped);
  EXPECT_EQ(R().cRetVal(), 0);
  Place(300, 80);
  Run(30, 3, 40, 2, 0);  // a margin of 40 takes it in
  EXPECT_EQ(R().state(), kStateRunning);
  EXPECT_EQ(R().cRetVal(), 1);
}

TEST_F(MapAreaTest, ARecordThatIsNoMapObjectChangesNothing) {
  for (int id : {30, 31, 38}) {
    for (int target : {1, 0, 9}) {  // a plain area object, record 0, no record
      Place(1000, 1000);
      R().set_cRetVal(7);
      Run(id, target, 0, 1, 0);
      EXPECT_EQ(R().state(), kStateRunning) << id << " " << target;
      EXPECT_EQ(R().cRetVal(), 7) << id << " " << target;
    }
    // A map object whose number names no map of the scene.
    Place(1000, 1000);
    h.At(3).set_b(0, 5);
    R().set_cRetVal(7);
    Run(id, 3, 0, 1, 0);
    EXPECT_EQ(R().cRetVal(), 7) << id;
  }
}

}  // namespace
}  // namespace hv
