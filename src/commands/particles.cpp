// Particle commands: hit tests of particles against the running object or
// its group, bounces off it, emissions at places held in variables, and
// the emitter fields a program reads or sets.  Emitters are named by
// absolute record index; an operand that names no emitter does nothing.
#include <algorithm>

#include "commands/handlers.h"
#include "commands/operands.h"
#include "engine/angles.h"
#include "engine/interpreter.h"
#include "core/int_math.h"
#include "particles/emission.h"
#include "particles/emitter_record.h"
#include "core/runtime_options.h"

namespace hv {
namespace {

// Offsets of a particle's box from its position.
struct Box {
  // ObjectBox fills the same type with absolute coordinates, since it adds the position in.
  // Overlaps therefore takes its first box as it stands and shifts the second by the particle's
  // place.
  float left, top, right, bottom;
};

// Edges are inclusive, so boxes that just touch count as a hit: an object box starting at x 10
// meets a particle at 5 whose right offset is 5. The circle tests further down are strict instead.
bool Overlaps(const Box& o, float px, float py, const Box& p) {
  return o.left <= px + p.right && o.top <= py + p.bottom && o.right >= px + p.left && o.bottom >= py + p.top;
}

// The template of emitter e when the size operand asks for it.
const ObjectRecord* TemplateFor(EmitterView e, int32_t size) {
  // A negative size asks for the template. Record 0 cannot serve as one, because an index of 0 or
  // below counts as none; callers then fall back to the negative size itself.
  if (size >= 0 || e.templateObj() <= 0) return nullptr;
  return g_objects.at(e.templateObj());
}

// The particle box: +-size, or the template's hit box about its centre.
Box ParticleBox(EmitterView e, int32_t size) {
  // Offsets are taken from the centre point, so a hit box edge at 10 with the centre at 16 gives
  // -6. Zoom plays no part here.
  if (const ObjectRecord* t = TemplateFor(e, size))
    return Box{static_cast<float>(WrapSub(t->cHitX1(), t->centreX())), static_cast<float>(WrapSub(t->cHitY1(), t->centreY())),
               static_cast<float>(WrapSub(t->cHitX2(), t->centreX())), static_cast<float>(WrapSub(t->cHitY2(), t->centreY()))};
  const float s = static_cast<float>(size);
  // With size -1 and no template the box is inside out (left 1, right -1), so Overlaps then asks
  // the particle to lie at least one unit within the object's box.
  return Box{-s, -s, s, s};
}

// O's hit box at its next position, unscaled.
Box ObjectBox(const ObjectRecord& o) {
  return Box{o.cXnpos() + static_cast<float>(o.cHitX1()), o.cYnpos() + static_cast<float>(o.cHitY1()),
             o.cXnpos() + static_cast<float>(o.cHitX2()), o.cYnpos() + static_cast<float>(o.cHitY2())};
}

// A trail length of 8 gives life -8: the range tests pass over the particle, while command 203
// still tests its trail. A length of 0 gives life 0, which SettleLiveCount must then take off the
// count.
void Kill(int32_t e, ParticleRecord& p) { p.life = WrapNeg(TrailLengthOf(e)); }
void DeathChild(EmitterView e, const ParticleRecord& p) {
  FireChildEmitter(e.deathChild(), p, e.deathBurst(), e.deathFlags(), ChildHandOver::Nominal);
}
void HitChild(EmitterView e, const ParticleRecord& p) {
  FireChildEmitter(e.hitChild(), p, e.hitBurst(), e.hitFlags(), ChildHandOver::Nominal);
}
// After an action: a particle freed at once leaves the live count.
void SettleLiveCount(EmitterView e, const ParticleRecord& p) {
  // Callers come here with a particle whose life was above 1 or, in a group walk, at least not 0,
  // so a 0 found now is the work of this action and is subtracted once.
  if (p.life == 0) e.set_liveCount(WrapSub(e.liveCount(), 1));
}

// The hit actions of the range tests.
void HitAction(int32_t ei, EmitterView e, ParticleRecord& p, int32_t action) {
  // Child emitters are fired before Kill, so they are handed the particle with its life not yet
  // overwritten. An action outside 1 to 5 changes nothing, which leaves a pure count of hits for
  // the callers that count first.
  switch (action) {
    case 1: Kill(ei, p); break;
    case 2: DeathChild(e, p); Kill(ei, p); break;
    case 3: HitChild(e, p); break;
    case 4: HitChild(e, p); Kill(ei, p); break;
    case 5: DeathChild(e, p); HitChild(e, p); Kill(ei, p); break;
    default: break;
  }
  SettleLiveCount(e, p);
}

// One more particle hit counted in the running object's cRetVal.
void CountParticleHit(int32_t obj) {
  ObjectRecord& o = RunningRecord(obj);
  o.set_cRetVal(o.cRetVal() + 1);
}
// A particle hit by the running object: counted, then the hit action.
void ParticleHit(int32_t obj, int32_t ei, EmitterView e, ParticleRecord& p, int32_t action) {
  CountParticleHit(obj);
  HitAction(ei, e, p, action);
}

// The particle thrown off O's box: velocity reversed across the sides it
// came through, travel angle mirrored, speed scaled.
void BoxBounce(const ObjectRecord& o, ParticleRecord& p, TrailPoint t0, int32_t size, float f) {
  // A negative factor switches the bounce off altogether: position, velocity, angle and speed all
  // stay. The callers still count the hit.
  if (f < 0.0f) return;
  const float s = static_cast<float>(size);
  int flags = 0;
  // The side is judged from trail point 0 and the object's present position, not from the next
  // position used for the overlap, because by then the particle is already inside the box. The
  // bits are 1 top, 2 right, 4 bottom and 8 left, and a corner adds two of them, so top right is
  // 3.
  if (o.cYpos() + static_cast<float>(o.cHitY1()) > t0.y + s) {
    flags |= 1;
    p.vy = -(p.vy * f);
  }
  if (o.cXpos() + static_cast<float>(o.cHitX2()) < t0.x - s) {
    flags |= 2;
    p.vx = -(p.vx * f);
  }
  if (o.cYpos() + static_cast<float>(o.cHitY2()) < t0.y - s) {
    flags |= 4;
    p.vy = -(p.vy * f);
  }
  if (o.cXpos() + static_cast<float>(o.cHitX1()) > t0.x + s) {
    flags |= 8;
    p.vx = -(p.vx * f);
  }
  // -1 means no mirror direction, for no side at all or for opposite sides together. It has to be
  // negative because 0.0 is a real value, that of the right side.
  double k = -1.0;
  switch (flags) {
    case 1: k = 0.75; break;
    case 2: k = 0.0; break;
    case 3: k = 0.875; break;
    case 4: k = 0.25; break;
    case 6: k = 0.125; break;
    case 8: k = 0.5; break;
    case 9: k = 0.625; break;
    case 12: k = 0.375; break;
    default: break;
  }
  // k is a fraction of a turn. With 256 units per turn and a mask of 255, angle 100 coming from
  // above (k 0.75) becomes 384 - 100 = 284, masked to 28, which is the same heading with its
  // vertical part reversed.
  if (k >= 0.0)
    p.angle = static_cast<float>(TruncToInt(2.0 * g_options.angle.perTurn * k - p.angle) & g_options.angle.mask);
  p.speed = p.speed * f;
}

// The bounce actions of ids 188 and 191 (bounce is the command's own).
template <typename Bounce>
void BounceAction(int32_t ei, EmitterView e, ParticleRecord& p, int32_t action, Bounce bounce) {
  // Unlike HitAction, 0 is an action here and 3 also bounces. The hit child is fired before the
  // bounce, so it gets the particle with its incoming position and velocity.
  switch (action) {
    case 0: bounce(); break;
    case 1: Kill(ei, p); break;
    case 2: DeathChild(e, p); Kill(ei, p); break;
    case 3: HitChild(e, p); bounce(); break;
    case 4: HitChild(e, p); Kill(ei, p); break;
    case 5: DeathChild(e, p); HitChild(e, p); Kill(ei, p); break;
    default: break;
  }
  SettleLiveCount(e, p);
}

float Sq(float v) { return v * v; }

// Runs test(ei, e, slot, p) on every particle older than its first walk of
// every emitter from first to last.  Each slot looked at, and each test
// against a further record, is charged as the work of one command.
template <typename Test>
void ForRangeParticles(int32_t first, int32_t last, Test test, int64_t testsPerSlot = 1) {
  // The range is clipped to existing records, so a reversed range or an empty table runs no pass.
  // The 64-bit bounds keep the last index and the loop counter from overflowing.
  const int64_t lo = std::max<int64_t>(first, 0), hi = std::min<int64_t>(last, int64_t{g_objects.count()} - 1);
  for (int64_t ei = lo; ei <= hi; ++ei) {
    ObjectRecord* r = EmitterRecordAt(ei);
    if (!r) continue;
    const size_t n = EmitterRing(ei).size();
    // The charge covers the whole ring before the walk starts, free slots included, and is made
    // even if no particle is hit.
    ChargeWork(static_cast<int64_t>(n) * testsPerSlot);
    for (size_t k = 0; k < n; ++k) {
      // The test may fire child emitters, so the ring is fetched again for every slot and its size
      // checked again, rather than keeping a span across calls.
      const std::span<ParticleRecord> ring = EmitterRing(ei);
      if (k >= ring.size()) break;
      // This leaves out free slots (0), particles that live on as a trail (negative) and those at
      // life 1.
      if (ring[k].life > 1) test(static_cast<int32_t>(ei), EmitterView(*r), ring[k]);
    }
  }
}

// The running object and its children of kind 1 in state 400: the lowest
// and highest member index and the bounding box of their hit boxes.
struct Group {
  int64_t lo = -1, hi = -1;
  // The bounds start inside out so that the first member's box replaces them through min and max.
  // With no member they stay that way and overlap no ordinary box.
  Box bounds{16777296.0f, 16777296.0f, -16777296.0f, -16777296.0f};
};
bool Testable(const ObjectRecord& m) { return m.kind() == kKindPlain && m.state() == kStateRunning; }
Group GroupOf(int32_t obj) {
  Group g;
  const int32_t n = g_objects.count();
  ChargeWork(n);
  for (int32_t i = 0; i < n; ++i) {
    const ObjectRecord& m = g_objects.records[static_cast<size_t>(i)];
    // cParent is relative to the child's own index: a child at 14 of object 10 holds -4. Only
    // direct children match, and the object itself must pass Testable too.
    if (!Testable(m) || (i != obj && WrapAdd(i, m.cParent()) != obj)) continue;
    // The walk ascends, so the first match is the lowest index and the latest one the highest.
    if (g.lo < 0) g.lo = i;
    g.hi = i;
    const Box b = ObjectBox(m);
    g.bounds.left = std::min(g.bounds.left, b.left);
    g.bounds.top = std::min(g.bounds.top, b.top);
    g.bounds.right = std::max(g.bounds.right, b.right);
    g.bounds.bottom = std::max(g.bounds.bottom, b.bottom);
  }
  return g;
}

template <typename Hit>
void GroupTest(int32_t obj, int32_t first, int32_t last, int32_t action, Hit hit) {
  ObjectRecord& o = RunningRecord(obj);
  // The reset comes before the group is looked for, so an object without testable members reports
  // 0 hits.
  o.set_cRetVal(0);
  const Group g = GroupOf(obj);
  if (g.lo < 0) return;
  // Each slot is charged for the whole index span, so members 10 to 14 make five tests per slot.
  ForRangeParticles(first, last, [&](int32_t ei, EmitterView e, ParticleRecord& p) {
    bool counted = false;
    // The walk over the members stops once the life is 0, which keeps a freed particle from being
    // acted on or subtracted from the live count again. A particle with a trail left goes on to
    // the next member.
    for (int64_t mi = g.lo; mi <= g.hi && p.life != 0; ++mi) {
      const ObjectRecord& m = g_objects.records[static_cast<size_t>(mi)];
      if (!Testable(m) || !hit(e, p, m)) continue;
      // A particle adds one to the result however many members it hits, while the action runs for
      // each of those hits.
      if (!counted) CountParticleHit(obj);
      counted = true;
      HitAction(ei, e, p, action);
    }
  }, g.hi - g.lo + 1);
}

// The emitter named by a1 with its live count before an emission.
ObjectRecord* EmitterOperand(int32_t a1) { return EmitterRecordAt(a1); }

// The result is the change in the live count and not the number asked for: 40 before and 47 after
// gives 7. The count must be read before EmitterEmit runs.
void EmitCounted(int32_t obj, int32_t a1, ObjectRecord& rec) {
  ChargeWork(static_cast<int64_t>(EmitterRing(a1).size()));
  const int32_t before = EmitterView(rec).liveCount();
  EmitterEmit(a1);
  SetRetVal(obj, WrapSub(EmitterView(rec).liveCount(), before));
}

// Operand 0 means no variable and puts the origin at 0, 0. Otherwise v holds x and the variable
// after it holds y, both truncated to whole units.
void SetOrigin(ObjectRecord& self, EmitterView e, int32_t v) {
  e.set_areaX(v != 0 ? TruncToInt(Var(self, v)) : 0);
  e.set_areaY(v != 0 ? TruncToInt(Var(self, WrapAdd(v, 1))) : 0);
}

}  // namespace

// 118
void CmdEmitAtVarXY(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord* r = EmitterOperand(a1);
  // This return comes before anything is written, so the running object's cRetVal keeps its former
  // value when a1 names no emitter.
  if (!r) return;
  ObjectRecord& self = RunningRecord(obj);
  EmitterView e(*r);
  e.set_areaX(a3 != 0 ? TruncToInt(Var(self, a3)) : 0);
  e.set_areaY(a4 != 0 ? TruncToInt(Var(self, a4)) : 0);
  // These values are written into the emitter's record and are not put back after the emission.
  e.set_burstCount(a2);
  EmitCounted(obj, a1, *r);
}

// 119
void CmdEmitAtVar(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord* r = EmitterOperand(a1);
  if (!r) return;
  ObjectRecord& self = RunningRecord(obj);
  EmitterView e(*r);
  SetOrigin(self, e, a3);
  e.set_burstCount(a2);
  e.set_emissionAngle(TruncToInt(Var(self, a4)));
  EmitCounted(obj, a1, *r);
}

// 190: emission parameters from the seven variables of block a4.
void CmdEmitterSetup(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord* r = EmitterOperand(a1);
  if (!r) return;
  ObjectRecord& self = RunningRecord(obj);
  EmitterView e(*r);
  auto block = [&](int32_t n) { return TruncToInt(Var(self, WrapAdd(a4, n))); };
  // A count operand of 0 takes the count from the last variable of the block: with a4 20 that is
  // variable 26.
  const int32_t count = a2 != 0 ? a2 : block(6);
  SetOrigin(self, e, a3);
  e.set_burstCount(count);
  e.set_emissionAngle(block(0));
  e.set_speed(block(1));
  e.set_angleStep(block(2));
  e.set_circleAngle(block(3));
  e.set_radius(block(4));
  e.set_circleStep(block(5));
  EmitCounted(obj, a1, *r);
}

// 189
void CmdSetEmitterHomingTarget(int32_t obj, int32_t a1, int32_t, int32_t a3, int32_t a4) {
  // OpInt takes the value from variable a3 when a3 is not 0, and otherwise uses a4 directly.
  if (ObjectRecord* r = EmitterOperand(a1)) EmitterView(*r).set_target(OpInt(obj, a3, a4));
}

// 240
void CmdSetEmitterAimObject(int32_t obj, int32_t a1, int32_t, int32_t a3, int32_t a4) {
  if (ObjectRecord* r = EmitterOperand(a1)) EmitterView(*r).set_aimObject(OpInt(obj, a3, a4));
}

// 263
void CmdGetEmitterCounts(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord* r = EmitterOperand(a1);
  if (!r) return;
  const EmitterView e(*r);
  // All three counts are read before the first variable is written, so the writes cannot affect
  // what is reported.
  const float live = static_cast<float>(e.liveCount()), size = static_cast<float>(e.ringSize()),
              peak = static_cast<float>(e.peakLiveCount());
  ObjectRecord& self = RunningRecord(obj);
  SetVar(self, a2, live);
  SetVar(self, a3, size);
  SetVar(self, a4, peak);
}

// 256: circles about O's zoomed centre.
void CmdParticleHitCircle(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& o = RunningRecord(obj);
  o.set_cRetVal(0);
  const float hw = static_cast<float>(WrapSub(o.dDrawX2(), o.dDrawX1())) * 0.5f;
  const float hh = static_cast<float>(WrapSub(o.dDrawY2(), o.dDrawY1())) * 0.5f;
  const float z = o.dZoom();
  // Zoom is a percentage applied about the middle of the drawn cell, which moves the centre point.
  // For a width of 64, a centre at 20 and zoom 200 the offset is 32 - 2 * 12 = 8; at zoom 100 it
  // is 20 again.
  const float cx = o.cXnpos() + hw - z * (hw - static_cast<float>(o.centreX())) * 0.01f;
  const float cy = o.cYnpos() + hh - z * (hh - static_cast<float>(o.centreY())) * 0.01f;
  const float ro = static_cast<float>(o.cHitRan()) * z * 0.01f;
  ForRangeParticles(a1, a2, [&](int32_t ei, EmitterView e, ParticleRecord& p) {
    float rp = static_cast<float>(a3);
    // The template's radius follows the particle's own zoom, which depends on its life: zoomA 100,
    // life 20 and a step of 2 give 60 percent, so a radius of 10 counts as 6.
    if (const ObjectRecord* t = TemplateFor(e, a3))
      rp = (static_cast<float>(e.zoomA()) - static_cast<float>(p.life) * e.zoomLifeStep()) *
           static_cast<float>(t->cHitRan()) * 0.01f;
    // Squares are compared to avoid a root. The test is strict, so circles that only touch do not
    // hit.
    if (Sq(rp + ro) > Sq(cx - p.x) + Sq(cy - p.y)) ParticleHit(obj, ei, e, p, a4);
  });
}

// 255: boxes scaled by O's zoom, or its display size when the zoom is 9999.
void CmdParticleHitBox(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& o = RunningRecord(obj);
  o.set_cRetVal(0);
  const float hw = static_cast<float>(WrapSub(o.dDrawX2(), o.dDrawX1())) * 0.5f;
  const float hh = static_cast<float>(WrapSub(o.dDrawY2(), o.dDrawY1())) * 0.5f;
  const float z = o.dZoom();
  float fx = z * 0.01f, fy = fx;
  // From 9999 up the zoom is no percentage, and the two axes get separate factors from the display
  // size over the cell size.
  if (!(z < 9999.0f)) {
    fx = o.dSXsize() / static_cast<float>(o.cellWidth());
    fy = o.dSYsize() / static_cast<float>(o.cellHeight());
  }
  Box ob;
  // The box shrinks or grows about the middle of the drawn cell. With width 64, hit edges 16 and
  // 48 and zoom 50, left is 32 - 16 * 0.5 = 24 and right is 24 + 0.5 * 32 = 40 from the next
  // position.
  ob.left = o.cXnpos() + hw - (hw - static_cast<float>(o.cHitX1())) * fx;
  ob.top = o.cYnpos() + hh - (hh - static_cast<float>(o.cHitY1())) * fy;
  ob.right = ob.left + fx * static_cast<float>(WrapSub(o.cHitX2(), o.cHitX1()));
  ob.bottom = ob.top + fy * static_cast<float>(WrapSub(o.cHitY2(), o.cHitY1()));
  ForRangeParticles(a1, a2, [&](int32_t ei, EmitterView e, ParticleRecord& p) {
    const float s = static_cast<float>(a3);
    Box pb{-s, -s, s, s};
    if (const ObjectRecord* t = TemplateFor(e, a3)) {
      float ex, ey;
      // The template's own zoom picks the mode, but the factor comes from the emitter and the
      // particle, not from the template's zoom value.
      if (t->dZoom() < 9999.0f) {
        ex = ey = (static_cast<float>(e.zoomA()) - static_cast<float>(p.life) * e.zoomLifeStep()) * 0.01f;
      } else {
        ex = p.width / static_cast<float>(t->cellWidth());
        ey = p.height / static_cast<float>(t->cellHeight());
      }
      const float thw = static_cast<float>(WrapSub(t->dDrawX2(), t->dDrawX1())) * 0.5f;
      const float thh = static_cast<float>(WrapSub(t->dDrawY2(), t->dDrawY1())) * 0.5f;
      // The particle's position stands for the middle of the template's cell here, whereas
      // ParticleBox measures from the template's centre point.
      pb.left = -(thw - static_cast<float>(t->cHitX1())) * ex;
      pb.top = -(thh - static_cast<float>(t->cHitY1())) * ey;
      pb.right = ex * static_cast<float>(WrapSub(t->cHitX2(), t->cHitX1())) + pb.left;
      pb.bottom = ey * static_cast<float>(WrapSub(t->cHitY2(), t->cHitY1())) + pb.top;
    }
    if (Overlaps(ob, p.x, p.y, pb)) ParticleHit(obj, ei, e, p, a4);
  });
}

// 244: circles about O's centre offset point, no zoom.
void CmdParticleHitRadius(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& o = RunningRecord(obj);
  o.set_cRetVal(0);
  const float cx = static_cast<float>(o.centreX()) + o.cXnpos(), cy = static_cast<float>(o.centreY()) + o.cYnpos();
  const int32_t oran = o.cHitRan();
  ForRangeParticles(a1, a2, [&](int32_t ei, EmitterView e, ParticleRecord& p) {
    const ObjectRecord* t = TemplateFor(e, a3);
    const float r = static_cast<float>(t ? t->cHitRan() : a3) + static_cast<float>(oran);
    if (Sq(r) > Sq(cx - p.x) + Sq(cy - p.y)) ParticleHit(obj, ei, e, p, a4);
  });
}

// 243: boxes against O's unscaled hit box.
void CmdParticleHitRect(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& o = RunningRecord(obj);
  o.set_cRetVal(0);
  const Box ob = ObjectBox(o);
  ForRangeParticles(a1, a2, [&](int32_t ei, EmitterView e, ParticleRecord& p) {
    if (Overlaps(ob, p.x, p.y, ParticleBox(e, a3))) ParticleHit(obj, ei, e, p, a4);
  });
}

// 254
void CmdParticleHitGroupCircle(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  GroupTest(obj, a1, a2, a4, [&](EmitterView e, const ParticleRecord& p, const ObjectRecord& m) {
    const ObjectRecord* t = TemplateFor(e, a3);
    const float r = static_cast<float>(t ? t->cHitRan() : a3) + static_cast<float>(m.cHitRan());
    return Sq(r) > Sq(static_cast<float>(m.centreY()) + m.cYnpos() - p.y) +
                       Sq(static_cast<float>(m.centreX()) + m.cXnpos() - p.x);
  });
}

// 253
void CmdParticleHitGroupBox(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  // GroupTest gathers the group again for itself, so this command is charged for two walks over
  // the records.
  const Box bounds = GroupOf(obj).bounds;
  GroupTest(obj, a1, a2, a4, [&](EmitterView e, const ParticleRecord& p, const ObjectRecord& m) {
    const Box pb = ParticleBox(e, a3);
    // The common bounds reject most distant particles cheaply before the member's own box is
    // built.
    return Overlaps(bounds, p.x, p.y, pb) && Overlaps(ObjectBox(m), p.x, p.y, pb);
  });
}

// 188
void CmdParticleBounceBox(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (!EmitterOperand(a1)) return;
  ObjectRecord& o = RunningRecord(obj);
  o.set_cRetVal(0);
  const Box ob = ObjectBox(o);
  // The factor is a percentage: 50 keeps half the speed, 0 stops the particle, and a negative
  // value makes BoxBounce do nothing.
  const float f = static_cast<float>(a3 * 0.01);
  ForRangeParticles(a1, a1, [&](int32_t ei, EmitterView e, ParticleRecord& p) {
    if (!Overlaps(ob, p.x, p.y, ParticleBox(e, a2))) return;
    ObjectRecord& self = RunningRecord(obj);
    self.set_cRetVal(self.cRetVal() + 1);
    // The walk hands over a reference and no index, so the slot is found from the particle's
    // distance to the start of its ring. This holds because p is an element of that same ring.
    const int32_t slot = static_cast<int32_t>(&p - EmitterRing(ei).data());
    BounceAction(ei, e, p, a4, [&] { BoxBounce(self, p, TrailPointOf(ei, slot, 0), a2, f); });
  });
}

// 191
void CmdParticleBounceCircle(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (!EmitterOperand(a1)) return;
  ObjectRecord& o = RunningRecord(obj);
  o.set_cRetVal(0);
  const float cx = static_cast<float>(o.centreX()) + o.cXnpos(), cy = static_cast<float>(o.centreY()) + o.cYnpos();
  const int32_t oran = o.cHitRan();
  const float f = static_cast<float>(a3 * 0.01);
  ForRangeParticles(a1, a1, [&](int32_t ei, EmitterView e, ParticleRecord& p) {
    const ObjectRecord* t = TemplateFor(e, a2);
    const int32_t R = WrapAdd(t ? t->cHitRan() : a2, oran);
    const float Rf = static_cast<float>(R);
    if (!(Sq(Rf) > Sq(cx - p.x) + Sq(cy - p.y))) return;
    CountParticleHit(obj);
    BounceAction(ei, e, p, a4, [&] {
      if (f < 0.0f) return;
      const int32_t mask = g_options.angle.mask, half = g_options.angle.halfTurn;
      // The vector runs from the particle to the centre, and the added half turn makes m the
      // outward direction, along which the particle is pushed back.
      const int32_t m = WrapAdd(AngleFromVector(static_cast<double>(cx) - p.x, static_cast<double>(cy) - p.y), half) & mask;
      // The particle is set on the contact circle, at distance R, where the strict test above no
      // longer holds, rounding aside.
      p.x = static_cast<float>(SinUnits(m) * R + cx);
      p.y = static_cast<float>(NegCosUnits(m) * R + cy);
      // This mirrors the heading about the outward direction, as 2m - half - angle. With 256 units
      // per turn, a particle straight above (m 0) with angle 100 gets 128 - 100 = 28.
      p.angle = static_cast<float>(
          TruncToInt(static_cast<double>(WrapSub(m, half) & mask) - p.angle + m) & mask);
      p.speed = p.speed * f;
      // The velocity is rebuilt from the new angle and speed, so both must be set first. BoxBounce
      // scales the velocity directly instead.
      const int32_t a = TruncToInt(p.angle);
      p.vx = static_cast<float>(SinUnits(a) * p.speed);
      p.vy = static_cast<float>(NegCosUnits(a) * p.speed);
    });
  });
}

// 203: heads and trail points against O's box.
void CmdParticleTrailHitBox(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord* r = EmitterOperand(a1);
  if (!r) return;
  ObjectRecord& o = RunningRecord(obj);
  o.set_cRetVal(0);
  float f = 0.0f;
  int32_t n = 0;
  // Variable a3 holds the bounce percentage and the next one the number of trail points to test.
  // With a3 0 the factor is 0, so a bounce stops the particle, and no trail point is tested.
  if (a3 != 0) {
    f = static_cast<float>(Var(o, a3) * 0.01);
    n = TruncToInt(Var(o, WrapAdd(a3, 1)));
  }
  const Box ob = ObjectBox(o);
  const int32_t L = TrailLengthOf(a1);
  const size_t count = EmitterRing(a1).size();
  // A trail length of 8 is charged as 10 tests per slot: one for the head and nine for points 0 to
  // 8.
  ChargeWork(static_cast<int64_t>(count) * (std::max(L, 0) + 2));
  for (size_t k = 0; k < count; ++k) {
    const std::span<ParticleRecord> ring = EmitterRing(a1);
    ObjectRecord* er = EmitterRecordAt(a1);
    if (!er || k >= ring.size()) return;
    EmitterView e(*er);
    ParticleRecord& p = ring[k];
    const Box pb = ParticleBox(e, a2);
    const int32_t slot = static_cast<int32_t>(k);
    if (p.life > 1 && Overlaps(ob, p.x, p.y, pb)) {
      ObjectRecord& self = RunningRecord(obj);
      self.set_cRetVal(self.cRetVal() + 1);
      auto bounce = [&] { BoxBounce(self, p, TrailPointOf(a1, slot, 0), a2, f); };
      // The action numbers differ from BounceAction: 2 kills the head without firing the death
      // child, and 5 does nothing.
      switch (a4) {
        case 0: bounce(); break;
        case 1:
        case 2: Kill(a1, p); break;
        case 3: HitChild(e, p); bounce(); break;
        case 4: HitChild(e, p); Kill(a1, p); break;
        default: break;
      }
      SettleLiveCount(e, p);
    }
    // Life is read again after the head's action, so a particle just killed still has its trail
    // tested in this same pass, unless it was freed outright.
    if (p.life < 0 || p.life > 1) {
      const std::span<TrailPoint> trail = ParticleTrail(a1, slot);
      // A limit of 3 tests points 0, 1 and 2. A negative limit is never met, so the trail length
      // and the stored points alone end the loop.
      for (int32_t j = 0; j <= L && j != n && static_cast<size_t>(j) < trail.size(); ++j) {
        if (!Overlaps(ob, trail[static_cast<size_t>(j)].x, trail[static_cast<size_t>(j)].y, pb)) continue;
        ObjectRecord& self = RunningRecord(obj);
        // Every trail point inside the box adds one, on top of the head's hit, so one particle can
        // raise the result several times.
        self.set_cRetVal(self.cRetVal() + 1);
        if (a4 == 2) p.life = -1;
      }
    }
  }
}

}  // namespace hv
