// Area commands: an object's cell box kept inside, or tested against, the
// rectangle of an area object, the scene area or the bounds of a map
// object; objects outside are removed or stopped, objects inside started.
#include <cstdint>

#include "commands/handlers.h"
#include "commands/operands.h"
#include "engine/object_table.h"
#include "engine/scene_resources.h"

namespace hv {
namespace {

struct Area {
  double left, top, right, bottom;
};

// The area of area object a1 (record 0 when a1 is 0): its drawn rectangle
// when a1 is not 0 and it has a draw type, else the scene area; shifted by
// its next position.  False when the record does not exist.
bool AreaOfObject(int32_t a1, Area& out, const ObjectRecord** areaObject = nullptr) {
  const ObjectRecord* a = RecordAt(a1);
  if (!a) return false;
  int32_t l = g_eventTrailer.areaLeft, t = g_eventTrailer.areaTop;
  int32_t r = g_eventTrailer.areaRight, b = g_eventTrailer.areaBottom;
  if (a1 != 0 && a->dDwType() != 0) l = a->dDrawX1(), t = a->dDrawY1(), r = a->dDrawX2(), b = a->dDrawY2();
  const double x = a->cXnpos(), y = a->cYnpos();
  out = {x + l, y + t, x + r, y + b};
  if (areaObject) *areaObject = a;
  return true;
}

// The area of map object a1 (kind 12, its map number in b0): from its drawn
// offset (dDrawX1, dDrawY1) when it has a draw type, else from (0, 0), the
// map's bounds in cells times the cell size; shifted by its next position.
// False when a1 is not a map object or its number names no map of the scene.
bool AreaOfMap(int32_t a1, Area& out) {
  const ObjectRecord* m = RecordAt(a1);
  if (!m || m->kind() != kKindMapLayer) return false;
  const MapRecord* map = SceneMap(m->b(0));
  if (!map) return false;
  const bool drawn = m->dDwType() != 0;
  const double x = static_cast<double>(m->cXnpos()) + (drawn ? m->dDrawX1() : 0);
  const double y = static_cast<double>(m->cYnpos()) + (drawn ? m->dDrawY1() : 0);
  const double cs = map->cellSize;
  out = {x, y, x + map->boundWidth * cs, y + map->boundHeight * cs};
  return true;
}

// The cell box at (cXnpos, cYnpos) against the area grown by margin m.
struct Placement {
  bool inside;
  int32_t outside;  // 1 wholly above, 2 wholly right, 4 wholly below, 8 wholly left
};
Placement PlaceInArea(const ObjectRecord& r, const Area& a, int32_t m) {
  const double x = r.cXnpos(), y = r.cYnpos();
  const double w = r.cellWidth(), h = r.cellHeight(), mm = m;
  const double minX = a.left - w - mm, maxX = a.right + mm;
  const double minY = a.top - h - mm, maxY = a.bottom + mm;
  Placement p;
  p.inside = minX < x && x < maxX && minY < y && y < maxY;
  p.outside = (y < minY ? 1 : 0) | (x > maxX ? 2 : 0) | (y > maxY ? 4 : 0) | (x < minX ? 8 : 0);
  return p;
}

int32_t SideMask(int32_t mask) { return mask == 0 ? 15 : mask; }

// cRetVal := 0; outside on a side of the mask: the state given, the
// starting values again when initFlag is set, cRetVal := 1.
void LeaveWhenOutside(int32_t obj, const Area& area, int32_t initFlag, int32_t margin, int32_t mask,
                      int32_t state) {
  ObjectRecord* sp = RecordAt(obj);
  if (!sp) return;
  ObjectRecord& r = *sp;
  r.set_cRetVal(0);
  if ((PlaceInArea(r, area, margin).outside & SideMask(mask)) == 0) return;
  r.set_state(state);
  if (initFlag != 0) CmdInitObject(obj, 0, 0, 0, 0);
  r.set_cRetVal(1);
}

// Inside the grown area: running, cRetVal := 1.  Else cRetVal := 0 and a
// running object outside on a side of the mask is removed (action 1),
// stopped (2) or stopped with its starting values again (3).
void ActivateWhenInside(int32_t obj, const Area& area, int32_t margin, int32_t action, int32_t mask) {
  ObjectRecord* sp = RecordAt(obj);
  if (!sp) return;
  ObjectRecord& r = *sp;
  const Placement p = PlaceInArea(r, area, margin);
  if (p.inside) {
    r.set_state(kStateRunning);
    r.set_cRetVal(1);
    return;
  }
  r.set_cRetVal(0);
  if (r.state() != kStateRunning || action <= 0 || (p.outside & SideMask(mask)) == 0) return;
  switch (action) {
    case 1: r.set_state(kStateRemoved); break;
    case 2: r.set_state(kStateStopped); break;
    case 3:
      r.set_state(kStateStopped);
      CmdInitObject(obj, 0, 0, 0, 0);
      break;
    default: break;
  }
}

}  // namespace

// 35: the cell box kept inside the area grown by (a2, a3), the velocity of
// an axis stopped where it was held.  An area object a1 whose cScrCnt is 0
// holds nothing.
void CmdKeepInsideArea(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  ObjectRecord* sp = RecordAt(obj);
  Area a;
  const ObjectRecord* areaObject = nullptr;
  if (!sp || !AreaOfObject(a1, a, &areaObject)) return;
  if (a1 != 0 && areaObject->cScrCnt() == 0) return;
  ObjectRecord& r = *sp;
  const double mx = a2, my = a3;
  const double w = r.cellWidth(), h = r.cellHeight();
  if (r.cXnpos() < a.left - mx) {
    r.set_cXnpos(static_cast<float>(a.left - mx));
    r.set_cXadd(0.0f);
  }
  if (r.cYnpos() < a.top - my) {
    r.set_cYnpos(static_cast<float>(a.top - my));
    r.set_cYadd(0.0f);
  }
  if (r.cXnpos() + w > a.right + mx) {
    r.set_cXnpos(static_cast<float>(a.right + mx - w));
    r.set_cXadd(0.0f);
  }
  if (r.cYnpos() + h > a.bottom + my) {
    r.set_cYnpos(static_cast<float>(a.bottom + my - h));
    r.set_cYadd(0.0f);
  }
}

// 267 and 178: removed or stopped when outside the area of object a1.
void CmdRemoveOutsideArea(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  Area a;
  if (AreaOfObject(a1, a)) LeaveWhenOutside(obj, a, a2, a3, a4, kStateRemoved);
}
void CmdStopOutsideArea(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  Area a;
  if (AreaOfObject(a1, a)) LeaveWhenOutside(obj, a, a2, a3, a4, kStateStopped);
}

// 177: started inside the area of object a1, acted on outside it.
void CmdActivateInsideArea(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  Area a;
  if (AreaOfObject(a1, a)) ActivateWhenInside(obj, a, a2, a3, a4);
}

// 38 and 31: removed or stopped when outside the bounds of map object a1;
// a record that is not a map object changes nothing, not even cRetVal.
void CmdRemoveOutsideMap(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  Area a;
  if (AreaOfMap(a1, a)) LeaveWhenOutside(obj, a, a2, a3, a4, kStateRemoved);
}
void CmdStopOutsideMap(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  Area a;
  if (AreaOfMap(a1, a)) LeaveWhenOutside(obj, a, a2, a3, a4, kStateStopped);
}

// 30: started inside the bounds of map object a1, acted on outside them.
void CmdActivateInsideMap(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  Area a;
  if (AreaOfMap(a1, a)) ActivateWhenInside(obj, a, a2, a3, a4);
}

}  // namespace hv
