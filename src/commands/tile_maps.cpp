// Tile-map commands: a map-layer object stands for its map.  They read and
// change cells, replace cell values, report the map's size, snap an object
// onto a floor or ceiling line given by operands, and collide the object's
// hit box with the map.  Every command does nothing at all when the named
// record is not a map layer.
#include <algorithm>

#include "commands/handlers.h"
#include "commands/map_collision.h"
#include "commands/operands.h"
#include "core/int_math.h"
#include "engine/interpreter.h"
#include "engine/map_record.h"

namespace hv {
namespace {

// The map of record index when it is a map layer; nullptr otherwise.  found
// tells whether the record was a map layer at all (with or without a map).
MapRecord* MapLayerMap(int64_t index, bool& found) {
  const ObjectRecord* r = RecordAt(index);
  found = r && r->kind() == kKindMapLayer;
  return found ? MapOfObject(*r) : nullptr;
}
MapRecord* MapLayerMap(int64_t index) {
  bool found;
  return MapLayerMap(index, found);
}

// The cell under the object-variable position (x, y): integer positions
// divided by the cell size toward zero, so -cs + 1..cs - 1 all fall in
// column (or row) 0.  False outside the map or for a cell size of 0.
bool CellUnder(const MapRecord& m, float x, float y, int64_t& col, int64_t& row) {
  if (m.cellSize == 0) return false;
  col = DivTrunc(TruncToInt(x), m.cellSize);
  row = DivTrunc(TruncToInt(y), m.cellSize);
  return MapCellInside(m, col, row);
}

uint8_t LowByte(int32_t v) { return static_cast<uint8_t>(static_cast<uint32_t>(v) & 0xFFu); }

enum class SlopeSide { kFloor, kCeiling };
enum class SlopeSample { kCentre, kEdge };

// Puts the box on the line of slope a3 / 100 and offset a4 through the cell
// of value a2 under the sample point, when the box lies past it:
// cRetVal := 1 when it was moved.  The velocity is left alone.
void OperandSlope(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4, SlopeSide side, SlopeSample sample) {
  bool isMap;
  const MapRecord* m = MapLayerMap(a1, isMap);
  if (!isMap) return;
  ObjectRecord& o = RunningRecord(obj);
  SetRetVal(o, 0);
  if (!m || m->cellSize == 0) return;
  const int32_t cs = m->cellSize;
  const float s = static_cast<float>(a3 / 100.0);
  float x;
  if (sample == SlopeSample::kCentre) {
    x = o.cXnpos() + static_cast<float>(o.centreX());
  } else if (side == SlopeSide::kFloor) {
    x = o.cXnpos() + static_cast<float>(s < 0.0f ? o.cHitX1() : o.cHitX2());  // bottom corner on the high side
  } else {
    x = o.cXnpos() + static_cast<float>(s < 0.0f ? o.cHitX2() : o.cHitX1());  // top corner on the low side
  }
  const int32_t edge = side == SlopeSide::kFloor ? o.cHitY2() : o.cHitY1();
  const int64_t row = TruncToInt((o.cYnpos() + static_cast<float>(edge)) / static_cast<float>(cs));
  const int64_t col = TruncToInt(x / static_cast<float>(cs));
  if (!MapCellInside(*m, col, row) || MapCellAt(*m, col, row) != a2) return;
  const float line = static_cast<float>(WrapMul(static_cast<int32_t>(row), cs)) -
                     s * static_cast<float>(RemTrunc(TruncToInt(x), cs)) + static_cast<float>(a4);
  if (side == SlopeSide::kFloor) {
    const double target = static_cast<double>(line - static_cast<float>(o.cHitY2())) - 0.5;
    if (static_cast<double>(o.cYnpos()) > target) {
      o.set_cYnpos(static_cast<float>(target));
      SetRetVal(o, 1);
    }
  } else {
    const double target = static_cast<double>(line - static_cast<float>(o.cHitY1())) + 0.5;
    if (static_cast<double>(o.cYnpos()) < target) {
      o.set_cYnpos(static_cast<float>(target));
      SetRetVal(o, 1);
    }
  }
}

}  // namespace

// 76: collide the box with the map's solid and slope cells, stopping it.
void CmdMapCollide(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  MapHitTest(obj, a1, a2, a3, a4, kMapHitCollide);
}

// 227: as 76, but the velocity is given back as it was.
void CmdMapCollideKeepVelocity(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& o = RunningRecord(obj);
  const float vx = o.cXadd(), vy = o.cYadd();
  MapHitTest(obj, a1, a2, a3, a4, kMapHitCollide);
  ObjectRecord& after = RunningRecord(obj);
  after.set_cXadd(vx);
  after.set_cYadd(vy);
}

// 260: collide and bounce with restitution a3 and friction a4 (hundredths).
void CmdMapBounce(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  MapHitTest(obj, a1, a2, a3, a4, kMapHitBounce);
}

// 289: which sides of solid cells and which slopes the box touches; nothing moves.
void CmdMapHitFlags(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  bool isMap;
  const MapRecord* m = MapLayerMap(a1, isMap);
  if (!isMap) return;
  ObjectRecord& o = RunningRecord(obj);
  const MapHitScan hit = m ? ScanMapHit(o, *m, a3, a4) : MapHitScan{};
  SetRetVal(o, hit.found ? 1 : 0);
  SetVar(o, a2, hit.found ? hit.bits : 0);
}

void CmdMapSlopeFloorCentre(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  OperandSlope(obj, a1, a2, a3, a4, SlopeSide::kFloor, SlopeSample::kCentre);
}
void CmdMapSlopeCeilingCentre(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  OperandSlope(obj, a1, a2, a3, a4, SlopeSide::kCeiling, SlopeSample::kCentre);
}
void CmdMapSlopeFloorEdge(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  OperandSlope(obj, a1, a2, a3, a4, SlopeSide::kFloor, SlopeSample::kEdge);
}
void CmdMapSlopeCeilingEdge(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  OperandSlope(obj, a1, a2, a3, a4, SlopeSide::kCeiling, SlopeSample::kEdge);
}

// 128: a1 := the linear index of the cell under (var(a3), var(a4)) of map
// object a2, cRetVal := its value; nothing outside the map.
void CmdMapGetTileAt(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  const MapRecord* m = MapLayerMap(a2);
  if (!m) return;
  ObjectRecord& o = RunningRecord(obj);
  int64_t col, row;
  if (!CellUnder(*m, Var(o, a3), Var(o, a4), col, row)) return;
  SetVar(o, a1, static_cast<double>(row * m->width + col));
  SetRetVal(o, MapCellAt(*m, col, row));
}

// 129: the cell under (var(a3), var(a4)) := low byte of int(var(a1)).
void CmdMapSetTileAt(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  MapRecord* m = MapLayerMap(a2);
  if (!m) return;
  ObjectRecord& o = RunningRecord(obj);
  int64_t col, row;
  if (!CellUnder(*m, Var(o, a3), Var(o, a4), col, row)) return;
  m->cells[static_cast<size_t>(row * m->width + col)] = LowByte(TruncToInt(Var(o, a1)));
}

// 52: cell int(var(a2)) of map object a1 := low byte of int(var(a4)), or of
// a3 when a4 is 0; an index outside the map changes nothing.
void CmdMapSetTileLinear(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  MapRecord* m = MapLayerMap(a1);
  if (!m) return;
  ObjectRecord& o = RunningRecord(obj);
  const int64_t i = TruncToInt(Var(o, a2));
  const int64_t cells = std::min<int64_t>(int64_t{m->width} * m->height, static_cast<int64_t>(m->cells.size()));
  if (m->width <= 0 || m->height <= 0 || i < 0 || i >= cells) return;
  m->cells[static_cast<size_t>(i)] = LowByte(a4 != 0 ? TruncToInt(Var(o, a4)) : a3);
}

// 196: every cell of value int(var(a2)) := low byte of int(var(a3)); map
// object 0 is the running object.
void CmdMapReplaceTile(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  MapRecord* m = MapLayerMap(a1 != 0 ? a1 : obj);
  if (!m) return;
  ObjectRecord& o = RunningRecord(obj);
  const int32_t from = TruncToInt(Var(o, a2));
  const uint8_t to = LowByte(TruncToInt(Var(o, a3)));
  ChargeWork(WorkForMemory(static_cast<int64_t>(m->cells.size())));
  for (uint8_t& c : m->cells)
    if (c == from) c = to;
}

// 216: the map's width, height and cell size into three variables.
void CmdGetMapSize(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  const MapRecord* m = MapLayerMap(a1);
  if (!m) return;
  ObjectRecord& o = RunningRecord(obj);
  SetVar(o, a2, m->width);
  SetVar(o, a3, m->height);
  SetVar(o, a4, m->cellSize);
}

}  // namespace hv
