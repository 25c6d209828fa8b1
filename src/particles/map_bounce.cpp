#include "particles/map_bounce.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/int_math.h"
#include "engine/angles.h"
#include "engine/geometry.h"
#include "engine/object_table.h"
#include "engine/scene_resources.h"
#include "engine/variables.h"
#include "particles/emission.h"
#include "particles/emitter_record.h"
#include "particles/particle_draw.h"

namespace hv {
namespace {

// Entry v of a map's attribute table (16 bytes, little-endian): the cell
// type and the slope line of the cells of value v.
struct CellAttribute {
  int32_t type = 0;  // 1 solid block, 2 floor slope, 3 ceiling slope
  int32_t rise = 0, run = 0;
  float heightOffset = 0.0f;  // line height at the cell's left edge, down from its top
};
static_assert(sizeof(MapRecord::attributes) == 256 * 16);

CellAttribute AttributeOf(const MapRecord& m, uint8_t v) {
  CellAttribute a;
  const uint8_t* e = m.attributes + static_cast<size_t>(v) * 16;
  std::memcpy(&a.type, e, 4);
  std::memcpy(&a.rise, e + 4, 4);
  std::memcpy(&a.run, e + 8, 4);
  std::memcpy(&a.heightOffset, e + 12, 4);
  return a;
}

bool Inside(const MapRecord& m, int64_t c, int64_t r) {
  return c >= 0 && r >= 0 && c < m.width && r < m.height &&
         static_cast<uint64_t>(r * m.width + c) < m.cells.size();
}
uint8_t CellAt(const MapRecord& m, int64_t c, int64_t r) {
  return Inside(m, c, r) ? m.cells[static_cast<size_t>(r * m.width + c)] : 0;
}

// The cell index of a coordinate: the quotient in floating point, truncated.
int64_t CellOf(float v, float cs) { return TruncToInt(v / cs); }

enum Flag : int { kFromBelow = 1, kFromLeft = 2, kFromAbove = 4, kFromRight = 8, kFloor = 16, kCeiling = 32 };

struct Bounce {
  const MapRecord& m;
  ParticleRecord& p;
  float cs;
  int32_t lo, hi;
  float x1, y1, x2, y2;       // the particle's box
  int64_t oc1, or1, oc2, or2;  // cells the box covered before the move
  float b, keep;

  // Solid for the combined cases: in the range, or a solid block of the table.
  bool CombinedSolid(int64_t c, int64_t r) const {
    const uint8_t v = CellAt(m, c, r);
    return (lo <= v && v <= hi) || AttributeOf(m, v).type == 1;
  }
  // The row a diagonal move entered, over the columns the box still shares
  // with where it came from.  A box that has left its old columns entirely
  // (it crossed a column line and is no wider than a cell) shares none:
  // the row is then looked at under its old columns, so a floor it lands
  // on stays a floor and the corner rule is kept for true corners.
  bool RowSolid(int64_t r, int64_t from, int64_t to) const {
    if (from > to) from = std::max<int64_t>(oc1, 0), to = std::min<int64_t>(oc2, m.width - 1);
    for (int64_t c = from; c <= to; ++c)
      if (Inside(m, c, r) && CombinedSolid(c, r)) return true;
    return false;
  }
  // The same for the column a diagonal move entered.
  bool ColumnSolid(int64_t c, int64_t from, int64_t to) const {
    if (from > to) from = std::max<int64_t>(or1, 0), to = std::min<int64_t>(or2, m.height - 1);
    for (int64_t r = from; r <= to; ++r)
      if (Inside(m, c, r) && CombinedSolid(c, r)) return true;
    return false;
  }

  void Top() {
    p.y = static_cast<float>((or2 + 1) * static_cast<double>(cs)) - y2 - 0.5f;
    p.vy = -(b * p.vy);
  }
  void Bottom() {
    p.y = static_cast<float>(or1 * static_cast<double>(cs)) - y1;
    p.vy = -(b * p.vy);
  }
  void Left() {
    p.x = static_cast<float>((oc2 + 1) * static_cast<double>(cs)) - x2 - 0.5f;
    p.vx = -(b * p.vx);
  }
  void Right() {
    p.x = static_cast<float>(oc1 * static_cast<double>(cs)) - x1;
    p.vx = -(b * p.vx);
  }
  // Moving diagonally: the row face and the column face of the case, each
  // when its cells hold a solid one; the corner rule when neither does.
  template <typename RowFace, typename ColumnFace>
  void Diagonal(bool rowSolid, bool columnSolid, RowFace rowFace, ColumnFace columnFace) {
    if (rowSolid) rowFace();
    if (columnSolid) columnFace();
    if (rowSolid || columnSolid) return;
    if (std::abs(int64_t{TruncToInt(p.vx * 100.0f)}) < std::abs(int64_t{TruncToInt(p.vy * 100.0f)}))
      columnFace();
    else
      rowFace();
  }
};

}  // namespace

void ParticleBounceOnMap(int32_t slot, int32_t emitter, float ox, float oy) {
  ObjectRecord* er = g_objects.at(emitter);
  const std::span<ParticleRecord> ring = EmitterRing(emitter);
  if (!er || slot < 0 || static_cast<size_t>(slot) >= ring.size()) return;
  EmitterView e(*er);
  const ObjectRecord* layer = g_objects.at(e.mapLayer());
  if (!layer || layer->kind() != kKindMapLayer) return;
  const MapRecord* mp = SceneMap(layer->b(0));
  if (!mp || mp->cellSize == 0 || mp->width <= 0 || mp->height <= 0) return;
  const MapRecord& m = *mp;
  ParticleRecord& p = ring[static_cast<size_t>(slot)];
  const float cs = static_cast<float>(m.cellSize);

  // 1. The solid range, or the cell types of the attribute table.
  int32_t lo = e.solidLow(), hi = std::max(e.solidHigh(), lo);
  const bool attributeMode = m.attributeFlag == 1 && lo == 0 && hi == 0;
  if (attributeMode) lo = hi = -1;

  // 2. The particle's box.
  float x1 = -1, y1 = -1, x2 = 1, y2 = 1;
  if (IsSpriteDrawKind(e.drawKind())) {
    if (const ObjectRecord* t = g_objects.at(e.templateObj())) {
      x1 = static_cast<float>(WrapSub(t->cHitX1(), t->centreX()));
      y1 = static_cast<float>(WrapSub(t->cHitY1(), t->centreY()));
      x2 = static_cast<float>(WrapSub(t->cHitX2(), t->centreX()));
      y2 = static_cast<float>(WrapSub(t->cHitY2(), t->centreY()));
    }
  }

  // 3. The cells covered now (bounded to the map) and before the move.
  const int64_t c1 = std::max<int64_t>(CellOf(p.x + x1, cs), 0), r1 = std::max<int64_t>(CellOf(p.y + y1, cs), 0);
  const int64_t c2 = std::min<int64_t>(CellOf(p.x + x2, cs), m.width - 1);
  const int64_t r2 = std::min<int64_t>(CellOf(p.y + y2, cs), m.height - 1);
  Bounce bn{m, p, cs, lo, hi, x1, y1, x2, y2, CellOf(ox + x1, cs), CellOf(oy + y1, cs), CellOf(ox + x2, cs),
            CellOf(oy + y2, cs), static_cast<float>(e.bounceFactor() * 0.01),
            static_cast<float>((100.0 - e.bounceLoss()) * 0.01)};

  // 4. Detection.
  int flags = 0;
  bool met = false;
  for (int64_t r = r1; r <= r2; ++r)
    for (int64_t c = c1; c <= c2; ++c) {
      const uint8_t v = CellAt(m, c, r);
      bool solid = false;
      if (attributeMode) {
        const int32_t type = AttributeOf(m, v).type;
        solid = type == 1;
        if (type == 2) flags |= kFloor, met = true;
        if (type == 3) flags |= kCeiling, met = true;
      } else {
        solid = lo <= v && v <= hi;
      }
      if (!solid) continue;
      met = true;
      if (bn.or1 > r) flags |= kFromBelow;
      if (bn.oc2 < c) flags |= kFromLeft;
      if (bn.or2 < r) flags |= kFromAbove;
      if (bn.oc1 > c) flags |= kFromRight;
    }
  if (!met) return;

  // 5. The faces crossed.
  const Vec2f before{p.vx, p.vy};
  switch (flags & 15) {
    case 0: break;
    case kFromBelow: bn.Bottom(); p.vx = p.vx * bn.keep; break;
    case kFromLeft: bn.Left(); p.vy = p.vy * bn.keep; break;
    case kFromAbove: bn.Top(); p.vx = p.vx * bn.keep; break;
    case kFromRight: bn.Right(); p.vy = p.vy * bn.keep; break;
    case 3:
      bn.Diagonal(bn.RowSolid(r1, c1, c2 - 1), bn.ColumnSolid(c2, r1 + 1, r2), [&] { bn.Bottom(); },
                  [&] { bn.Left(); });
      break;
    case 6:
      bn.Diagonal(bn.RowSolid(r2, c1, c2 - 1), bn.ColumnSolid(c2, r1, r2 - 1), [&] { bn.Top(); }, [&] { bn.Left(); });
      break;
    case 9:
      bn.Diagonal(bn.RowSolid(r1, c1 + 1, c2), bn.ColumnSolid(c1, r1 + 1, r2), [&] { bn.Bottom(); },
                  [&] { bn.Right(); });
      break;
    case 12:
      bn.Diagonal(bn.RowSolid(r2, c1 + 1, c2), bn.ColumnSolid(c1, r1, r2 - 1), [&] { bn.Top(); }, [&] { bn.Right(); });
      break;
    default: p.life = e.lifeSpan(); break;  // opposite sides at once
  }

  // 6. Slopes under the particle's centre column.
  const int64_t cc = CellOf(p.x, cs), rt = CellOf(p.y + y1, cs), rb = CellOf(p.y + y2, cs);
  auto reflect = [&](const CellAttribute& a) {
    Vec2f v, pos;
    ReflectVelocity(Vec2f{}, before, 1.0f, 1.0f, NormaliseVector2D(Vec2f{static_cast<float>(a.run), static_cast<float>(a.rise)}),
                    v, pos);
    p.vx = -v.x * bn.keep;
    p.vy = -v.y * bn.b;
  };
  auto surface = [&](const CellAttribute& a, int64_t row) {
    return static_cast<float>(a.rise) / static_cast<float>(a.run) * (p.x - static_cast<float>(cc * static_cast<double>(cs))) +
           a.heightOffset + static_cast<float>(row * static_cast<double>(cs));
  };
  if ((flags & kCeiling) && Inside(m, cc, rt)) {
    const CellAttribute a = AttributeOf(m, CellAt(m, cc, rt));
    if (a.type == 3 && a.run != 0) {
      const float ny = surface(a, rt) - y1 + 0.5f;
      if (p.y <= ny) {
        p.y = ny;
        reflect(a);
      } else {
        flags &= ~kCeiling;
      }
    }
  }
  if ((flags & kFloor) && Inside(m, cc, rb)) {
    const CellAttribute a = AttributeOf(m, CellAt(m, cc, rb));
    if (a.type == 2 && a.run != 0) {
      const float ny = surface(a, rb) - y2 - 0.5f;
      if (p.y >= ny) {
        p.y = ny;
        reflect(a);
      } else {
        flags &= ~kFloor;
      }
    }
  }

  // 7. The travel angle follows the new velocity.
  p.angle = static_cast<float>(AngleFromVectorOr(p.vx, p.vy, TruncToInt(p.angle)));

  // 8. The map hit action.
  if (flags == 0) return;
  const ParticleRecord snapshot = p;
  auto death = [&] { FireChildEmitter(e.deathChild(), snapshot, e.deathBurst(), e.deathFlags(), ChildHandOver::Nominal); };
  auto hit = [&] { FireChildEmitter(e.hitChild(), snapshot, e.hitBurst(), e.hitFlags(), ChildHandOver::Nominal); };
  switch (e.mapHitAction()) {
    case 1: p.life = e.lifeSpan(); break;
    case 2: death(); p.life = e.lifeSpan(); break;
    case 3: hit(); break;
    case 4: hit(); p.life = e.lifeSpan(); break;
    case 5: death(); hit(); p.life = e.lifeSpan(); break;
    default: break;
  }
}

}  // namespace hv
