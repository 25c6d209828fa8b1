// Tile-map commands and the map hit test, on small maps built in code.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "commands/handlers.h"
#include "commands/map_collision.h"
#include "engine/interpreter.h"
#include "engine/object_table.h"
#include "gamedata/map_file.h"
#include "engine/scene_resources.h"
#include "support/harness.h"
#include "support/map_writer.h"
#include "support/records.h"

namespace hv {
namespace {

using test::BuildMap;

// Variable numbers.
constexpr int32_t kRetVal = 1, kXnpos = 13, kYnpos = 14;
constexpr int32_t kB1 = 101, kB2 = 102, kB3 = 103, kF0 = 400, kF1 = 401;

constexpr int32_t kObj = 0, kMapObj = 1;

// Record 0 is the moving object, record 1 the map layer of map 0.
class TileMaps : public ::testing::Test {
 protected:
  void Use(MapRecord map) {
    g_sceneResources.maps.clear();
    g_sceneResources.maps.push_back(std::make_unique<MapRecord>(std::move(map)));
    ObjectRecord layer = test::PlainObject();
    layer.set_kind(kKindMapLayer);
    layer.set_b(0, 0);
    h.Load({test::PlainObject(), layer, test::PlainObject()});
  }
  ~TileMaps() override { g_sceneResources.maps.clear(); }
  MapRecord& map() { return *g_sceneResources.maps[0]; }
  ObjectRecord& o() { return h.At(kObj); }
  // A box of the given size at its current position, moving to the next.
  void Box(float x, float y, float nx, float ny, int32_t w = 16, int32_t hgt = 16) {
    o().set_cXpos(x);
    o().set_cYpos(y);
    o().set_cXnpos(nx);
    o().set_cYnpos(ny);
    o().set_cXadd(nx - x);
    o().set_cYadd(ny - y);
    o().set_cHitX1(0);
    o().set_cHitY1(0);
    o().set_cHitX2(w - 1);
    o().set_cHitY2(hgt - 1);
    o().set_centreX(w / 2);
    o().set_centreY(hgt / 2);
  }
  int32_t Flags() { return o().b(1); }

  test::Harness h;
};

// Falling onto a flat row of solid cells: the bottom ends 0.5 pixel above
// the lower boundary of the row it occupied before the frame.
TEST_F(TileMaps, LandsOnAFloorHalfAPixelAbove) {
  Use(BuildMap(16, {"....", "....", "1111"}));
  Box(16, 16, 16, 20);  // bottom from 31 to 35: row 1 to row 2
  CmdMapCollide(kObj, kMapObj, kB1, 1, 1);
  EXPECT_EQ(o().cYnpos() + 15.0f, 31.5f);
  EXPECT_EQ(o().cYnpos(), 16.5f);
  EXPECT_EQ(o().cYadd(), 0.0f);
  EXPECT_EQ(o().cXadd(), 0.0f);  // it did not move across
  EXPECT_EQ(Flags(), 4);
  EXPECT_EQ(o().cRetVal(), 1);
}

// The four single-side pushes put the leading edge back on the boundary
// of the row or column the box occupied before.
TEST_F(TileMaps, SingleSidePushes) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    float x, y, nx, ny;
    float wantX, wantY;
    int32_t flags;
  } cases[] = {
      {"from the right", {"1...", "1...", "1..."}, 16, 16, 12, 16, 16.0f, 16.0f, 8},
      {"from the left", {"...1", "...1", "...1"}, 32, 16, 36, 16, 32.5f, 16.0f, 2},
      {"from below", {"1111", "....", "...."}, 16, 16, 16, 12, 16.0f, 16.0f, 1},
      {"from above", {"....", "....", "1111"}, 16, 16, 16, 20, 16.0f, 16.5f, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Use(BuildMap(16, c.rows));
    Box(c.x, c.y, c.nx, c.ny);
    CmdMapCollide(kObj, kMapObj, kB1, 1, 1);
    EXPECT_EQ(o().cXnpos(), c.wantX);
    EXPECT_EQ(o().cYnpos(), c.wantY);
    EXPECT_EQ(Flags(), c.flags);
    EXPECT_EQ(o().cRetVal(), 1);
    const bool vertical = c.flags == 1 || c.flags == 4;
    EXPECT_EQ(o().cYadd(), vertical ? 0.0f : c.ny - c.y);
    EXPECT_EQ(o().cXadd(), vertical ? c.nx - c.x : 0.0f);
  }
}

// A diagonal approach that meets only the corner cell lands on it when the
// horizontal speed is at least the vertical one, else it is pushed aside.
TEST_F(TileMaps, TheCornerRule) {
  struct Case {
    const char* name;
    float vx, vy;
    float wantX, wantY;
    int32_t flags;
  } cases[] = {
      {"equal speeds land", 4, 4, 20.0f, 16.5f, 4},
      {"faster across lands", 4, 3.99f, 20.0f, 16.5f, 4},
      {"faster down is pushed aside", 3.99f, 4, 16.5f, 20.0f, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Use(BuildMap(16, {"....", "....", "..1.", "...."}));
    Box(16, 16, 20, 20);  // rows and columns 1 to 1..2: only cell (2, 2) is solid
    o().set_cXadd(c.vx);
    o().set_cYadd(c.vy);
    CmdMapCollide(kObj, kMapObj, kB1, 1, 1);
    EXPECT_EQ(o().cXnpos(), c.wantX);
    EXPECT_EQ(o().cYnpos(), c.wantY);
    EXPECT_EQ(Flags(), c.flags);
    EXPECT_EQ(o().cYadd(), c.flags == 4 ? 0.0f : c.vy);
    EXPECT_EQ(o().cXadd(), c.flags == 2 ? 0.0f : c.vx);
  }
}

// Solid cells along the leading row or column decide before the corner.
TEST_F(TileMaps, DiagonalEdgesPushBeforeTheCorner) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    float wantX, wantY;
    int32_t flags;
  } cases[] = {
      {"floor under the box", {"....", "....", "1111", "...."}, 20.0f, 16.5f, 4},
      {"wall beside the box", {"..1.", "..1.", "..1.", "...."}, 16.5f, 20.0f, 2},
      {"floor and wall", {"..1.", "..1.", "1111", "...."}, 16.5f, 16.5f, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Use(BuildMap(16, c.rows));
    Box(16, 16, 20, 20);
    o().set_cXadd(1);
    o().set_cYadd(9);  // the corner rule would push aside
    CmdMapCollide(kObj, kMapObj, kB1, 1, 1);
    EXPECT_EQ(o().cXnpos(), c.wantX);
    EXPECT_EQ(o().cYnpos(), c.wantY);
    EXPECT_EQ(Flags(), c.flags);
  }
}

// A box already inside a solid cell before its move has hit bits 0: a hit,
// and no push.
TEST_F(TileMaps, AHitWithoutASideIsNotPushed) {
  Use(BuildMap(16, {"....", ".1..", "...."}));
  Box(16, 16, 17, 17, 8, 8);
  CmdMapCollide(kObj, kMapObj, kB1, 1, 1);
  EXPECT_EQ(o().cRetVal(), 1);
  EXPECT_EQ(Flags(), 0);
  EXPECT_EQ(o().cXnpos(), 17.0f);
  EXPECT_EQ(o().cYnpos(), 17.0f);
  EXPECT_EQ(o().cYadd(), 1.0f);
}

// The tile range decides in range mode; a box missing every solid cell
// gets cRetVal 0 and flags 0.
TEST_F(TileMaps, TileRangeAndMisses) {
  Use(BuildMap(16, {"....", "....", "3579"}));
  o().set_b(1, 99);
  Box(0, 16, 16, 20, 64, 16);
  CmdMapCollide(kObj, kMapObj, kB1, 4, 6);  // only the 5 lies in 4..6
  EXPECT_EQ(Flags(), 4);
  Box(0, 16, 16, 20, 64, 16);
  CmdMapCollide(kObj, kMapObj, kB1, 10, 20);
  EXPECT_EQ(o().cRetVal(), 0);
  EXPECT_EQ(Flags(), 0);
  EXPECT_EQ(o().cYnpos(), 20.0f);
}

TEST_F(TileMaps, KeepVelocityMovesButLeavesTheVelocity) {
  Use(BuildMap(16, {"....", "....", "1111"}));
  Box(16, 16, 18, 20);
  CmdMapCollideKeepVelocity(kObj, kMapObj, kB1, 1, 1);
  EXPECT_EQ(o().cYnpos(), 16.5f);
  EXPECT_EQ(o().cXadd(), 2.0f);
  EXPECT_EQ(o().cYadd(), 4.0f);
  EXPECT_EQ(Flags(), 4);
}

// Restitution 80 and friction 10 on a flat floor: a downward speed of 5
// becomes an upward 3.9999998 (e is 80 x the single-precision 0.01) and 90 %
// of the horizontal speed is kept.  Without an attribute table the cells of
// value 0 are the solid ones.
TEST_F(TileMaps, BounceOnAFloorOfEmptyCells) {
  Use(BuildMap(16, {"1111", "1111", "...."}));
  Box(16, 16, 18, 21);
  o().set_cXadd(2);
  o().set_cYadd(5);
  CmdMapBounce(kObj, kMapObj, kB1, 80, 10);
  EXPECT_EQ(o().cYadd(), -3.9999998f);
  EXPECT_EQ(o().cXadd(), 0.9f * 2.0f);
  EXPECT_EQ(o().cYnpos(), 16.5f);
  EXPECT_EQ(Flags(), 4);
  EXPECT_EQ(o().cRetVal(), 1);
}

TEST_F(TileMaps, BounceOffAWallKeepsFrictionOnTheOtherAxis) {
  Use(BuildMap(16, {"..11", "..11", "..11"}));
  Box(32, 16, 28, 16);
  o().set_cXadd(-4);
  o().set_cYadd(2);
  CmdMapBounce(kObj, kMapObj, kB1, 50, 25);
  EXPECT_EQ(o().cXnpos(), 32.0f);
  EXPECT_EQ(o().cXadd(), 2.0f);
  EXPECT_EQ(o().cYadd(), 1.5f);
  EXPECT_EQ(Flags(), 8);
}

// Attribute mode: type 1 solid, 2 floor slope, 3 ceiling slope.
MapRecord SlopeMap(const std::vector<std::string>& rows, const std::vector<test::AttributeSpec>& entries) {
  MapRecord m = BuildMap(16, rows);
  m.attributeFlag = 1;
  const std::vector<uint8_t> table = test::AttributeTable(entries);
  std::copy(table.begin(), table.end(), m.attributes);
  return m;
}

// A box falling onto a floor slope (rise 1, run 2: half a pixel down per
// pixel right) stands on the surface under its centre column.
TEST_F(TileMaps, LandsOnAFloorSlopeUnderItsCentre) {
  Use(SlopeMap({"....", "....", ".2..", "1111"}, {{2, kCellFloorSlope, 1, 2, 0.0f}, {1, kCellSolid, 0, 0, 0.0f}}));
  Box(16, 8, 16, 25);  // centre column 24: the surface is 32 + 0.5 x 8 = 36
  CmdMapCollide(kObj, kMapObj, kB1, 0, 0);
  EXPECT_EQ(o().cYnpos() + 15.0f, 36.0f);
  EXPECT_EQ(o().cYadd(), 0.0f);
  EXPECT_EQ(Flags(), 4);
  EXPECT_EQ(o().cRetVal(), 1);

  // Above the surface it is not moved, but it is a hit.
  Box(16, 8, 16, 19);
  CmdMapCollide(kObj, kMapObj, kB1, 0, 0);
  EXPECT_EQ(o().cYnpos(), 19.0f);
  EXPECT_EQ(Flags(), 0);
  EXPECT_EQ(o().cRetVal(), 1);
}

TEST_F(TileMaps, RisesIntoACeilingSlope) {
  // Rise -1, run 1, top offset 10: at x = 20 the surface is 10 - 4 = 6.
  Use(SlopeMap({".3..", "....", "...."}, {{3, kCellCeilingSlope, -1, 1, 10.0f}}));
  Box(12, 20, 12, 3);
  CmdMapCollide(kObj, kMapObj, kB1, 0, 0);
  EXPECT_EQ(o().cYnpos(), 6.0f);
  EXPECT_EQ(o().cYadd(), 0.0f);
  EXPECT_EQ(Flags(), 1);
}

// Bouncing on a slope mirrors the velocity in the slope line: straight
// down onto a 45-degree floor goes off to the right.
TEST_F(TileMaps, BounceOnASlopeMirrorsTheVelocity) {
  Use(SlopeMap({"....", "....", ".2..", "...."}, {{2, kCellFloorSlope, 1, 1, 0.0f}}));
  Box(16, 8, 16, 25);
  o().set_cXadd(0);
  o().set_cYadd(4);
  CmdMapBounce(kObj, kMapObj, kB1, 100, 0);
  EXPECT_NEAR(o().cXadd(), 4.0f, 1e-5);
  EXPECT_NEAR(o().cYadd(), 0.0f, 1e-5);
  EXPECT_EQ(o().cYnpos() + 15.0f, 40.0f);  // 32 + 1 x 8
  EXPECT_EQ(Flags(), 4);
}

// Types in range mode mean nothing; a slope whose run is 0 has no line.
TEST_F(TileMaps, SlopesOnlyInAttributeModeAndNeverWithRunZero) {
  Use(SlopeMap({"....", "....", ".2..", "...."}, {{2, kCellFloorSlope, 1, 0, 0.0f}}));
  Box(16, 8, 16, 25);
  CmdMapCollide(kObj, kMapObj, kB1, 0, 0);
  EXPECT_EQ(o().cRetVal(), 1);
  EXPECT_EQ(o().cYnpos(), 25.0f);
  EXPECT_EQ(Flags(), 0);
  Box(16, 8, 16, 25);
  CmdMapCollide(kObj, kMapObj, kB1, 2, 2);  // range mode: the 2 is a solid block
  EXPECT_EQ(o().cYnpos(), 16.5f);
  EXPECT_EQ(Flags(), 4);
}

// Detection only: a type-2 cell and a solid cell entered from the left.
TEST_F(TileMaps, HitFlagsReportSidesAndSlopes) {
  Use(SlopeMap({"....", ".21.", "...."}, {{2, kCellFloorSlope, 1, 2, 0.0f}, {1, kCellSolid, 0, 0, 0.0f}}));
  Box(4, 16, 20, 16, 16, 16);  // columns 0..0 before, 1..2 now
  CmdMapHitFlags(kObj, kMapObj, kB1, 0, 0);
  EXPECT_EQ(Flags(), 0x12);
  EXPECT_EQ(o().cRetVal(), 1);
  EXPECT_EQ(o().cXnpos(), 20.0f);
  Box(4, 40, 4, 40);
  CmdMapHitFlags(kObj, kMapObj, kB1, 0, 0);
  EXPECT_EQ(Flags(), 0);
  EXPECT_EQ(o().cRetVal(), 0);
}

// Slope 100, offset 0, centre 4 pixels right of the matching cell's left
// edge and bottom below the line: the bottom ends at the cell's top - 4.5.
TEST_F(TileMaps, OperandSlopeOfFourAndAHalfPixels) {
  Use(BuildMap(16, {"....", "....", ".7..", "...."}));
  Box(12, 25, 12, 25);
  CmdMapSlopeFloorCentre(kObj, kMapObj, 7, 100, 0);
  EXPECT_EQ(o().cYnpos() + 15.0f, 32.0f - 4.5f);
  EXPECT_EQ(o().cRetVal(), 1);
  // Already above the line: nothing moves, cRetVal 0.
  CmdMapSlopeFloorCentre(kObj, kMapObj, 7, 100, 0);
  EXPECT_EQ(o().cRetVal(), 0);
  // Another tile value does not match.
  Box(12, 25, 12, 25);
  CmdMapSlopeFloorCentre(kObj, kMapObj, 8, 100, 0);
  EXPECT_EQ(o().cYnpos(), 25.0f);
  EXPECT_EQ(o().cRetVal(), 0);
}

TEST_F(TileMaps, OperandSlopeEdgesAndCeilings) {
  struct Case {
    const char* name;
    void (*cmd)(int32_t, int32_t, int32_t, int32_t, int32_t);
    int32_t slope, offset;
    float y, wantY;
    int32_t ret;
  } cases[] = {
      // Box 0..15 at x = 16: edge x = 31 (s >= 0) or 16 (s < 0), column 1.
      {"floor edge, positive slope: right corner", CmdMapSlopeFloorEdge, 50, 0, 25, 32.0f - 0.5f * 15 - 15 - 0.5f, 1},
      {"floor edge, negative slope: left corner", CmdMapSlopeFloorEdge, -50, 0, 25, 32.0f - 15 - 0.5f, 1},
      // Ceiling: row of the top; box top at y = 20 in row 1, line at 16 - s x mod + offset.
      {"ceiling centre", CmdMapSlopeCeilingCentre, 100, 10, 17, 16.0f - 8 + 10 + 0.5f, 1},
      {"ceiling edge, positive slope: left corner", CmdMapSlopeCeilingEdge, 100, 10, 17, 16.0f + 10 + 0.5f, 1},
      {"ceiling below the box", CmdMapSlopeCeilingCentre, 100, 0, 20, 20.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Use(BuildMap(16, {"....", ".7..", ".7..", "...."}));
    Box(16, c.y, 16, c.y);
    c.cmd(kObj, kMapObj, 7, c.slope, c.offset);
    EXPECT_EQ(o().cYnpos(), c.wantY);
    EXPECT_EQ(o().cRetVal(), c.ret);
  }
}

// Cell addressing truncates positions toward zero: x = -5 reads column 0.
TEST_F(TileMaps, GetAndSetTileAt) {
  Use(BuildMap(16, {"123", "456"}));
  o().set_fUser(0, -5.0f);
  o().set_fUser(1, 20.0f);
  CmdMapGetTileAt(kObj, kB2, kMapObj, kF0, kF1);
  EXPECT_EQ(o().b(2), 3);  // row 1 x width 3 + column 0
  EXPECT_EQ(o().cRetVal(), 4);
  o().set_b(3, 0x109);  // low 8 bits: 9
  CmdMapSetTileAt(kObj, kB3, kMapObj, kF0, kF1);
  EXPECT_EQ(map().cells[3], 9);
  // Outside: nothing read or written.
  o().set_cRetVal(77);
  o().set_fUser(0, 48.0f);
  CmdMapGetTileAt(kObj, kB2, kMapObj, kF0, kF1);
  CmdMapSetTileAt(kObj, kB3, kMapObj, kF0, kF1);
  EXPECT_EQ(o().cRetVal(), 77);
  EXPECT_EQ(o().b(2), 3);
  EXPECT_EQ(map().cells, (std::vector<uint8_t>{1, 2, 3, 9, 5, 6}));
  o().set_fUser(0, -16.0f);
  CmdMapGetTileAt(kObj, kB2, kMapObj, kF0, kF1);
  EXPECT_EQ(o().cRetVal(), 77);
}

TEST_F(TileMaps, LinearSetReplaceAndSize) {
  Use(BuildMap(8, {"1212", "2121"}));
  o().set_b(2, 5);
  CmdMapSetTileLinear(kObj, kMapObj, kB2, 300, 0);  // 300 & 255 = 44
  EXPECT_EQ(map().cells[5], 44);
  o().set_b(3, 7);
  CmdMapSetTileLinear(kObj, kMapObj, kB2, 300, kB3);
  EXPECT_EQ(map().cells[5], 7);
  for (int32_t i : {-1, 8, 1 << 30}) {
    o().set_b(2, i);
    CmdMapSetTileLinear(kObj, kMapObj, kB2, 99, 0);
  }
  EXPECT_EQ(map().cells, (std::vector<uint8_t>{1, 2, 1, 2, 2, 7, 2, 1}));

  o().set_b(2, 2);
  o().set_b(3, 0x203);
  CmdMapReplaceTile(kObj, kMapObj, kB2, kB3, 0);
  EXPECT_EQ(map().cells, (std::vector<uint8_t>{1, 3, 1, 3, 3, 7, 3, 1}));
  o().set_b(2, 257);  // no cell holds 257
  CmdMapReplaceTile(kObj, kMapObj, kB2, kB3, 0);
  EXPECT_EQ(map().cells[0], 1);

  CmdGetMapSize(kObj, kMapObj, kB1, kB2, kB3);
  EXPECT_EQ(o().b(1), 4);
  EXPECT_EQ(o().b(2), 2);
  EXPECT_EQ(o().b(3), 8);
}

// Map object 0 of the replace command is the running object itself.
TEST_F(TileMaps, ReplaceOnTheRunningMapLayer) {
  Use(BuildMap(8, {"11"}));
  h.At(kMapObj).set_b(2, 1);
  h.At(kMapObj).set_b(3, 4);
  CmdMapReplaceTile(kMapObj, 0, kB2, kB3, 0);
  EXPECT_EQ(map().cells, (std::vector<uint8_t>{4, 4}));
}

// A named record that is not a map layer makes every command do nothing
// at all; a map layer without a usable map hits nothing.
TEST_F(TileMaps, WrongKindsAndBrokenMaps) {
  Use(BuildMap(16, {"1111", "1111"}));
  h.At(kMapObj).set_kind(kKindPlain);
  Box(0, 0, 4, 4);
  o().set_cRetVal(55);
  o().set_b(1, 66);
  o().set_fUser(0, 0);
  o().set_fUser(1, 0);
  for (auto cmd : {CmdMapCollide, CmdMapCollideKeepVelocity, CmdMapHitFlags, CmdMapSlopeFloorCentre,
                   CmdMapSlopeCeilingCentre, CmdMapSlopeFloorEdge, CmdMapSlopeCeilingEdge})
    cmd(kObj, kMapObj, kB1, 1, 1);
  CmdMapBounce(kObj, kMapObj, kB1, 50, 50);
  CmdMapGetTileAt(kObj, kB1, kMapObj, kF0, kF1);
  CmdMapSetTileAt(kObj, kB2, kMapObj, kF0, kF1);
  CmdMapSetTileLinear(kObj, kMapObj, kB2, 9, 0);
  CmdMapReplaceTile(kObj, kMapObj, kB2, kB3, 0);
  CmdGetMapSize(kObj, kMapObj, kB1, kB2, kB3);
  for (int32_t other : {-1, 3, 1000}) CmdMapCollide(kObj, other, kB1, 1, 1);
  EXPECT_EQ(o().cRetVal(), 55);
  EXPECT_EQ(o().b(1), 66);
  EXPECT_EQ(o().cXnpos(), 4.0f);
  EXPECT_EQ(map().cells, std::vector<uint8_t>(8, 1));

  struct Broken {
    const char* name;
    int32_t mapNumber, cellSize;
  } broken[] = {{"map number beyond the list", 5, 16}, {"cell size 0", 0, 0}, {"negative cell size", 0, -16}};
  for (const Broken& b : broken) {
    SCOPED_TRACE(b.name);
    h.At(kMapObj).set_kind(kKindMapLayer);
    h.At(kMapObj).set_b(0, b.mapNumber);
    map().cellSize = b.cellSize;
    Box(0, 0, 4, 4);
    o().set_cRetVal(55);
    o().set_b(1, 66);
    CmdMapCollide(kObj, kMapObj, kB1, 1, 1);
    EXPECT_EQ(o().cRetVal(), 0);
    EXPECT_EQ(o().b(1), 0);
    EXPECT_EQ(o().cXnpos(), 4.0f);
    CmdMapBounce(kObj, kMapObj, kB1, 1, 1);
    CmdMapHitFlags(kObj, kMapObj, kB1, 1, 1);
    EXPECT_EQ(o().cRetVal(), 0);
    o().set_fUser(0, 3);
    CmdMapGetTileAt(kObj, kB2, kMapObj, kF0, kF1);
    CmdMapSetTileAt(kObj, kB2, kMapObj, kF0, kF1);
    CmdMapSlopeFloorCentre(kObj, kMapObj, 1, 100, 0);
    EXPECT_EQ(o().cXnpos(), 4.0f);
    map().cellSize = 16;
  }
}

// A map of no columns but a billion rows, under a box as tall as the map:
// there is no cell to walk, so nothing is walked, in every mode.
TEST_F(TileMaps, NoColumnsButManyRows) {
  MapRecord m = BuildMap(1, {});
  m.height = 1 << 30;
  m.attributeFlag = 1;
  Use(m);
  for (int32_t mode = 0; mode < 2; ++mode) {
    Box(0, 0, 3, 5, 8, 8);
    o().set_cHitY2(1 << 30);
    o().set_cXadd(1.0f);
    o().set_cYadd(2.0f);  // the corner rule would take the horizontal push
    o().set_cRetVal(9);
    MapHitTest(kObj, kMapObj, kB1, 0, 0, mode);
    EXPECT_EQ(o().cRetVal(), 0);
    EXPECT_EQ(Flags(), 0);
    EXPECT_EQ(o().cXnpos(), 3.0f);
  }
}

// Degenerate maps and wild positions: maps of no cells, boxes far outside
// or at NaN and infinite positions, and slope cells whose top offset throws
// the box anywhere.  Nothing is read outside the cells (the sanitizer build
// checks), and the results stay those of a hit test.
TEST_F(TileMaps, WildPositionsAndDegenerateMaps) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> positions = {-5.0f, -1e9f, 1e9f, 3e10f, -3e10f, nan, inf, -inf, 63.5f, 0.0f};
  std::vector<MapRecord> maps;
  maps.push_back(BuildMap(16, {}));
  MapRecord noColumns = BuildMap(1, {});  // no cells, but a billion rows: nothing to walk
  noColumns.height = 1 << 30;
  noColumns.attributeFlag = 1;
  maps.push_back(noColumns);
  maps.push_back(BuildMap(16, {"1"}));
  maps.push_back(SlopeMap({"2323", "3232", "1..1"}, {{2, kCellFloorSlope, 7, 1, 1e9f},
                                                       {3, kCellCeilingSlope, -3, 1, -1e9f},
                                                       {1, kCellSolid, 0, 0, 0.0f}}));
  maps.push_back(SlopeMap({"2323", "3232", "1..1"}, {{2, kCellFloorSlope, 1, 2, nan},
                                                       {3, kCellCeilingSlope, INT32_MIN, -1, inf}}));
  for (const MapRecord& m : maps) {
    for (float x : positions)
      for (float y : positions) {
        for (int mode = 0; mode < 3; ++mode) {
          Use(m);
          Box(x, y, y, x, 40, 40);
          o().set_centreX(1 << 30);
          switch (mode) {
            case 0: CmdMapCollide(kObj, kMapObj, kB1, 0, 0); break;
            case 1: CmdMapBounce(kObj, kMapObj, kB1, 80, 10); break;
            default: CmdMapHitFlags(kObj, kMapObj, kB1, 0, 0); break;
          }
          ASSERT_TRUE(o().cRetVal() == 0 || o().cRetVal() == 1);
          ASSERT_EQ(o().b(1) & ~(mode == 2 ? 0x3f : 0xf), 0);
          CmdMapSlopeFloorEdge(kObj, kMapObj, 2, -100, 5);
          CmdMapSlopeCeilingCentre(kObj, kMapObj, 3, 100, 5);
          ASSERT_TRUE(o().cRetVal() == 0 || o().cRetVal() == 1);
        }
      }
  }
}

}  // namespace
}  // namespace hv

namespace hv {
namespace {

// Through the command table inside a program run: the collision and the
// size commands act, and walking every cell of a large map is charged to
// the frame's work budget.
TEST(TileMapCommands, RunFromProgramsAndChargeTheirWork) {
  test::Harness h;
  auto big = std::make_unique<MapRecord>();
  big->width = big->height = 2048;
  big->cellSize = 16;
  big->cells.assign(size_t{2048} * 2048, 1);
  g_sceneResources.maps.clear();
  g_sceneResources.maps.push_back(std::move(big));
  ObjectRecord layer = test::PlainObject();
  layer.set_kind(kKindMapLayer);
  ObjectRecord runner = test::ProgramObject(0);
  runner.set_cScrCnt(1);  // no first-run initialisation
  runner.set_b(2, 1);
  runner.set_b(3, 2);
  h.Load({test::Program({{216, 1, 104, 105, 106}, {196, 1, 102, 103, 0}}), layer, runner});
  const int64_t budget = g_frameWorkPerFrame;
  h.RunFrames(1);
  EXPECT_EQ(h.At(2).b(4), 2048);
  EXPECT_EQ(h.At(2).b(6), 16);
  EXPECT_EQ(g_sceneResources.maps[0]->cells[12345], 2);
  EXPECT_LE(FrameWorkLeft(), budget - WorkForMemory(int64_t{2048} * 2048));
  g_sceneResources.maps.clear();
}

}  // namespace
}  // namespace hv
