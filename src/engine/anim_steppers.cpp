// The four animation steppers: one frame forward or backward within the
// current animation, wrapping or holding at its end, after the per-frame
// delay, and the source rectangle of the frame reached.
#include "engine/animation_set.h"
#include "engine/cell_layout.h"
#include "engine/move_modes.h"

namespace hv {

namespace {

// The frame after f in [first, last], and whether the step stayed inside
// (false on the wrapping or holding step).  f is 16-bit throughout.
struct Stepped {
  int32_t frame;
  bool inside;
};

Stepped ForwardWrap(int32_t f, int32_t first, int32_t last) {
  f = f >= first ? Low16(WrapAdd(f, 1)) : Low16(first);
  if (f > last) return {Low16(first), false};
  return {f, true};
}

Stepped ForwardHold(int32_t f, int32_t first, int32_t last) {
  f = f >= first ? Low16(WrapAdd(f, 1)) : Low16(first);
  if (f > static_cast<int64_t>(last) + 1) f = Low16(first);
  if (f > last) return {Low16(last), false};
  return {f, true};
}

Stepped BackwardWrap(int32_t f, int32_t first, int32_t last) {
  f = f > last ? Low16(last) : Low16(WrapSub(f, 1));
  if (f < first) return {Low16(last), false};
  return {f, true};
}

Stepped BackwardHold(int32_t f, int32_t first, int32_t last) {
  f = f > last ? Low16(last) : Low16(WrapSub(f, 1));
  if (f < static_cast<int64_t>(first) - 1) f = Low16(last);
  if (f < first) return {Low16(first), false};
  return {f, true};
}

// The frame common to every stepper.  cRetVal := 1; while the delay runs
// and the animation is the one shown, count down; else step the frame, lay
// out its cell and reload the delay.  A set outside the table or an
// animation number the set has no entry for leaves the frame as it is.
template <Stepped (*Step)(int32_t, int32_t, int32_t)>
int32_t AnimStep(ObjectRecord& r) {
  r.set_cRetVal(1);
  const int32_t n = r.cNowAnm();
  if (r.cAnmCnt() != 0 && n == r.animLastShown()) {
    r.set_cAnmCnt(WrapSub(r.cAnmCnt(), 1));
    return 1;
  }
  const ObjectRecord* set = AnimationSetOf(r);
  if (!set || !IsAnimationNumber(n)) return 1;
  const Stepped s = Step(r.cNowFrm(), AnimFirstFrame(*set, n), AnimLastFrame(*set, n));
  if (!s.inside) r.set_cRetVal(0);
  r.set_cNowFrm(static_cast<int16_t>(s.frame));
  r.set_animLastShown(n);
  LayOutCell(r, s.frame);
  r.set_cAnmCnt(r.cAnimSp());
  return r.cRetVal();
}

}  // namespace

int32_t AnimStepForwardWrap(ObjectRecord& r) { return AnimStep<ForwardWrap>(r); }
int32_t AnimStepForwardHold(ObjectRecord& r) { return AnimStep<ForwardHold>(r); }
int32_t AnimStepBackwardWrap(ObjectRecord& r) { return AnimStep<BackwardWrap>(r); }
int32_t AnimStepBackwardHold(ObjectRecord& r) { return AnimStep<BackwardHold>(r); }

}  // namespace hv
