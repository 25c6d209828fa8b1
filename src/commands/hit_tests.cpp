// Hit-test commands between objects: box tests (with the global margin,
// zoomed, with a depth tolerance, for a parent and its children), the side
// bits that say where a hit came from, push-outs, circle contacts, bounces
// of the polar motion off and inside circles, the elastic collision of two
// balls and the signed distance of a point from a line.
//
// Every range test starts with the running object's cRetVal and cHitEvt at
// 0; each hit adds 1 to cRetVal, leaves its index in cHitEvt, and gets the
// running object's index in its own cHitEvt.  Candidates are the running
// (state 400) plain records of the range, clamped to the table; the running
// object is never its own hit.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "commands/handlers.h"
#include "commands/motion.h"
#include "commands/operands.h"
#include "engine/engine_state.h"
#include "engine/geometry.h"
#include "core/int_math.h"
#include "engine/interpreter.h"

namespace hv {

using motion::AngleInUnits;
using motion::CentreX;
using motion::CentreY;
using motion::MoveNextAlongAngle;

namespace {

// ---- Records and ranges -------------------------------------------------

// Records first..last clamped to the table (the spare included); empty when
// last < first.
struct Span {
  int32_t first, last;
};
Span Clamp(int32_t first, int32_t last) {
  const int32_t top = static_cast<int32_t>(g_objects.records.size()) - 1;
  return {std::max(first, 0), std::min(last, top)};
}
// Range operands: first := int(var(a3)) or a1, last := int(var(a4)) or a2.
Span RangeOperands(ObjectRecord& self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  return Clamp(OpInt(self, a3, a1), OpInt(self, a4, a2));
}

ObjectRecord& Rec(int32_t i) { return g_objects.records[static_cast<size_t>(i)]; }

// The work of a walk over a span for the frame's budget: a record looked at
// costs about a quarter of a plain command (perRecord tests each).
void ChargeWalk(const Span& s, int64_t perRecord = 1) {
  if (s.last >= s.first) ChargeWork((int64_t{s.last} - s.first + 1) * perRecord / 4);
}

bool IsCandidate(const ObjectRecord& r) { return r.state() == kStateRunning && r.kind() == kKindPlain; }

// The running object obj with cRetVal and cHitEvt at 0; nullptr, and
// nothing changed, for a record outside the table.
ObjectRecord* StartHits(int32_t obj) {
  ObjectRecord* r = RecordAt(obj);
  if (r) {
    r->set_cRetVal(0);
    r->set_cHitEvt(0);
  }
  return r;
}
// One more hit, the record hi, counted on the running object.
void CountOn(ObjectRecord& self, int32_t hi) {
  self.set_cRetVal(WrapAdd(self.cRetVal(), 1));
  self.set_cHitEvt(hi);
}
// One hit h of the running object obj.
void CountHit(ObjectRecord& self, int32_t obj, ObjectRecord& h, int32_t hi) {
  CountOn(self, hi);
  h.set_cHitEvt(obj);
}

// The walk of the range tests that look at every candidate in full:
// visit(h, i) for each running plain record i of the span other than obj.
template <class Visit>
void ForEachCandidate(int32_t obj, const Span& span, Visit visit) {
  ChargeWalk(span);
  for (int32_t i = span.first; i <= span.last; ++i) {
    ObjectRecord& h = Rec(i);
    if (i != obj && IsCandidate(h)) visit(h, i);
  }
}

// ---- Boxes --------------------------------------------------------------

struct Box {
  float l, t, r, b;
};

// The hit box at the next position (or the current one), each edge rounded
// to a float.
Box NextBox(const ObjectRecord& r) {
  const double x = r.cXnpos(), y = r.cYnpos();
  return {static_cast<float>(x + r.cHitX1()), static_cast<float>(y + r.cHitY1()),
          static_cast<float>(x + r.cHitX2()), static_cast<float>(y + r.cHitY2())};
}
Box CurrentBox(const ObjectRecord& r) {
  const double x = r.cXpos(), y = r.cYpos();
  return {static_cast<float>(x + r.cHitX1()), static_cast<float>(y + r.cHitY1()),
          static_cast<float>(x + r.cHitX2()), static_cast<float>(y + r.cHitY2())};
}
Box Grown(const Box& b, float m) { return {b.l - m, b.t - m, b.r + m, b.b + m}; }

// Touching edges overlap.
bool Overlap(const Box& a, const Box& b) { return a.l <= b.r && b.l <= a.r && a.t <= b.b && b.t <= a.b; }

// Where the tester t came from relative to h, from the current positions:
// 1 from below h, 2 from the left, 4 from above, 8 from the right.  Boxes
// that overlapped already give 0.
int32_t SideBits(const ObjectRecord& t, const ObjectRecord& h) {
  const Box a = CurrentBox(t), b = CurrentBox(h);
  return (a.t > b.b ? 1 : 0) | (b.l > a.r ? 2 : 0) | (b.t > a.b ? 4 : 0) | (a.l > b.r ? 8 : 0);
}

// The zoom factors of a zoomed box: dZoom percent below 9999, else the
// drawn size over the cell size.  A cell of size 0 has no scale: factor 1.
float ZoomFactor(const ObjectRecord& r, float size, int32_t cell) {
  if (r.dZoom() < 9999.0f) return r.dZoom() * 0.01f;
  return cell != 0 ? size / static_cast<float>(cell) : 1.0f;
}

// The hit box scaled about the centre of the drawn cell.
Box ZoomedBox(const ObjectRecord& r) {
  const double zx = ZoomFactor(r, r.dSXsize(), r.cellWidth());
  const double zy = ZoomFactor(r, r.dSYsize(), r.cellHeight());
  const int64_t hw = (static_cast<int64_t>(r.dDrawX2()) - r.dDrawX1()) / 2;
  const int64_t hh = (static_cast<int64_t>(r.dDrawY2()) - r.dDrawY1()) / 2;
  Box b;
  b.l = static_cast<float>(static_cast<double>(r.cXnpos()) + hw - (hw - r.cHitX1()) * zx);
  b.r = static_cast<float>(b.l + (static_cast<int64_t>(r.cHitX2()) - r.cHitX1()) * zx);
  b.t = static_cast<float>(static_cast<double>(r.cYnpos()) + hh - (hh - r.cHitY1()) * zy);
  b.b = static_cast<float>(b.t + (static_cast<int64_t>(r.cHitY2()) - r.cHitY1()) * zy);
  return b;
}

bool WithinDepth(const ObjectRecord& a, const ObjectRecord& b, int32_t tolerance) {
  return std::fabs(static_cast<double>(b.cZnpos()) - a.cZnpos()) <= tolerance * 0.01;
}

// Whether h's next-position box grown by m overlaps box a.  The fields are
// read axis by axis, so that most candidates are turned down on x alone
// and the rest of their record is never fetched.
bool GrownNextBoxOverlaps(const Box& a, const ObjectRecord& h, float m) {
  const double x = h.cXnpos();
  if (!(static_cast<float>(x + h.cHitX1()) - m <= a.r)) return false;
  if (!(a.l <= static_cast<float>(x + h.cHitX2()) + m)) return false;
  const double y = h.cYnpos();
  return static_cast<float>(y + h.cHitY1()) - m <= a.b && a.t <= static_cast<float>(y + h.cHitY2()) + m;
}

// The shared walk of the box tests: overlaps(mine, h) compares obj's box
// with each candidate's; the hits are counted and, when sideBits is set,
// the side bits (obj as tester) written to each hit's cHitDir.  A candidate
// is checked for being a running plain record once its box overlaps: the
// outcome is the same, and the walk reads less of each record.
template <class BoxOf, class Overlaps, class Accept>
void BoxTest(int32_t obj, Span span, bool sideBits, BoxOf boxOf, Overlaps overlaps, Accept accept) {
  ObjectRecord* sp = StartHits(obj);
  if (!sp) return;
  ObjectRecord& self = *sp;
  ChargeWalk(span);
  const Box mine = boxOf(self);
  for (int32_t i = span.first; i <= span.last; ++i) {
    ObjectRecord& h = Rec(i);
    if (!overlaps(mine, h) || i == obj || !IsCandidate(h) || !accept(self, h)) continue;
    CountHit(self, obj, h, i);
    if (sideBits) h.set_cHitDir(SideBits(self, h));
  }
}

// Candidates' boxes at their next positions, grown by the margin m.
auto NextBoxesGrownBy(float m) {
  return [m](const Box& mine, const ObjectRecord& h) { return GrownNextBoxOverlaps(mine, h, m); };
}
const auto kZoomedBoxes = [](const Box& mine, const ObjectRecord& h) { return Overlap(mine, ZoomedBox(h)); };

const auto kAll = [](const ObjectRecord&, const ObjectRecord&) { return true; };

// ---- Groups -------------------------------------------------------------

// obj and the records whose parent is obj, among the running plain records
// 0..N-1, in index order.
bool ChildOf(int32_t i, const ObjectRecord& r, int32_t obj) {
  return static_cast<int64_t>(i) + r.cParent() == obj;
}
const std::vector<int32_t>& GroupOf(int32_t obj) {
  static std::vector<int32_t> members;
  members.clear();
  const int32_t n = g_objects.count();
  for (int32_t i = 0; i < n; ++i) {
    const ObjectRecord& r = Rec(i);
    if (IsCandidate(r) && (i == obj || ChildOf(i, r, obj))) members.push_back(i);
  }
  return members;
}
// A candidate of a group test is neither obj nor one of its children.
bool InOwnGroup(int32_t i, const ObjectRecord& r, int32_t obj) { return i == obj || ChildOf(i, r, obj); }

// The shared walk of the group tests: obj and its children (the group)
// against each candidate of the range outside it.  The screen, made once
// from the group, gives the shape a candidate is tested with, or nothing to
// pass it over.  hitBy(member, h, shape) tells whether a member touches h
// and then sets h's cHitDir (the last such member's stands); h counts once.
// A record of the range costs one test per member and extraTests more.
template <class MakeScreen, class HitBy>
void GroupTest(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int64_t extraTests,
               MakeScreen makeScreen, HitBy hitBy) {
  ObjectRecord* sp = StartHits(obj);
  if (!sp) return;
  ObjectRecord& self = *sp;
  const Span span = RangeOperands(self, a1, a2, a3, a4);
  const std::vector<int32_t>& group = GroupOf(obj);
  ChargeWork(g_objects.count() / 4);
  ChargeWalk(span, extraTests + static_cast<int64_t>(group.size()));
  const auto screen = makeScreen(group);
  for (int32_t i = span.first; i <= span.last; ++i) {
    ObjectRecord& h = Rec(i);
    if (!IsCandidate(h) || InOwnGroup(i, h, obj)) continue;
    const auto shape = screen(h);
    if (!shape) continue;
    bool hit = false;
    for (int32_t j : group) {
      ObjectRecord& member = Rec(j);
      if (!hitBy(member, h, *shape)) continue;
      h.set_cHitEvt(obj);
      hit = true;
    }
    if (hit) CountOn(self, i);
  }
}

// ---- Circles ------------------------------------------------------------

struct Circle {
  double x, y, radius;
};
Circle CircleOf(const ObjectRecord& r) { return {CentreX(r), CentreY(r), static_cast<double>(r.cHitRan())}; }
// The circle scaled by dZoom percent about the centre of the drawn cell.
Circle ZoomedCircle(const ObjectRecord& r) {
  const double z = r.dZoom() / 100.0;
  const int64_t hw = (static_cast<int64_t>(r.dDrawX2()) - r.dDrawX1()) / 2;
  const int64_t hh = (static_cast<int64_t>(r.dDrawY2()) - r.dDrawY1()) / 2;
  const double x = r.cXnpos(), y = r.cYnpos();
  return {x + hw - (hw - r.centreX()) * z, y + hh - (hh - r.centreY()) * z, r.cHitRan() * z};
}

// dx^2 + dy^2 of the centre difference, its components rounded to floats.
double SquaredDistance(const Circle& a, const Circle& b) {
  const float dx = static_cast<float>(b.x - a.x), dy = static_cast<float>(b.y - a.y);
  return static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
}
// Strictly closer than the radii summed: touching circles are not in contact.
bool InContact(const Circle& a, const Circle& b) {
  const double rr = a.radius + b.radius;
  return rr * rr > SquaredDistance(a, b);
}

// The angle from's centre -> to's centre in S units; for a record and
// itself, from its next position back to its current one.
int32_t AngleBetween(const ObjectRecord& from, const ObjectRecord& to) {
  if (&from == &to) return AngleInUnits(from.cXpos() - from.cXnpos(), from.cYpos() - from.cYnpos());
  const motion::CentreVector v = motion::CentreToCentre(from, to);
  return AngleInUnits(v.dx, v.dy);
}

// The shared walk of the contact tests: each candidate in contact gets the
// angle from obj's centre to its own in cHitDir.
template <class CircleOf>
void ContactTest(int32_t obj, Span span, CircleOf circleOf) {
  ObjectRecord* sp = StartHits(obj);
  if (!sp) return;
  ObjectRecord& self = *sp;
  const Circle mine = circleOf(self);
  ForEachCandidate(obj, span, [&](ObjectRecord& h, int32_t i) {
    if (!InContact(mine, circleOf(h))) return;
    h.set_cHitDir(AngleBetween(self, h));
    CountHit(self, obj, h, i);
  });
}

// The radii of a and b summed.
double RadiiSum(const ObjectRecord& a, const ObjectRecord& b) {
  return static_cast<double>(static_cast<int64_t>(a.cHitRan()) + b.cHitRan());
}

// The shared walk of the bounces, off each candidate circle obj touches
// or, with inside set, within each one whose rim it reaches from within.
// obj is moved until the circles just touch: out along the normal, the
// angle from obj to h going to h's cHitDir; or toward h's centre, the
// normal going to cHitDir.  Either way its speed is scaled by the factor
// opnd(a4, a3) and its motion angle mirrored about the normal; the
// velocity stays.
void BounceTest(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4, bool inside) {
  ObjectRecord* sp = StartHits(obj);
  if (!sp) return;
  ObjectRecord& self = *sp;
  const AngleUnits& u = g_options.angle;
  const float factor = static_cast<float>(OpValue(self, a4, a3));
  ForEachCandidate(obj, Clamp(a1, a2), [&](ObjectRecord& h, int32_t i) {
    const double d2 = SquaredDistance(CircleOf(self), CircleOf(h));
    const double rr = RadiiSum(self, h);
    const double slack = static_cast<double>(static_cast<int64_t>(h.cHitRan()) - self.cHitRan());
    if (inside ? !(d2 > slack * slack) : !(rr * rr > d2)) return;
    const int32_t a = AngleBetween(self, h);
    const int32_t normal = (a + u.halfTurn) & u.mask;
    h.set_cHitDir(inside ? normal : a);
    const float dist = static_cast<float>(std::sqrt(d2) * 100);
    if (inside) {
      const float own = static_cast<float>(self.cHitRan() * 100.0), rim = static_cast<float>(h.cHitRan() * 100.0);
      MoveNextAlongAngle(self, a, TruncToInt(own - (rim - dist)));
    } else {
      MoveNextAlongAngle(self, normal, TruncToInt(static_cast<float>(rr * 100) - dist));
    }
    self.set_cMSpeed(self.cMSpeed() * factor);
    self.set_cMAngle(WrapSub(WrapAdd(normal, a), self.cMAngle()) & u.mask);
    CountHit(self, obj, h, i);
  });
}

// ---- Push-outs ----------------------------------------------------------

enum class Push { kNone, kBelow, kLeftOf, kAbove, kRightOf };  // where obj ends up beside the hit

// A single hit may be entered diagonally; several hits push on clean sides only.
Push PushOfSingle(int32_t c) {
  switch (c) {
    case 1: case 3: case 9: return Push::kBelow;
    case 2: return Push::kLeftOf;
    case 4: case 6: case 12: return Push::kAbove;
    case 8: return Push::kRightOf;
    default: return Push::kNone;
  }
}
Push PushOfSeveral(int32_t c) {
  switch (c) {
    case 1: return Push::kBelow;
    case 2: return Push::kLeftOf;
    case 4: return Push::kAbove;
    case 8: return Push::kRightOf;
    default: return Push::kNone;
  }
}

// obj moves one pixel clear of h's box on that side and stops on that axis.
// With onlyAway set the move is made only when it takes obj away from h.
// True when obj was moved.
bool PushSelfOut(ObjectRecord& o, const ObjectRecord& h, Push p, bool onlyAway) {
  const Box hb = NextBox(h);
  switch (p) {
    case Push::kBelow: {
      const float y = static_cast<float>(static_cast<double>(hb.b) + 1 - o.cHitY1());
      if (onlyAway && !(y > o.cYnpos())) return false;
      o.set_cYnpos(y);
      o.set_cYadd(0.0f);
      return true;
    }
    case Push::kAbove: {
      const float y = static_cast<float>(static_cast<double>(hb.t) - 1 - o.cHitY2());
      if (onlyAway && !(y < o.cYnpos())) return false;
      o.set_cYnpos(y);
      o.set_cYadd(0.0f);
      return true;
    }
    case Push::kLeftOf: {
      const float x = static_cast<float>(static_cast<double>(hb.l) - 1 - o.cHitX2());
      if (onlyAway && !(x < o.cXnpos())) return false;
      o.set_cXnpos(x);
      o.set_cXadd(0.0f);
      return true;
    }
    case Push::kRightOf: {
      const float x = static_cast<float>(static_cast<double>(hb.r) + 1 - o.cHitX1());
      if (onlyAway && !(x > o.cXnpos())) return false;
      o.set_cXnpos(x);
      o.set_cXadd(0.0f);
      return true;
    }
    case Push::kNone: break;
  }
  return false;
}

// h moves one pixel clear of obj's box the opposite way; velocities stay.
void PushOtherOut(const ObjectRecord& o, ObjectRecord& h, Push p) {
  const Box ob = NextBox(o);
  switch (p) {
    case Push::kBelow: h.set_cYnpos(static_cast<float>(static_cast<double>(ob.t) - 1 - h.cHitY2())); break;
    case Push::kAbove: h.set_cYnpos(static_cast<float>(static_cast<double>(ob.b) + 1 - h.cHitY1())); break;
    case Push::kLeftOf: h.set_cXnpos(static_cast<float>(static_cast<double>(ob.r) + 1 - h.cHitX1())); break;
    case Push::kRightOf: h.set_cXnpos(static_cast<float>(static_cast<double>(ob.l) - 1 - h.cHitX2())); break;
    case Push::kNone: break;
  }
}

// The hits are found first and chained through their cHitEvt (each names
// the hit found before it), then separated from the last found back to
// the first.  a3 receives the side bits (of the single hit, or of all hits
// OR-ed); a4 masks the sides that may push.
void PushOut(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4, bool moveSelf) {
  ObjectRecord* sp = StartHits(obj);
  if (!sp) return;
  ObjectRecord& self = *sp;
  const float margin = g_engine.hitMargin;
  const Span span = Clamp(a1, a2);
  const Box mine = NextBox(self);
  int32_t hits = 0, lastHit = 0;
  ForEachCandidate(obj, span, [&](ObjectRecord& h, int32_t i) {
    if (!Overlap(mine, Grown(NextBox(h), margin))) return;
    h.set_cHitEvt(hits == 0 ? 0 : lastHit);
    lastHit = i;
    ++hits;
  });

  int32_t handled = 0, bits = 0;
  int32_t at = lastHit;
  for (int32_t k = 0; k < hits; ++k) {
    ObjectRecord& h = Rec(at);
    const int32_t earlier = h.cHitEvt();
    const int32_t b = SideBits(self, h);
    bits |= b;
    h.set_cHitEvt(0);
    const int32_t c = b & a4;
    const Push p = hits == 1 ? PushOfSingle(c) : PushOfSeveral(c);
    if (p != Push::kNone) {
      bool moved = true;
      if (moveSelf)
        moved = PushSelfOut(self, h, p, hits >= 2);
      else
        PushOtherOut(self, h, p);
      ++handled;
      h.set_cHitEvt(obj);
      h.set_cHitDir(c);
      if (moved) self.set_cHitEvt(at);
    }
    at = earlier;
  }
  self.set_cRetVal(handled);
  SetVar(self, a3, bits);
}

}  // namespace

// 136: the hit box relative to the position.
void CmdSetHitBox(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  r.set_cHitX1(a1);
  r.set_cHitY1(a2);
  r.set_cHitX2(a3);
  r.set_cHitY2(a4);
}

// 175: cRetVal := 1 when the hit box overlaps (a1, a2)-(a3, a4), else 0.
void CmdIfHitBoxInRect(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const Box rect{static_cast<float>(a1), static_cast<float>(a2), static_cast<float>(a3), static_cast<float>(a4)};
  r.set_cRetVal(Overlap(NextBox(r), rect) ? 1 : 0);
}

// 19: boxes with the margin sHitCom, side bits to the hits.
void CmdHitTestRange(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  BoxTest(obj, RangeOperands(RunningRecord(obj), a1, a2, a3, a4), true, NextBox, NextBoxesGrownBy(g_engine.hitMargin),
          kAll);
}

// 105: boxes without margin, candidates within a3 / 100 in depth only.
void CmdHitTestSides(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  BoxTest(obj, Clamp(a1, a2), true, NextBox, NextBoxesGrownBy(0.0f),
          [a3](const ObjectRecord& s, const ObjectRecord& h) { return WithinDepth(s, h, a3); });
}

// 210 and 212: zoomed boxes, no margin, no side bits; 212 with the depth test.
void CmdHitTestZoomed(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  BoxTest(obj, Clamp(a1, a2), false, ZoomedBox, kZoomedBoxes, kAll);
}
void CmdHitTestZoomedZ(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  BoxTest(obj, Clamp(a1, a2), false, ZoomedBox, kZoomedBoxes,
          [a3](const ObjectRecord& s, const ObjectRecord& h) { return WithinDepth(s, h, a3); });
}

// 251: the boxes of obj and its children against the candidates.  A
// candidate that touches the group's bounding box is tested member by
// member; it counts once however many members it touches, and its cHitDir
// holds the side bits of the last member that hit it.
void CmdHitTestGroup(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  const float margin = g_engine.hitMargin;
  const auto boundsScreen = [margin](const std::vector<int32_t>& group) {
    Box all{16777296.0f, 16777296.0f, -16777296.0f, -16777296.0f};
    for (int32_t j : group) {
      const Box b = NextBox(Rec(j));
      all = {std::min(all.l, b.l), std::min(all.t, b.t), std::max(all.r, b.r), std::max(all.b, b.b)};
    }
    return [margin, all](const ObjectRecord& h) -> std::optional<Box> {
      const Box hb = Grown(NextBox(h), margin);
      if (!Overlap(all, hb)) return std::nullopt;
      return hb;
    };
  };
  GroupTest(obj, a1, a2, a3, a4, 1, boundsScreen, [](const ObjectRecord& member, ObjectRecord& h, const Box& hb) {
    if (!Overlap(NextBox(member), hb)) return false;
    h.set_cHitDir(SideBits(member, h));
    return true;
  });
}

// 91 and 93: push-outs of obj, or of the objects it hits.
void CmdHitPushSelf(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  PushOut(obj, a1, a2, a3, a4, true);
}
void CmdHitPushOthers(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  PushOut(obj, a1, a2, a3, a4, false);
}

// 53 and 211: circle contacts; 211 with the circles zoomed by dZoom.
void CmdContactRange(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ContactTest(obj, RangeOperands(RunningRecord(obj), a1, a2, a3, a4), CircleOf);
}
void CmdContactZoomed(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  ContactTest(obj, Clamp(a1, a2), ZoomedCircle);
}

// 252: the circles of obj and its children against the candidates; a
// candidate counts once, its cHitDir the angle from the last member that
// touched it.
void CmdContactGroup(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  const auto everyCandidate = [](const std::vector<int32_t>&) {
    return [](const ObjectRecord& h) { return std::optional<Circle>(CircleOf(h)); };
  };
  GroupTest(obj, a1, a2, a3, a4, 0, everyCandidate, [](const ObjectRecord& member, ObjectRecord& h, const Circle& hc) {
    if (!InContact(CircleOf(member), hc)) return false;
    h.set_cHitDir(AngleBetween(member, h));
    return true;
  });
}

// 75: obj bounces off each circle it touches: pushed out along the normal
// until the circles touch, its motion angle mirrored about the normal and
// its speed scaled by the factor opnd(a4, a3).  The velocity stays.
void CmdBounceOffObjects(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  BounceTest(obj, a1, a2, a3, a4, false);
}

// 117: obj bounces inside each circle whose rim it reaches from within:
// moved toward the centre until it touches the rim, the motion angle
// mirrored, the speed scaled by the factor.
void CmdBounceInsideObjects(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  BounceTest(obj, a1, a2, a3, a4, true);
}

// 259: an elastic collision with each ball obj touches, masses var(a3) and
// restitutions var(a4) read on each of the two (1 when not named).  A pair
// with coincident centres or masses that sum to 0 has no collision to
// compute and is passed over.
void CmdBallCollision(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord* sp = StartHits(obj);
  if (!sp) return;
  ObjectRecord& self = *sp;
  const auto property = [](ObjectRecord& r, int32_t v) { return v != 0 ? Var(r, v) : 1.0f; };
  ForEachCandidate(obj, Clamp(a1, a2), [&](ObjectRecord& h, int32_t i) {
    const Circle ca = CircleOf(self), cb = CircleOf(h);
    const double rr = RadiiSum(self, h);
    if (!(rr * rr > SquaredDistance(ca, cb))) return;
    const float ma = property(self, a3), ea = property(self, a4);
    const float mb = property(h, a3), eb = property(h, a4);
    if (ma + mb == 0.0f) return;
    const Vec2f pa{static_cast<float>(ca.x), static_cast<float>(ca.y)};
    const Vec2f pb{static_cast<float>(cb.x), static_cast<float>(cb.y)};
    Vec2f pa2, va2, pb2, vb2;
    if (!ElasticCollision2D(pa, {self.cXadd(), self.cYadd()}, pb, {h.cXadd(), h.cYadd()}, ma, mb, ea, eb, 1.0f,
                            pa2, va2, pb2, vb2))
      return;
    const bool finite = std::isfinite(pa2.x) && std::isfinite(pa2.y) && std::isfinite(va2.x) &&
                        std::isfinite(va2.y) && std::isfinite(pb2.x) && std::isfinite(pb2.y) &&
                        std::isfinite(vb2.x) && std::isfinite(vb2.y);
    if (!finite) return;
    h.set_cHitDir(AngleInUnits(self.cXadd(), self.cYadd()));
    const auto settle = [](ObjectRecord& r, Vec2f p, Vec2f v) {
      r.set_cXadd(v.x);
      r.set_cYadd(v.y);
      r.set_cXnpos(static_cast<float>(static_cast<double>(p.x) - r.centreX()));
      r.set_cYnpos(static_cast<float>(static_cast<double>(p.y) - r.centreY()));
      motion::PolarFromVelocity(r);
    };
    settle(self, pa2, va2);
    settle(h, pb2, vb2);
    CountHit(self, obj, h, i);
  });
}

// 223: set(a1, the signed distance of (var(a2), var(a3)) from the line
// through (var(V), var(V+1)) and (var(V+2), var(V+3)), V = a4), negative
// below a line drawn left to right.  A line whose points coincide gives 0.
void CmdPointLineDistance(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const Vec2f p{Var(r, a2), Var(r, a3)};
  Vec2f a, b;
  if (a4 != 0) {
    const int64_t v = a4;
    a = {GetVariable(v, r), GetVariable(v + 1, r)};
    b = {GetVariable(v + 2, r), GetVariable(v + 3, r)};
  }
  SetVar(r, a1, PointLineDistanceSigned(a, b, p));
}

}  // namespace hv
