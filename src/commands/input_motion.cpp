// Input movement commands: the velocity from the arrow keys, a joystick or
// the combined input (replayed input, keys and joystick 1) in four or eight
// directions, and the horizontal acceleration with a top speed, clamped or
// snapped and braked.
#include "commands/handlers.h"
#include "commands/operands.h"
#include "engine/angles.h"
#include "core/input_state.h"
#include "core/pad_record.h"

namespace hv {
namespace {

// The directions held, with the conflicts that cancel a pair.
struct HeldDirections {
  bool up, down, left, right;
  bool verticalConflict, horizontalConflict;
};

// Replay flags, arrow keys and joystick 1 together; a pair is in conflict
// when both its arrow keys, or both its replay flags, are held.  An arrow key
// against the opposite joystick direction is no conflict.
HeldDirections CombinedInput() {
  const PadRecord& p = g_pads[1];
  const int32_t* f = g_replayFlags;
  HeldDirections h;
  h.up = f[kReplayUp] || g_keys.up || p.y < 0;
  h.down = f[kReplayDown] || g_keys.down || p.y > 0;
  h.left = f[kReplayLeft] || g_keys.left || p.x < 0;
  h.right = f[kReplayRight] || g_keys.right || p.x > 0;
  h.verticalConflict = (g_keys.up && g_keys.down) || (f[kReplayUp] && f[kReplayDown]);
  h.horizontalConflict = (g_keys.left && g_keys.right) || (f[kReplayLeft] && f[kReplayRight]);
  return h;
}

HeldDirections ArrowKeys() {
  const KeyFlags& k = g_keys;
  return {k.up != 0,  k.down != 0, k.left != 0, k.right != 0, k.up && k.down, k.left && k.right};
}

// Axis signs: an axis points one way only, so it is never in conflict.
HeldDirections JoystickAxes(const PadRecord& p) { return {p.y < 0, p.y > 0, p.x < 0, p.x > 0, false, false}; }

bool PadInRange(int32_t pad) { return pad >= kFirstPad && pad <= kLastPad; }

// Directions of the 8-direction vector table: 0 up, then clockwise.
enum Direction8 : int { kNone = -1, kUp = 0, kUpRight, kRight, kDownRight, kDown, kDownLeft, kLeft, kUpLeft };

// Up wins over down unless the pair is in conflict; left over right likewise.
int Vertical(const HeldDirections& h) {
  if (h.verticalConflict) return kNone;
  return h.up ? kUp : (h.down ? kDown : kNone);
}
int Horizontal(const HeldDirections& h) {
  if (h.horizontalConflict) return kNone;
  return h.left ? kLeft : (h.right ? kRight : kNone);
}

// Four directions: the vertical choice, or the horizontal one without it.
int FourWay(const HeldDirections& h) {
  const int v = Vertical(h);
  return v != kNone ? v : Horizontal(h);
}

// Eight directions: the vertical and horizontal choices combined.
int EightWay(const HeldDirections& h) {
  const int v = Vertical(h), x = Horizontal(h);
  if (v == kUp) return x == kLeft ? kUpLeft : (x == kRight ? kUpRight : kUp);
  if (v == kDown) return x == kLeft ? kDownLeft : (x == kRight ? kDownRight : kDown);
  return x;
}

// cXadd, cYadd := 0, then the unit vector of direction k times the speed
// opnd(a2, a1) (rounded to a float).
void MoveBy(ObjectRecord& r, int k, int32_t a1, int32_t a2) {
  const float speed = static_cast<float>(OpValue(r, a2, a1));
  r.set_cXadd(0.0f);
  r.set_cYadd(0.0f);
  if (k == kNone) return;
  r.set_cXadd(static_cast<float>(DirectionVectorX(8)[k] * static_cast<double>(speed) / 10000));
  r.set_cYadd(static_cast<float>(DirectionVectorY(8)[k] * static_cast<double>(speed) / 10000));
}

// The numeric-keypad code of an 8-direction move: 5 for none.
int16_t KeypadCode(int k) {
  static constexpr int16_t kCodes[8] = {8, 9, 6, 3, 2, 1, 4, 7};
  return k == kNone ? 5 : kCodes[k];
}

// The release rule: toward 0 by dec from either side, 0 inside (-dec, dec).
void Release(ObjectRecord& r, double dec) {
  float x = r.cXadd();
  if (x < 0) x = static_cast<float>(x + dec);
  if (x > 0) x = static_cast<float>(x - dec);
  if (-dec < x && x < dec) x = 0.0f;
  r.set_cXadd(x);
}

// Clamped acceleration: left only and right only accelerate up to vmax in
// that direction, anything else releases.  acc = a3 / 100 rounded to a
// float, dec = var(a4) or acc / 2.
void AccelClamped(ObjectRecord& r, bool leftOnly, bool rightOnly, double vmax, int32_t a3, int32_t a4) {
  const float acc = static_cast<float>(a3 * 0.01);
  const double dec = a4 != 0 ? static_cast<double>(Var(r, a4)) : acc / 2.0;
  if (leftOnly) {
    const float x = static_cast<float>(r.cXadd() - static_cast<double>(acc));
    r.set_cXadd(x < -vmax ? static_cast<float>(-vmax) : x);
  } else if (rightOnly) {
    const float x = static_cast<float>(r.cXadd() + static_cast<double>(acc));
    r.set_cXadd(x > vmax ? static_cast<float>(vmax) : x);
  } else {
    Release(r, dec);
  }
}

void KeyAccel(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  AccelClamped(r, g_keys.left && !g_keys.right, g_keys.right && !g_keys.left, OpValue(r, a2, a1), a3, a4);
}

void JoyAccel(int32_t obj, const PadRecord& p, double vmax, int32_t a3, int32_t a4) {
  AccelClamped(RunningRecord(obj), p.x < 0, p.x > 0, vmax, a3, a4);
}

}  // namespace

// 21, 51, 86: the combined input.
void CmdInputMove4(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  MoveBy(RunningRecord(obj), FourWay(CombinedInput()), a1, a2);
}
void CmdInputMove8(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  MoveBy(RunningRecord(obj), EightWay(CombinedInput()), a1, a2);
}
// 86: as 51, and cNowAnm := the keypad code of the direction taken.  The
// source rectangle follows at the next animation step.
void CmdInputMove8WithAnimation(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  ObjectRecord& r = RunningRecord(obj);
  const int k = EightWay(CombinedInput());
  MoveBy(r, k, a1, a2);
  r.set_cNowAnm(KeypadCode(k));
}

// 146, 149: the arrow keys.
void CmdKeyMove4(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  MoveBy(RunningRecord(obj), FourWay(ArrowKeys()), a1, a2);
}
void CmdKeyMove8(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  MoveBy(RunningRecord(obj), EightWay(ArrowKeys()), a1, a2);
}

// 147, 150, 148, 151: joystick 1 or 2.
void CmdJoy1Move4(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  MoveBy(RunningRecord(obj), FourWay(JoystickAxes(g_pads[1])), a1, a2);
}
void CmdJoy1Move8(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  MoveBy(RunningRecord(obj), EightWay(JoystickAxes(g_pads[1])), a1, a2);
}
void CmdJoy2Move4(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  MoveBy(RunningRecord(obj), FourWay(JoystickAxes(g_pads[2])), a1, a2);
}
void CmdJoy2Move8(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  MoveBy(RunningRecord(obj), EightWay(JoystickAxes(g_pads[2])), a1, a2);
}

// 158, 159: joystick a3 (1..6); other numbers do nothing at all.
void CmdJoyMove4(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  if (!PadInRange(a3)) return;
  MoveBy(RunningRecord(obj), FourWay(JoystickAxes(g_pads[a3])), a1, a2);
}
void CmdJoyMove8(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  if (!PadInRange(a3)) return;
  MoveBy(RunningRecord(obj), EightWay(JoystickAxes(g_pads[a3])), a1, a2);
}

// 152, 153, 154: clamped acceleration by the arrow keys or joystick 1 or 2.
void CmdKeyAccelX(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) { KeyAccel(obj, a1, a2, a3, a4); }
void CmdJoy1AccelX(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  JoyAccel(obj, g_pads[1], OpValue(obj, a2, a1), a3, a4);
}
void CmdJoy2AccelX(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  JoyAccel(obj, g_pads[2], OpValue(obj, a2, a1), a3, a4);
}

// 160: joystick a1 (1..6, else nothing); the maximum from variable a2 only.
void CmdJoyAccelX(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (!PadInRange(a1)) return;
  const double vmax = a2 != 0 ? static_cast<double>(Var(obj, a2)) : 0.0;
  JoyAccel(obj, g_pads[a1], vmax, a3, a4);
}

// 83: the combined input, snapped and braked: a speed within dec above the
// maximum snaps to it; a step that would pass the maximum brakes by dec
// instead.  Left is tested first; a pair in conflict releases.
void CmdInputAccelX(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const HeldDirections h = CombinedInput();
  const double vmax = OpValue(r, a2, a1);
  const float acc = static_cast<float>(a3 * 0.01);
  const double dec = a4 != 0 ? static_cast<double>(Var(r, a4)) : acc / 2.0;
  const float x = r.cXadd();
  if (!h.horizontalConflict && h.left) {
    if (-vmax - dec < x && x <= -vmax) {
      r.set_cXadd(static_cast<float>(-vmax));
    } else {
      const float next = static_cast<float>(x - static_cast<double>(acc));
      r.set_cXadd(next < -vmax ? static_cast<float>(next + static_cast<double>(acc) + dec) : next);
    }
  } else if (!h.horizontalConflict && h.right) {
    if (vmax <= x && x < vmax + dec) {
      r.set_cXadd(static_cast<float>(vmax));
    } else {
      const float next = static_cast<float>(x + static_cast<double>(acc));
      r.set_cXadd(next > vmax ? static_cast<float>(next - static_cast<double>(acc) - dec) : next);
    }
  } else {
    Release(r, dec);
  }
}

}  // namespace hv
