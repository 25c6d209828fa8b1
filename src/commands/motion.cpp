// Movement commands: next positions and velocities, the polar pair (angle
// and speed) kept beside the velocity, motion along angles of the 256 and
// 4096 sine tables and along 16 to 128 fixed directions, aiming at other
// objects, and animation steps on command.
#include <cmath>

#include "commands/handlers.h"
#include "commands/motion.h"
#include "commands/operands.h"
#include "engine/angles.h"
#include "core/int_math.h"
#include "engine/move_modes.h"
#include "core/input_state.h"
#include "core/runtime_options.h"

namespace hv {

using motion::AngleOfVector;
using motion::CentreToCentre;
using motion::PolarFromVelocity;
using motion::SquaredLength;

namespace {

// Record obj + offset, or nullptr when that names no record.
ObjectRecord* RelativeRecord(int32_t obj, int32_t offset) {
  return RecordAt(static_cast<int64_t>(obj) + offset);
}

// The 256- and 4096-step sine tables: (sin a, -cos a) of an angle already
// reduced to the table's turn.
struct SineTable {
  const double* sine;
  int32_t quarter;
  double Sin(int32_t a) const { return sine[a]; }
  double NegCos(int32_t a) const { return -sine[a + quarter]; }
};
SineTable Table256() { return {SineTable256, 64}; }
SineTable Table4096() { return {SineTable4096, 1024}; }

// An angle of the 256 table in S units, and one of the 4096 table.
int32_t From256(int32_t a) { return g_options.angle.perTurn == 4096 ? a * 16 : a; }
int32_t From4096(int32_t a) { return g_options.angle.perTurn == 256 ? (a >> 4) : a; }

// Direction d of n directions as an angle in S units.
int32_t DirectionToUnits(int32_t d, int n) { return d * (g_options.angle.perTurn / n); }

// cXadd, cYadd := v (sin a, -cos a) with v rounded to a float; the polar
// pair := (angle, v).
void SetMotion(int32_t obj, const SineTable& t, int32_t a, int32_t angleInUnits, double speed) {
  ObjectRecord& r = RunningRecord(obj);
  const float v = static_cast<float>(speed);
  r.set_cXadd(static_cast<float>(v * t.Sin(a)));
  r.set_cYadd(static_cast<float>(v * t.NegCos(a)));
  r.set_cMAngle(angleInUnits);
  r.set_cMSpeed(v);
}

// cXadd, cYadd += v (sin a, -cos a), each product rounded to a float; the
// polar pair recomputed.
void Thrust(int32_t obj, const SineTable& t, int32_t a, double v) {
  ObjectRecord& r = RunningRecord(obj);
  r.set_cXadd(r.cXadd() + static_cast<float>(v * t.Sin(a)));
  r.set_cYadd(r.cYadd() + static_cast<float>(v * t.NegCos(a)));
  PolarFromVelocity(r);
}

// cXnpos, cYnpos += r (sin a, -cos a).
void MovePolar(int32_t obj, const SineTable& t, int32_t a, double dist) {
  ObjectRecord& r = RunningRecord(obj);
  r.set_cXnpos(static_cast<float>(r.cXnpos() + dist * t.Sin(a)));
  r.set_cYnpos(static_cast<float>(r.cYnpos() + dist * t.NegCos(a)));
}

// The vector from obj toward target for the commands that aim: centre to
// centre, or, when the target is obj itself and selfBack is set, from the
// next position back to the current one.  False when the target names no
// record.
bool AimVector(int32_t obj, int32_t target, bool selfBack, float& dx, float& dy) {
  ObjectRecord& r = RunningRecord(obj);
  const ObjectRecord* t = RecordAt(target);
  if (!t) return false;
  if (selfBack && target == obj) {
    dx = r.cXpos() - r.cXnpos();
    dy = r.cYpos() - r.cYnpos();
  } else {
    const motion::CentreVector v = CentreToCentre(r, *t);
    dx = v.dx;
    dy = v.dy;
  }
  return true;
}

// The commands of one kind for every direction count N are one template.

// cXadd, cYadd := the unit vector of direction d times v (v rounded to a
// float); the polar pair := (d in S units, v).
template <int N>
void MoveInDirection(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const int32_t d = OpInt(r, a2, a1) & (N - 1);
  const float v = static_cast<float>(OpValue(r, a4, a3));
  r.set_cXadd(static_cast<float>(DirectionVectorX(N)[d] * static_cast<double>(v) / 10000));
  r.set_cYadd(static_cast<float>(DirectionVectorY(N)[d] * static_cast<double>(v) / 10000));
  r.set_cMAngle(DirectionToUnits(d, N));
  r.set_cMSpeed(v);
}

// cXadd, cYadd += the unit vector of direction d times v, each term rounded
// to a float; the polar pair recomputed.
template <int N>
void ThrustInDirection(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const int32_t d = OpInt(r, a2, a1) & (N - 1);
  const double v = OpValue(r, a4, a3);
  r.set_cXadd(r.cXadd() + static_cast<float>(DirectionVectorX(N)[d] * v / 10000));
  r.set_cYadd(r.cYadd() + static_cast<float>(DirectionVectorY(N)[d] * v / 10000));
  PolarFromVelocity(r);
}

// set(a3, the direction of target a1 (or int(var(a2))) in N steps).  Short
// vectors come from the direction table, longer ones from atan2 of the
// integer vector.
template <int N>
void DirectionToObject(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  ObjectRecord& r = RunningRecord(obj);
  float dx, dy;
  if (!AimVector(obj, OpInt(r, a2, a1), true, dx, dy)) return;
  SetVar(r, a3, DirectionOf(N, TruncToInt(dx), TruncToInt(dy)));
}

// cRetVal := 0; the velocity scaled by 10 (or by 0.5 when that is too long)
// as an integer vector; a vector that still does not fit the direction
// table, or the zero vector, changes nothing more.  Else cRetVal := 1 and
// set(a1, its direction in N steps).
template <int N>
void DirectionOfVelocity(int32_t obj, int32_t a1) {
  ObjectRecord& r = RunningRecord(obj);
  r.set_cRetVal(0);
  int32_t ix = TruncToInt(static_cast<double>(r.cXadd()) * 10);
  int32_t iy = TruncToInt(static_cast<double>(r.cYadd()) * 10);
  if (WrapAbs(ix) > 127 || WrapAbs(iy) > 127) {
    ix = TruncToInt(static_cast<double>(r.cXadd()) * 0.5);
    iy = TruncToInt(static_cast<double>(r.cYadd()) * 0.5);
  }
  // WrapAbs(INT32_MIN) stays negative: compare both signs.
  const auto fits = [](int32_t v) { return v > -128 && v < 128; };
  if (!fits(ix) || !fits(iy) || (ix == 0 && iy == 0)) return;
  r.set_cRetVal(1);
  SetVar(r, a1, DirectionOf(N, ix, iy));
}

// set(a3, angle to target a1 (or int(var(a2))) in m steps per turn).
void AngleToObject(int32_t obj, int32_t m, int32_t a1, int32_t a2, int32_t a3) {
  ObjectRecord& r = RunningRecord(obj);
  float dx, dy;
  if (!AimVector(obj, OpInt(r, a2, a1), true, dx, dy)) return;
  SetVar(r, a3, AngleOfVector(m, dx, dy));
}

// cRetVal := 0; when obj has an animation set and is not stopped, the
// stepper runs and its result becomes cRetVal.
void AnimStep(int32_t obj, int32_t (*stepper)(ObjectRecord&)) {
  ObjectRecord& r = RunningRecord(obj);
  r.set_cRetVal(0);
  if (r.animSet() == 0 || !RecordAt(r.animSet()) || r.state() == kStateStopped) return;
  r.set_cRetVal(stepper(r));
}

}  // namespace

// 28: the next position moves by the velocity.
void CmdApplyVelocity(int32_t obj, int32_t, int32_t, int32_t, int32_t) {
  ObjectRecord& r = RunningRecord(obj);
  r.set_cXnpos(r.cXnpos() + r.cXadd());
  r.set_cYnpos(r.cYnpos() + r.cYadd());
  r.set_cZnpos(r.cZnpos() + r.cZadd());
}

// 29: as 28, then by the parent's velocity as well.
void CmdApplyVelocityWithParent(int32_t obj, int32_t, int32_t, int32_t, int32_t) {
  CmdApplyVelocity(obj, 0, 0, 0, 0);
  ObjectRecord& r = RunningRecord(obj);
  if (r.cParent() == 0) return;
  const ObjectRecord* p = RelativeRecord(obj, r.cParent());
  if (!p) return;
  r.set_cXnpos(r.cXnpos() + p->cXadd());
  r.set_cYnpos(r.cYnpos() + p->cYadd());
  r.set_cZnpos(r.cZnpos() + p->cZadd());
}

// 84: the next position := the mouse position.
void CmdMoveToMouse(int32_t obj, int32_t, int32_t, int32_t, int32_t) {
  ObjectRecord& r = RunningRecord(obj);
  r.set_cXnpos(static_cast<float>(g_mouseX));
  r.set_cYnpos(static_cast<float>(g_mouseY));
}

// 85: the velocity := the polar pair (table of S), then applied.
void CmdApplyMotion(int32_t obj, int32_t, int32_t, int32_t, int32_t) {
  ObjectRecord& r = RunningRecord(obj);
  const int32_t a = r.cMAngle() & g_options.angle.mask;
  r.set_cMAngle(a);
  r.set_cXadd(static_cast<float>(SinUnits(a) * r.cMSpeed()));
  r.set_cYadd(static_cast<float>(NegCosUnits(a) * r.cMSpeed()));
  r.set_cXnpos(r.cXnpos() + r.cXadd());
  r.set_cYnpos(r.cYnpos() + r.cYadd());
}

// 125: the polar pair turns and changes speed; the velocity stays.
void CmdTurnAndAccelerate(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  r.set_cMAngle(WrapAdd(r.cMAngle(), OpInt(r, a2, a1)) & g_options.angle.mask);
  r.set_cMSpeed(static_cast<float>(r.cMSpeed() + OpValue(r, a4, a3)));
}

// 134: the next position := (opnd(a1, a3), opnd(a2, a4)).
void CmdSetNextPosition(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const double x = OpValue(r, a1, a3), y = OpValue(r, a2, a4);
  r.set_cXnpos(static_cast<float>(x));
  r.set_cYnpos(static_cast<float>(y));
}

// 135: the velocity := (opnd(a1, a3), opnd(a2, a4)).
void CmdSetVelocity(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const double x = OpValue(r, a1, a3), y = OpValue(r, a2, a4);
  r.set_cXadd(static_cast<float>(x));
  r.set_cYadd(static_cast<float>(y));
}

// 258: the next position moves by the last displacement of another record:
// a3 0 both axes, 1 x only, 2 y only.
void CmdRideObject(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  ObjectRecord& r = RunningRecord(obj);
  const ObjectRecord* o = RecordAt(OpInt(r, a2, a1));
  if (!o || a3 < 0 || a3 > 2) return;
  if (a3 != 2) r.set_cXnpos(r.cXnpos() + o->cXlsadd());
  if (a3 != 1) r.set_cYnpos(r.cYnpos() + o->cYlsadd());
}

// 48 and 207: the velocity and the polar pair from an angle and a speed.
void CmdSetMotion256(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const int32_t a = OpInt(r, a2, a1) & 255;
  SetMotion(obj, Table256(), a, From256(a), OpValue(r, a4, a3));
}
void CmdSetMotion4096(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const int32_t a = OpInt(r, a2, a1) & 4095;
  SetMotion(obj, Table4096(), a, From4096(a), OpValue(r, a4, a3));
}

// 49 and 208: a thrust along an angle added to the velocity.
void CmdThrust256(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  Thrust(obj, Table256(), OpInt(r, a2, a1) & 255, OpValue(r, a4, a3));
}
void CmdThrust4096(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  Thrust(obj, Table4096(), OpInt(r, a2, a1) & 4095, OpValue(r, a4, a3));
}

// 113: velocity := velocity x var(a4) + thrust (a3 / 100) along the angle;
// without a damping variable the thrust replaces the velocity.
void CmdThrust256Damped(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const SineTable t = Table256();
  const int32_t a = OpInt(r, a2, a1) & 255;
  const double thrust = a3 * 0.01;
  const double k = a4 != 0 ? static_cast<double>(Var(r, a4)) : 0.0;
  r.set_cXadd(static_cast<float>(r.cXadd() * k + thrust * t.Sin(a)));
  r.set_cYadd(static_cast<float>(r.cYadd() * k + thrust * t.NegCos(a)));
  PolarFromVelocity(r);
}

// 111: the vector (angle, speed) added to the polar pair; the new angle is
// truncated, not rounded.  The velocity stays.
void CmdAddPolarMotion(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const AngleUnits& u = g_options.angle;
  const int32_t a = OpInt(r, a2, a1) & u.mask;
  const float v = static_cast<float>(OpValue(r, a4, a3));
  const int32_t m = r.cMAngle() & u.mask;
  const double w = r.cMSpeed();
  const double x = SinUnits(a) * v + SinUnits(m) * w;
  const double y = NegCosUnits(a) * v + NegCosUnits(m) * w;
  int32_t angle = TruncToInt(std::atan2(x, -y) / (2 * std::numbers::pi / u.perTurn));
  if (angle < 0) angle += u.perTurn;
  r.set_cMAngle(angle);
  r.set_cMSpeed(static_cast<float>(std::sqrt(x * x + y * y)));
}

// 90 and 224: the next position moves a distance along an angle.
void CmdMovePolar256(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  MovePolar(obj, Table256(), OpInt(r, a2, a1) & 255, OpValue(r, a4, a3));
}
void CmdMovePolar4096(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  MovePolar(obj, Table4096(), OpInt(r, a2, a1) & 4095, OpValue(r, a4, a3));
}

// 106: the next record is placed at a distance along the angle var(a1) +
// var(a2) from obj's next position, and that angle is stored in its own
// variable a1.
void CmdPlaceNextAtPolar(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord* self = RecordAt(obj);
  ObjectRecord* next = RelativeRecord(obj, 1);
  if (!self || !next) return;
  ObjectRecord& r = *self;
  const int32_t angle = WrapAdd(TruncToInt(Var(r, a2)), TruncToInt(Var(r, a1))) & g_options.angle.mask;
  const float dist = static_cast<float>(OpValue(r, a4, a3));
  next->set_cXnpos(static_cast<float>(r.cXnpos() + dist * SinUnits(angle)));
  next->set_cYnpos(static_cast<float>(r.cYnpos() + dist * NegCosUnits(angle)));
  SetVar(*next, a1, angle);
}

#define HV_DIRECTION_FAMILY(N)                                                      \
  void CmdMoveInDirection##N(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) { \
    MoveInDirection<N>(obj, a1, a2, a3, a4);                                        \
  }                                                                                 \
  void CmdThrust##N(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {  \
    ThrustInDirection<N>(obj, a1, a2, a3, a4);                                      \
  }                                                                                 \
  void CmdDirectionToObject##N(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) { \
    DirectionToObject<N>(obj, a1, a2, a3, a4);                                      \
  }
HV_DIRECTION_FAMILY(128)
HV_DIRECTION_FAMILY(64)
HV_DIRECTION_FAMILY(32)
HV_DIRECTION_FAMILY(16)
#undef HV_DIRECTION_FAMILY

// 143, 110, 115.
void CmdDirectionOfVelocity8(int32_t obj, int32_t a1, int32_t, int32_t, int32_t) { DirectionOfVelocity<8>(obj, a1); }
void CmdDirectionOfVelocity16(int32_t obj, int32_t a1, int32_t, int32_t, int32_t) {
  DirectionOfVelocity<16>(obj, a1);
}
void CmdDirectionOfVelocity32(int32_t obj, int32_t a1, int32_t, int32_t, int32_t) {
  DirectionOfVelocity<32>(obj, a1);
}

// 46: the velocity := the unit vector toward the target's centre times
// opnd(a4, a2); on the target's centre the object stops.
void CmdVelocityToward(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  float dx, dy;
  if (!AimVector(obj, OpInt(r, a3, a1), false, dx, dy)) return;
  const float v = static_cast<float>(OpValue(r, a4, a2));
  const float len = static_cast<float>(std::sqrt(static_cast<double>(SquaredLength(dx, dy))));
  const double ux = len != 0.0f ? static_cast<double>(dx) / len : 0.0;
  const double uy = len != 0.0f ? static_cast<double>(dy) / len : 0.0;
  r.set_cXadd(static_cast<float>(ux * v));
  r.set_cYadd(static_cast<float>(uy * v));
}

// 55 and 209: the angle to a target in 256 or 4096 steps, whatever S is.
void CmdAngleToObject256(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  AngleToObject(obj, 256, a1, a2, a3);
}
void CmdAngleToObject4096(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  AngleToObject(obj, 4096, a1, a2, a3);
}

// 71: set(a1, the distance between the centres of obj and target a2 (or
// int(var(a3)))).
void CmdDistanceToObject(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  ObjectRecord& r = RunningRecord(obj);
  float dx, dy;
  if (!AimVector(obj, OpInt(r, a3, a2), false, dx, dy)) return;
  SetVar(r, a1, std::sqrt(static_cast<double>(SquaredLength(dx, dy))));
}

// 80, 81, 225, 226.
void CmdAnimStepForwardWrap(int32_t obj, int32_t, int32_t, int32_t, int32_t) { AnimStep(obj, AnimStepForwardWrap); }
void CmdAnimStepForwardHold(int32_t obj, int32_t, int32_t, int32_t, int32_t) { AnimStep(obj, AnimStepForwardHold); }
void CmdAnimStepBackwardWrap(int32_t obj, int32_t, int32_t, int32_t, int32_t) {
  AnimStep(obj, AnimStepBackwardWrap);
}
void CmdAnimStepBackwardHold(int32_t obj, int32_t, int32_t, int32_t, int32_t) {
  AnimStep(obj, AnimStepBackwardHold);
}

}  // namespace hv
