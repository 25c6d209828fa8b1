#include "commands/map_collision.h"

#include <algorithm>

#include "commands/operands.h"
#include "engine/geometry.h"
#include "engine/interpreter.h"
#include "core/int_math.h"
#include "engine/map_record.h"

namespace hv {
namespace {

enum class Cell { kNone, kSolid, kFloor, kCeiling };

// How the cells of one test are read: by the attribute table, or solid
// when their value lies in lo..hi.  Cells outside the map are nothing, so
// no read ever leaves the cell buffer whatever span or row a step computes.
struct CellRule {
  const MapRecord& map;
  bool attributes;
  int32_t lo, hi;

  Cell at(int64_t col, int64_t row) const {
    if (!MapCellInside(map, col, row)) return Cell::kNone;
    const uint8_t v = MapCellAt(map, col, row);
    if (!attributes) return (lo <= v && v <= hi) ? Cell::kSolid : Cell::kNone;
    switch (MapAttributeOf(map, v).type) {
      case kCellSolid: return Cell::kSolid;
      case kCellFloorSlope: return Cell::kFloor;
      case kCellCeilingSlope: return Cell::kCeiling;
      default: return Cell::kNone;
    }
  }
  bool solid(int64_t col, int64_t row) const { return at(col, row) == Cell::kSolid; }
};

CellRule RuleFor(const MapRecord& m, int32_t lo, int32_t hi) {
  return CellRule{m, m.attributeFlag == 1 && lo == 0 && hi == 0, lo, hi};
}

// int((p + offset) / cs), in single precision and truncated.
int32_t CellOf(float p, int32_t offset, int32_t cs) {
  return TruncToInt((p + static_cast<float>(offset)) / static_cast<float>(cs));
}

// The columns and rows a box covers.
struct Span {
  int32_t c0, c1, r0, r1;
};
Span BoxSpan(float x, float y, const ObjectRecord& o, int32_t cs) {
  return Span{CellOf(x, o.cHitX1(), cs), CellOf(x, o.cHitX2(), cs), CellOf(y, o.cHitY1(), cs),
              CellOf(y, o.cHitY2(), cs)};
}
// The span at the next position, its far sides held inside the map.
Span ClampedNextSpan(const ObjectRecord& o, const MapRecord& m) {
  Span s = BoxSpan(o.cXnpos(), o.cYnpos(), o, m.cellSize);
  s.c0 = std::max(s.c0, 0);
  s.r0 = std::max(s.r0, 0);
  s.c1 = std::min(s.c1, m.width - 1);
  s.r1 = std::min(s.r1, m.height - 1);
  return s;
}

// s: the clamped span at the next position; p: the span where the box was
// before this frame's move.
MapHitScan Scan(const CellRule& rule, const Span& s, const Span& p) {
  MapHitScan out;
  // No cell at all (a map of no columns may still have rows): nothing to walk.
  if (s.r1 < s.r0 || s.c1 < s.c0) return out;
  // A hit box may cover a whole map: the scan is charged to the frame's work.
  ChargeWork(WorkForMemory((int64_t{s.r1} - s.r0 + 1) * (int64_t{s.c1} - s.c0 + 1)));
  for (int64_t r = s.r0; r <= s.r1; ++r)
    for (int64_t c = s.c0; c <= s.c1; ++c) {
      switch (rule.at(c, r)) {
        case Cell::kSolid:
          out.found = true;
          if (p.r0 > r) out.bits |= kHitFromBelow;
          if (p.c1 < c) out.bits |= kHitFromLeft;
          if (p.r1 < r) out.bits |= kHitFromAbove;
          if (p.c0 > c) out.bits |= kHitFromRight;
          break;
        case Cell::kFloor: out.found = true, out.bits |= kHitFloorSlope; break;
        case Cell::kCeiling: out.found = true, out.bits |= kHitCeilingSlope; break;
        case Cell::kNone: break;
      }
    }
  return out;
}

// The surface height at x of the slope cell (col, row) of the given type;
// false when the cell is not of that type (or outside the map) or its run
// is 0, which gives it no slope.
bool SlopeSurface(const CellRule& rule, int64_t col, int64_t row, Cell type, float x, float& surface) {
  if (rule.at(col, row) != type) return false;
  const MapAttribute a = MapAttributeOf(rule.map, MapCellAt(rule.map, col, row));
  if (a.run == 0) return false;
  const int32_t cs = rule.map.cellSize;
  const float slope = static_cast<float>(a.rise) / static_cast<float>(a.run);
  surface = static_cast<float>(WrapMul(static_cast<int32_t>(row), cs)) + a.topOffset +
            slope * (x - static_cast<float>(WrapMul(static_cast<int32_t>(col), cs)));
  return true;
}

// Bounce off a slope: the velocity mirrored in the slope line (run, rise),
// damped by the friction along x and the restitution along y.
void ReflectOnSlope(ObjectRecord& o, const CellRule& rule, int64_t col, int64_t row, float e, float f) {
  const MapAttribute a = MapAttributeOf(rule.map, MapCellAt(rule.map, col, row));
  Vec2f v{o.cXadd(), o.cYadd()}, reflected, unusedPosition;
  ReflectVelocity(Vec2f{}, v, 1.0f, 1.0f, Vec2f{static_cast<float>(a.run), static_cast<float>(a.rise)}, reflected,
                  unusedPosition);
  o.set_cXadd(-reflected.x * (1.0f - f));
  o.set_cYadd(-reflected.y * e);
}

// One slope pass over the ceiling cell of row `top` and the floor cell of
// row `bottom` under the box's centre column: a box past the surface is put
// on it.  Collide mode stops the vertical motion, bounce mode reflects it.
void SlopePass(ObjectRecord& o, const CellRule& rule, int32_t bits, int64_t top, int64_t bottom, bool bounce,
               float e, float f, int32_t& moved) {
  const int32_t cs = rule.map.cellSize;
  const float cx = o.cXnpos() + static_cast<float>(o.centreX());
  const int64_t cc = TruncToInt(cx / static_cast<float>(cs));
  const auto putOn = [&](float target, int64_t row, int32_t from) {
    o.set_cYnpos(target);
    if (bounce) {
      ReflectOnSlope(o, rule, cc, row, e, f);
    } else {
      o.set_cYadd(0.0f);
    }
    moved |= from;
  };
  float s;
  if ((bits & kHitCeilingSlope) && SlopeSurface(rule, cc, top, Cell::kCeiling, cx, s)) {
    const float target = s - static_cast<float>(o.cHitY1());
    if (target >= o.cYnpos()) putOn(target, top, kHitFromBelow);
  }
  if ((bits & kHitFloorSlope) && SlopeSurface(rule, cc, bottom, Cell::kFloor, cx, s)) {
    const float target = s - static_cast<float>(o.cHitY2());
    if (o.cYnpos() >= target) putOn(target, bottom, kHitFromAbove);
  }
}

// The four pushes: the leading edge back on the boundary of the row or
// column it occupied before the move.
struct Pushes {
  ObjectRecord& o;
  Span p;
  int32_t cs;
  void apply(int32_t bit) const {
    switch (bit) {
      case kHitFromBelow: o.set_cYnpos(static_cast<float>(WrapSub(WrapMul(p.r0, cs), o.cHitY1()))); break;
      case kHitFromAbove:
        o.set_cYnpos(static_cast<float>(
            static_cast<double>(WrapSub(WrapMul(WrapAdd(p.r1, 1), cs), o.cHitY2())) - 0.5));
        break;
      case kHitFromRight: o.set_cXnpos(static_cast<float>(WrapSub(WrapMul(p.c0, cs), o.cHitX1()))); break;
      case kHitFromLeft:
        o.set_cXnpos(static_cast<float>(
            static_cast<double>(WrapSub(WrapMul(WrapAdd(p.c1, 1), cs), o.cHitX2())) - 0.5));
        break;
      default: break;
    }
  }
};

// A box entering two sides at once: solid cells along the leading row push
// it vertically, along the leading column horizontally; when neither edge
// holds one beside the corner, the faster axis of the velocity decides.
void DiagonalPush(const Pushes& push, const CellRule& rule, const Span& s, int32_t b, int32_t& moved) {
  const int32_t vbit = b & (kHitFromBelow | kHitFromAbove), hbit = b & (kHitFromLeft | kHitFromRight);
  const int64_t row = vbit == kHitFromBelow ? s.r0 : s.r1;
  const int64_t col = hbit == kHitFromLeft ? s.c1 : s.c0;
  bool rowSolid = false, colSolid = false;
  if (s.r0 <= s.r1 && s.c0 <= s.c1) {  // the span holds cells
    for (int64_t c = s.c0; c <= s.c1 && !rowSolid; ++c) rowSolid = c != col && rule.solid(c, row);
    for (int64_t r = s.r0; r <= s.r1 && !colSolid; ++r) colSolid = r != row && rule.solid(col, r);
  }
  if (rowSolid) {
    push.apply(vbit);
    moved |= vbit;
  }
  if (colSolid) {
    push.apply(hbit);
    moved |= hbit;
  }
  if (!rowSolid && !colSolid) {
    const ObjectRecord& o = push.o;
    if (WrapAbs(TruncToInt(100.0f * o.cXadd())) >= WrapAbs(TruncToInt(100.0f * o.cYadd()))) {
      push.apply(vbit);
      moved = vbit;
    } else {
      push.apply(hbit);
      moved = hbit;
    }
  }
}

}  // namespace

MapHitScan ScanMapHit(const ObjectRecord& o, const MapRecord& m, int32_t lo, int32_t hi) {
  if (m.cellSize <= 0) return MapHitScan{};
  return Scan(RuleFor(m, lo, hi), ClampedNextSpan(o, m), BoxSpan(o.cXpos(), o.cYpos(), o, m.cellSize));
}

void MapHitTest(int32_t obj, int32_t mapObject, int32_t flagsVar, int32_t lo, int32_t hi, int32_t mode) {
  const ObjectRecord* mo = RecordAt(mapObject);
  if (!mo || mo->kind() != kKindMapLayer) return;
  ObjectRecord& o = RunningRecord(obj);
  SetRetVal(o, 0);
  SetVar(o, flagsVar, 0);
  // A map number naming no map, or a cell size that cannot divide, hits nothing.
  const MapRecord* map = MapOfObject(*mo);
  if (!map || map->cellSize <= 0) return;
  const MapRecord& m = *map;
  const int32_t cs = m.cellSize;

  const bool bounce = mode == kMapHitBounce;
  float e = 0.0f, f = 0.0f;
  if (bounce) {
    e = static_cast<float>(lo) * 0.01f;
    f = static_cast<float>(hi) * 0.01f;
    lo = hi = 0;
  }
  const CellRule rule = RuleFor(m, lo, hi);
  const Pushes push{o, BoxSpan(o.cXpos(), o.cYpos(), o, cs), cs};

  const Span first = ClampedNextSpan(o, m);
  const MapHitScan hit = Scan(rule, first, push.p);
  if (!hit.found) return;
  SetRetVal(o, 1);
  int32_t moved = 0;

  if (rule.attributes && !bounce) SlopePass(o, rule, hit.bits, first.r0, first.r1, false, e, f, moved);

  const Span s = ClampedNextSpan(o, m);
  const int32_t b = hit.bits & 15;
  switch (b) {
    case 1: case 2: case 4: case 8:
      push.apply(b);
      moved = b;
      break;
    case 3: case 6: case 9: case 12: DiagonalPush(push, rule, s, b, moved); break;
    default: break;  // opposite sides at once, or no side: no push
  }

  const bool vertical = moved & (kHitFromBelow | kHitFromAbove), horizontal = moved & (kHitFromLeft | kHitFromRight);
  if (!bounce) {
    if (vertical) o.set_cYadd(0.0f);
    if (horizontal) o.set_cXadd(0.0f);
  } else {
    if (vertical) {
      o.set_cYadd(-e * o.cYadd());
      if (moved == kHitFromBelow || moved == kHitFromAbove) o.set_cXadd((1.0f - f) * o.cXadd());
    }
    if (horizontal) {
      o.set_cXadd(-e * o.cXadd());
      if (moved == kHitFromLeft || moved == kHitFromRight) o.set_cYadd((1.0f - f) * o.cYadd());
    }
  }

  if (rule.attributes) {
    const Span now = BoxSpan(o.cXnpos(), o.cYnpos(), o, cs);
    SlopePass(o, rule, hit.bits, now.r0, now.r1, bounce, e, f, moved);
  }
  SetVar(o, flagsVar, moved);
}

}  // namespace hv
