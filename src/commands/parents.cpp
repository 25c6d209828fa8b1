// Parents and children: an object's parent is record obj + cParent.  These
// commands put a child on its parent, read the parent's velocity, copy its
// state, show the child on one of the parent's frames, and keep the child
// on the parent turned with the parent's draw angle.
#include <cmath>
#include <numbers>

#include "commands/handlers.h"
#include "commands/motion.h"
#include "commands/object_ops.h"
#include "commands/operands.h"
#include "engine/angles.h"
#include "core/int_math.h"
#include "core/runtime_options.h"

namespace hv {

namespace {

int32_t ActiveFlag(const ObjectRecord& r) { return IsActive(r) ? 1 : 0; }

// var(a1), var(a2) := (vx, vy) and cRetVal := whether the parent p is
// active, p's state read before the variables are written.
void StoreVelocity(ObjectRecord& self, const ObjectRecord& p, int32_t a1, int32_t a2, float vx, float vy) {
  const int32_t active = ActiveFlag(p);
  SetVar(self, a1, vx);
  SetVar(self, a2, vy);
  SetRetVal(self, active);
}

}  // namespace

// 120: the next position := var(a1), var(a2) + the parent's next position +
// the initial position.
void CmdPlaceAtParentInit(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  ObjectRecord& self = RunningRecord(obj);
  const ObjectRecord* p = ParentOf(obj, self);
  if (!p) return;
  const float x = Var(self, a1) + p->cXnpos() + static_cast<float>(self.cInitX());
  const float y = Var(self, a2) + p->cYnpos() + static_cast<float>(self.cInitY());
  self.set_cXnpos(x);
  self.set_cYnpos(y);
  SetRetVal(self, ActiveFlag(*p));
}

// 121: var(a1), var(a2) := the parent's velocity.
void CmdGetParentVelocity(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  ObjectRecord& self = RunningRecord(obj);
  const ObjectRecord* p = ParentOf(obj, self);
  if (!p) return;
  const float vx = p->cXadd();
  const float vy = p->cYadd();
  StoreVelocity(self, *p, a1, a2, vx, vy);
}

// 122: var(a1), var(a2) := the parent's velocity + the object's own.
void CmdAddParentVelocity(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  ObjectRecord& self = RunningRecord(obj);
  const ObjectRecord* p = ParentOf(obj, self);
  if (!p) return;
  const float vx = p->cXadd() + self.cXadd();
  const float vy = p->cYadd() + self.cYadd();
  StoreVelocity(self, *p, a1, a2, vx, vy);
}

// 231: the object's centre := the parent's centre + (var(a1), var(a2)).
void CmdPlaceAtParentVar(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  ObjectRecord& self = RunningRecord(obj);
  const ObjectRecord* p = ParentOf(obj, self);
  if (!p) return;
  const float x = Var(self, a1) + static_cast<float>(WrapSub(p->centreX(), self.centreX())) + p->cXnpos();
  const float y = Var(self, a2) + static_cast<float>(WrapSub(p->centreY(), self.centreY())) + p->cYnpos();
  self.set_cXnpos(x);
  self.set_cYnpos(y);
  SetRetVal(self, ActiveFlag(*p));
}

// 232: state := the parent's state.
void CmdCopyParentState(int32_t obj, int32_t, int32_t, int32_t, int32_t) {
  ObjectRecord& self = RunningRecord(obj);
  if (const ObjectRecord* p = ParentOf(obj, self)) self.set_state(p->state());
}

// 236: a child is shown (400) while its parent runs and shows the child's
// parent frame, else stopped (300).
void CmdShowOnParentFrame(int32_t obj, int32_t, int32_t, int32_t, int32_t) {
  ObjectRecord& self = RunningRecord(obj);
  if (self.cParent() == 0) return;
  const ObjectRecord* p = ParentOf(obj, self);
  if (!p) return;
  const bool shown = IsActive(*p) && p->cNowFrm() == self.parentFrame();
  self.set_state(shown ? kStateRunning : kStateStopped);
}

// 202: keeps the object on its parent: its centre at the parent's centre
// plus the offset (initial position + var(a1), var(a2)) turned clockwise by
// the parent's dAngle.  a4 = 0 turns through the angle tables in game
// units, else with exact trigonometry; a3 copies the parent's angle.
void CmdFollowParent(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& self = RunningRecord(obj);
  const ObjectRecord* p = ParentOf(obj, self);
  if (!p) return;
  const float dx = Var(self, a1) + static_cast<float>(self.cInitX()) + static_cast<float>(self.centreX()) -
                   static_cast<float>(p->centreX());
  const float dy = Var(self, a2) + static_cast<float>(self.cInitY()) + static_cast<float>(self.centreY()) -
                   static_cast<float>(p->centreY());
  self.set_cXnpos(p->cXnpos() + static_cast<float>(p->centreX()) - static_cast<float>(self.centreX()));
  self.set_cYnpos(p->cYnpos() + static_cast<float>(p->centreY()) - static_cast<float>(self.centreY()));
  const int32_t phi = p->dAngle();
  const double r = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
  if (a4 == 0) {
    const int32_t angle = AngleFromVector(dx, dy);
    motion::MoveNextAlongAngle(self, WrapAdd(angle, phi), TruncToInt(100.0 * r));
  } else {
    const double theta = std::atan2(static_cast<double>(dx), static_cast<double>(dy)) -
                         2.0 * std::numbers::pi * phi / g_options.angle.perTurn;
    self.set_cXnpos(self.cXnpos() + static_cast<float>(r * std::sin(theta)));
    self.set_cYnpos(self.cYnpos() + static_cast<float>(r * std::cos(theta)));
  }
  if (a3 != 0) self.set_dAngle(phi);
  SetRetVal(self, ActiveFlag(*p));
}

}  // namespace hv
