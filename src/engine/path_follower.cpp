// The path follower: one frame of a plain object along its path record.
// Straight stretches move the next position by the path speed towards the
// next point; a curve point bends the stretch to the next point into a
// Catmull-Rom segment; every point reached runs its operation.
#include <algorithm>
#include <cmath>

#include "engine/dispatch_tables.h"
#include "engine/animation_set.h"
#include "engine/move_modes.h"
#include "engine/object_table.h"
#include "engine/variables.h"

namespace hv {

EmitterEmitFn EmitterEmitEntry = nullptr;

namespace {

enum PathOp : int16_t {
  kOpEnd = 0,
  kOpPass = 1,
  kOpAccelerate = 2,
  kOpDecelerate = 3,
  kOpSetSpeed = 4,
  kOpWait = 5,
  kOpJump = 6,
  kOpJumpRebase = 7,
  kOpStop = 8,
  kOpRemove = 9,
  kOpStopObject = 10,
  kOpStartObject = 11,
  kOpFireEmitter = 12,
  kOpCurve = 13,
};

// A jump-and-rebase point restarts the step from its target in the same
// call; points that keep reaching one another at once would do so without
// end, so one call follows at most this many restarts.
constexpr int kMaxRestartsPerStep = kPathPoints;

bool IsPointIndex(int32_t k) { return k >= 0 && k < kPathPoints; }

// Point k of the path; an index outside the 120 points (a current point a
// game wrote through cPtNPoi) reads as a pass point that moves nothing.
PathPoint PointOrPass(const ObjectRecord& path, int32_t k) {
  return IsPointIndex(k) ? path.pathPoint(k) : PathPoint{kOpPass, 0, 0, 0};
}

// The path origin: the initial position moved by the path base.
int32_t OriginX(const ObjectRecord& r) { return WrapAdd(r.cInitX(), r.pathBaseX()); }
int32_t OriginY(const ObjectRecord& r) { return WrapAdd(r.cInitY(), r.pathBaseY()); }

// The position of a point of r's path, as floats.
float PointX(const ObjectRecord& r, const PathPoint& p) { return static_cast<float>(WrapAdd(OriginX(r), p.x)); }
float PointY(const ObjectRecord& r, const PathPoint& p) { return static_cast<float>(WrapAdd(OriginY(r), p.y)); }

float Hundredths(int16_t a) { return static_cast<float>(a) / 100.0f; }

// Runs the operation of point k, the point that just became current.  True
// when the step starts over from a new point (jump and rebase).
bool RunPointOperation(int32_t index, ObjectRecord& r, const ObjectRecord& path, int32_t k) {
  const PathPoint p = PointOrPass(path, k);
  switch (p.op) {
    case kOpEnd:
      r.set_cPtNPoi(-1);
      return false;
    case kOpAccelerate:
      r.set_cPtNSpd(std::min(r.cPtNSpd() + path.f(pathf::acceleration), Hundredths(p.arg)));
      return false;
    case kOpDecelerate:
      r.set_cPtNSpd(std::max(r.cPtNSpd() - path.f(pathf::deceleration), Hundredths(p.arg)));
      return false;
    case kOpSetSpeed:
      r.set_cPtNSpd(Hundredths(p.arg));
      return false;
    case kOpWait:
      r.set_cPtWait(p.arg);
      return false;
    case kOpJump: {
      if (!IsPointIndex(p.arg)) return false;
      const PathPoint to = path.pathPoint(p.arg);
      r.set_cPtNPoi(p.arg);
      r.set_cXnpos(PointX(r, to));
      r.set_cYnpos(PointY(r, to));
      if (to.op == kOpCurve) r.set_cPtNSpd(0.0f);
      return false;
    }
    case kOpJumpRebase: {
      if (!IsPointIndex(p.arg)) return false;
      const PathPoint to = path.pathPoint(p.arg);
      r.set_cPtNPoi(p.arg);
      r.set_pathBaseX(static_cast<int16_t>(Low16(WrapSub(WrapSub(TruncToInt(r.cXnpos()), to.x), r.cInitX()))));
      r.set_pathBaseY(static_cast<int16_t>(Low16(WrapSub(WrapSub(TruncToInt(r.cYnpos()), to.y), r.cInitY()))));
      if (to.op == kOpCurve) r.set_cPtNSpd(0.0f);
      return true;
    }
    case kOpStop:
    case kOpCurve:
      r.set_cPtNSpd(0.0f);
      return false;
    case kOpRemove:
    case kOpStopObject:
    case kOpStartObject:
      // The object commands of the same numbers, with their flag set; an
      // argument of 0 names the object itself, as it does in a program.
      RunCommand(p.op, index, p.arg, 1, 0, 0);
      return false;
    case kOpFireEmitter: {
      ObjectRecord* e = g_objects.at(p.arg);
      if (!e || (e->kind() != kKindEmitterRunning && e->kind() != kKindEmitterPaused)) return false;
      e->seti(emitterf::areaOriginX, TruncToInt(r.cXnpos() + static_cast<float>(r.centreX())));
      e->seti(emitterf::areaOriginY, TruncToInt(r.cYnpos() + static_cast<float>(r.centreY())));
      if (EmitterEmitEntry) EmitterEmitEntry(p.arg);
      return false;
    }
    default:
      return false;
  }
}

struct Point2 {
  float x, y;
};

Point2 CurvePoint(const ObjectRecord& path, int32_t k) {
  const PathPoint p = path.pathPoint(k);
  return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

// One frame along the Catmull-Rom segment from curve point c (0..119) to
// the point after it.  cPtNSpd holds the curve parameter t.
void CurveStep(ObjectRecord& r, const ObjectRecord& path, int32_t c) {
  auto breaks = [&](int32_t k) {
    if (k >= kPathPoints) return true;
    const int16_t op = path.pathPoint(k).op;
    return op == kOpEnd || op == kOpJump;
  };
  // The run is the stretch of points between jump points; its first point
  // is the one after the nearest jump point at or before c, or point 0.
  auto runFirst = [&] {
    int32_t k = c;
    while (k >= 0 && path.pathPoint(k).op != kOpJump) --k;
    return k + 1;
  };

  // Control points.  The two ends of the segment are judged apart: the
  // start may take the run's last point as p0, the end the run's first
  // point as p2 or p3.
  int32_t i0 = c - 1;
  bool startWraps = false;
  if (c == 0 || path.pathPoint(c - 1).op == kOpJump) {
    int32_t k = c;
    while (!breaks(k)) ++k;
    i0 = k - 1;
    startWraps = true;
  }
  int32_t i2, i3;
  enum { kEndInside, kEndNextIsLast, kEndAfterIsLast } end = kEndInside;
  if (breaks(c + 1)) {
    i2 = runFirst();
    // The point after the run's first one; a run starting on point 119 has
    // none, and its first point serves again.
    i3 = IsPointIndex(i2 + 1) ? i2 + 1 : i2;
    end = kEndNextIsLast;
  } else {
    i2 = c + 1;
    if (breaks(c + 2)) {
      i3 = runFirst();
      end = kEndAfterIsLast;
    } else {
      i3 = c + 2;
    }
  }

  // A segment takes a + 1 frames; an argument of -1 would divide by zero
  // and takes one frame, like 0.
  const int32_t frames = WrapAdd(path.pathPoint(c).arg, 1);
  const float t = r.cPtNSpd() + 1.0f / static_cast<float>(frames == 0 ? 1 : frames);
  r.set_cPtNSpd(t);

  Point2 p0 = CurvePoint(path, i0);
  const Point2 p1 = CurvePoint(path, c);
  const Point2 p2 = CurvePoint(path, i2);
  Point2 p3 = CurvePoint(path, i3);
  if (path.i(pathf::closed) == 0) {
    if (end == kEndAfterIsLast) {
      // An open run stops on its next-to-last point.
      r.set_cPtNSpd(0.0f);
      return;
    }
    if (startWraps) p0 = {2.0f * p1.x - p2.x, 2.0f * p1.y - p2.y};
    if (end == kEndNextIsLast) p3 = p2;
  }

  const Point2 m1 = {(p2.x - p0.x) / 2.0f, (p2.y - p0.y) / 2.0f};
  const Point2 m2 = {(p3.x - p1.x) / 2.0f, (p3.y - p1.y) / 2.0f};
  const Point2 a = {2.0f * (p1.x - p2.x) + m1.x + m2.x, 2.0f * (p1.y - p2.y) + m1.y + m2.y};
  const Point2 b = {3.0f * (p2.x - p1.x) - 2.0f * m1.x - m2.x, 3.0f * (p2.y - p1.y) - 2.0f * m1.y - m2.y};
  const float t2 = t * t;
  const float t3 = t2 * t;
  const float ox = static_cast<float>(OriginX(r));
  const float oy = static_cast<float>(OriginY(r));
  r.set_cXnpos(ox + p1.x + m1.x * t + b.x * t2 + a.x * t3);
  r.set_cYnpos(oy + p1.y + m1.y * t + b.y * t2 + a.y * t3);
}

}  // namespace

void PathFollowStep(int32_t index) {
  ObjectRecord* rp = g_objects.at(index);
  if (!rp) return;
  ObjectRecord& r = *rp;
  if (r.cPthEvt() <= 0 || r.cPtNPoi() < 0) return;
  const ObjectRecord* pathp = g_objects.at(r.cPthEvt());
  if (!pathp) return;
  const ObjectRecord& path = *pathp;

  const int32_t wait = r.cPtWait() > 0 ? r.cPtWait() - 1 : 0;
  r.set_cPtWait(static_cast<int16_t>(wait));
  if (wait != 0) return;

  // Direction towards the point that is the target at the start of the
  // (last restarted) step; on a curve point only its distance on arrival
  // is needed.
  float dx = 0.0f, dy = 0.0f;
  for (int restarts = 0;; ++restarts) {
    if (restarts > kMaxRestartsPerStep) return;
    const int32_t c = r.cPtNPoi();
    const int32_t n = c >= kPathPoints - 1 ? 0 : c + 1;
    const PathPoint current = PointOrPass(path, c);
    const PathPoint next = path.pathPoint(n);
    dx = PointX(r, next) - r.cXnpos();
    dy = PointY(r, next) - r.cYnpos();
    if (current.op == kOpCurve) {
      if (!(r.cPtNSpd() >= 1.0f)) break;
      // A curve never ends on an end point: it goes on at point 0, whose
      // operation then runs (a curve point there restarts the parameter).
      r.set_cPtNSpd(std::sqrt(dx * dx + dy * dy));
      r.set_cPtNPoi(static_cast<int16_t>(next.op == kOpEnd ? 0 : n));
    } else {
      if (!(r.cPtNSpd() * r.cPtNSpd() >= dx * dx + dy * dy)) break;
      r.set_cPtNPoi(static_cast<int16_t>(n));
      r.set_cXnpos(PointX(r, next));
      r.set_cYnpos(PointY(r, next));
    }
    if (!RunPointOperation(index, r, path, r.cPtNPoi())) break;
  }

  // Per-frame operations of the current point.
  const int32_t c = r.cPtNPoi();
  if (c >= 0) {
    const PathPoint p = PointOrPass(path, c);
    if (p.op == kOpAccelerate) {
      r.set_cPtNSpd(std::min(r.cPtNSpd() + path.f(pathf::acceleration), Hundredths(p.arg)));
    } else if (p.op == kOpDecelerate) {
      r.set_cPtNSpd(std::max(r.cPtNSpd() - path.f(pathf::deceleration), Hundredths(p.arg)));
    } else if (p.op == kOpCurve) {
      CurveStep(r, path, c);
      return;
    }
  }

  const float d = std::sqrt(dx * dx + dy * dy);
  if (d == 0.0f) return;
  const float speed = r.cPtNSpd();
  r.set_cXnpos(r.cXnpos() + speed * dx / d);
  r.set_cYnpos(r.cYnpos() + speed * dy / d);
}

}  // namespace hv
