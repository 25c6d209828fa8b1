// Arithmetic, comparison and random commands: copies between objects, the
// four operations (plain, clamped, decaying), min/max/abs/sign/remainder,
// multiples, bits and shifts, decimal digits, random numbers, the cycle
// counter and comparisons that jump or leave their result in cRetVal.
// Values are computed in double precision and stored as floats.
#include <algorithm>
#include <cmath>

#include "commands/handlers.h"
#include "commands/operands.h"
#include "core/int_math.h"
#include "engine/random.h"

namespace hv {

// ---- Copies between objects ----

// 6: variable a1 of object (a4, or obj when 0) := opnd(a2, a3) read on obj.
void CmdSetVarOfObject(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const double x = OpValue(r, a2, a3);
  if (ObjectRecord* t = RecordAt(a4 != 0 ? a4 : obj)) SetVariable(a1, *t, static_cast<float>(x));
}

// 294: variable a1 of object (a3, or obj when 0) := the integer a2, unscaled.
void CmdSetVarOfObjectRaw(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  if (ObjectRecord* t = RecordAt(a3 != 0 ? a3 : obj)) SetVariable(a1, *t, static_cast<float>(a2));
}

// 74: variable a1 of object int(var(a4)) := opnd(a2, a3); 0 is record 0.
void CmdSetVarOfObjectVar(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const double x = OpValue(r, a2, a3);
  if (ObjectRecord* t = RecordAt(TruncToInt(Var(r, a4)))) SetVariable(a1, *t, static_cast<float>(x));
}

// 7: set(a1, variable a3 of object b): b := int(var(a4)) when a4 is given,
// else the previous (a2 < 0), next (a2 = 0) or absolute (a2 > 0) record.
// Variable 9 there means b itself.
void CmdGetVarOfObject(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  int64_t b;
  if (a4 != 0)
    b = TruncToInt(Var(r, a4));
  else if (a2 < 0)
    b = static_cast<int64_t>(obj) - 1;
  else if (a2 == 0)
    b = static_cast<int64_t>(obj) + 1;
  else
    b = a2;
  if (a3 == 9) {
    SetVar(r, a1, static_cast<double>(b));
    return;
  }
  if (ObjectRecord* t = RecordAt(b)) SetVar(r, a1, GetVariable(a3, *t));
}

// ---- Arithmetic ----

void CmdAdd(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const double v = Var(r, a1);
  StoreResult(r, a1, a4, v + OpValue(r, a2, a3));
}

void CmdSubtract(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const double v = Var(r, a1);
  StoreResult(r, a1, a4, v - OpValue(r, a2, a3));
}

void CmdMultiply(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const double v = Var(r, a1);
  StoreResult(r, a1, a4, v * OpValue(r, a2, a3));
}

// 98: a zero divisor leaves every variable as it is.
void CmdDivide(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const double d = OpValue(r, a2, a3);
  if (d == 0.0) return;
  StoreResult(r, a1, a4, static_cast<double>(Var(r, a1)) / d);
}

// 114: set(a1, var(a4) x var(a1) + opnd(a2, a3)).
void CmdMulAdd(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const double f = Var(r, a4);
  const double v = Var(r, a1);
  SetVar(r, a1, f * v + OpValue(r, a2, a3));
}

// 26: the sum capped at L = a4/100 from above (L >= 0) or below (L < 0).
void CmdAddClamped(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const double v = Var(r, a1);
  const double s = v + OpValue(r, a2, a3);
  const double limit = a4 * 0.01;
  SetVar(r, a1, limit >= 0.0 ? std::min(s, limit) : std::max(s, limit));
}

// 33: the difference floored at L (L >= 0) or capped at L (L < 0).
void CmdSubtractClamped(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const double v = Var(r, a1);
  const double s = v - OpValue(r, a2, a3);
  const double limit = a4 * 0.01;
  SetVar(r, a1, limit >= 0.0 ? std::max(s, limit) : std::min(s, limit));
}

// 45: moves var(a1) toward zero by the step, no further than the limit t on
// its own side (all single precision).
void CmdApproach(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const float v = Var(r, a1);
  const float s = static_cast<float>(OpValue(r, a2, a3));
  const float t = static_cast<float>(a4 * 0.01);
  SetVar(r, a1, v < 0.0f ? std::min(v + s, -t) : std::max(v - s, t));
}

// 109: var(a1) limited to -m..m.
void CmdClampMagnitude(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  ObjectRecord& r = RunningRecord(obj);
  const double m = OpValue(r, a2, a3);
  const double v = Var(r, a1);
  SetVar(r, a1, v < 0.0 ? std::max(v, -m) : std::min(v, m));
}

void CmdAbs(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  ObjectRecord& r = RunningRecord(obj);
  SetVar(r, a1, std::fabs(static_cast<double>(Var(r, a2))));
}

// 288: -1, 0 or 1; the constant is scaled by the single-precision 0.01.
void CmdSign(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  ObjectRecord& r = RunningRecord(obj);
  const double x = OpValueF(r, a2, a3);
  SetVar(r, a1, x < 0.0 ? -1.0 : (x > 0.0 ? 1.0 : 0.0));
}

void CmdMax(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  ObjectRecord& r = RunningRecord(obj);
  const float x = Var(r, a2);
  const float y = Var(r, a3);
  SetVar(r, a1, x > y ? x : y);
}

void CmdMin(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  ObjectRecord& r = RunningRecord(obj);
  const float x = Var(r, a2);
  const float y = Var(r, a3);
  SetVar(r, a1, x < y ? x : y);
}

// 193: set(a1, int(var(a2)) rem int(opnd(a3, a4))); a zero divisor does nothing.
void CmdMod(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const int32_t d = TruncToInt(OpValue(r, a3, a4));
  if (d == 0) return;
  SetVar(r, a1, RemTrunc(TruncToInt(Var(r, a2)), d));
}

// 293: toward zero to a multiple of m = (a3 or var(a2)); m = 0 stores 0.
void CmdRoundDownToMultiple(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const int32_t m = OpInt(r, a2, a3);
  const double v = Var(r, a1);
  StoreResult(r, a1, a4, m == 0 ? 0 : WrapMul(m, TruncToInt(v / m)));
}

// 292: one multiple further than 293 would give.
void CmdRoundUpToMultiple(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const int32_t m = OpInt(r, a2, a3);
  const double v = Var(r, a1);
  StoreResult(r, a1, a4, m == 0 ? 0 : WrapMul(m, WrapAdd(TruncToInt(v / m), 1)));
}

// ---- Bits and digits ----

void CmdAnd(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const int32_t v = TruncToInt(Var(r, a2));
  SetVar(r, a1, v & OpInt(r, a4, a3));
}

void CmdOr(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const int32_t v = TruncToInt(Var(r, a2));
  SetVar(r, a1, v | OpInt(r, a4, a3));
}

void CmdXor(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const int32_t v = TruncToInt(Var(r, a2));
  SetVar(r, a1, v ^ OpInt(r, a4, a3));
}

// 70: int(var(a1)) shifted left by a2 modulo 32, to (a3 or a1).
void CmdShiftLeft(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  ObjectRecord& r = RunningRecord(obj);
  StoreResult(r, a1, a3, ShiftLeft32(TruncToInt(Var(r, a1)), a2));
}

// 69: arithmetic shift right, the sign bit repeated.
void CmdShiftRight(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  ObjectRecord& r = RunningRecord(obj);
  StoreResult(r, a1, a3, ShiftRightArith32(TruncToInt(Var(r, a1)), a2));
}

// 68: the decimal digit of |int(var(a1))| at place a2 (0 and 1 the units, 2
// the tens, ... 10 the 10^9 place) to a3; cRetVal 0 for a leading zero.
void CmdGetDecimalDigit(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  ObjectRecord& r = RunningRecord(obj);
  static constexpr int32_t kPlaces[11] = {1, 1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
                                          1000000000};
  if (a2 < 0 || a2 > 10) return;
  const int32_t n = WrapAbs(TruncToInt(Var(r, a1)));
  const int32_t p = kPlaces[a2];
  SetVar(r, a3, RemTrunc(DivTrunc(n, p), 10));
  SetRetVal(r, (p > n && p > 1) ? 0 : 1);
}

// ---- Random numbers (single precision, one draw each) ----

static float RandomUnit() { return static_cast<float>(DrawRandom()) / 32768.0f; }

// 18: lo + r x (hi - lo) with lo, hi the constants in hundredths.
void CmdRandomBetween(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  ObjectRecord& r = RunningRecord(obj);
  const float lo = static_cast<float>(a2) * 0.01f;
  const float hi = static_cast<float>(a3) * 0.01f;
  SetVar(r, a1, lo + RandomUnit() * (hi - lo));
}

// 47: as 18, added to var(a1).
void CmdAddRandom(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  ObjectRecord& r = RunningRecord(obj);
  const float v = Var(r, a1);
  const float lo = static_cast<float>(a2) * 0.01f;
  const float hi = static_cast<float>(a3) * 0.01f;
  SetVar(r, a1, v + lo + RandomUnit() * (hi - lo));
}

// 213: between var(a2) and var(a3).
void CmdRandomBetweenVars(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  ObjectRecord& r = RunningRecord(obj);
  const float lo = Var(r, a2);
  const float hi = Var(r, a3);
  SetVar(r, a1, lo + RandomUnit() * (hi - lo));
}

// ---- Cycle counter ----

// 217: while the run variable a1 is not 0, counter a2 counts 1..a4+1 and
// wraps, after a start delay of a3 calls; cRetVal is 1 on the first call of
// a fresh counter and on every call that stores 1.
void CmdCycleCounter(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  SetRetVal(r, 0);
  if (a1 == 0) return;
  if (TruncToInt(Var(r, a1)) == 0) {
    SetVar(r, a2, 0.0);
    return;
  }
  if (a2 == 0) return;
  int32_t n = TruncToInt(Var(r, a2));
  if (n == 0) {
    SetRetVal(r, 1);
    n = WrapSub(-1, a3);
  }
  const int32_t next = WrapAdd(n, 1);
  if (next == 0 || next > WrapAdd(a4, 1)) {
    SetVar(r, a2, 1.0);
    SetRetVal(r, 1);
  } else {
    SetVar(r, a2, next);
  }
}

// ---- Comparisons ----

enum class Compare { NotEqual, Equal, Greater, Less, GreaterOrEqual, LessOrEqual };

template <typename T>
static bool Holds(Compare op, T v, T x) {
  switch (op) {
    case Compare::NotEqual: return v != x;
    case Compare::Equal: return v == x;
    case Compare::Greater: return v > x;
    case Compare::Less: return v < x;
    case Compare::GreaterOrEqual: return v >= x;
    case Compare::LessOrEqual: return v <= x;
  }
  return false;
}

// v := var(a1) against opnd(a2, a3).  The hundredths rule (equality and the
// inclusive orders) compares int(v x 100) with int(var(a2) x 100) or the
// constant itself while v lies inside (-4096, 4096); otherwise, and for the
// strict orders, single-precision floats are compared.
static void IfCompare(Compare op, bool hundredths, int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const float v = Var(r, a1);
  const float w = a2 != 0 ? Var(r, a2) : 0.0f;
  bool truth;
  if (hundredths && v > -4096.0f && v < 4096.0f) {
    const int32_t left = TruncToInt(static_cast<double>(v) * 100.0);
    const int32_t right = a2 != 0 ? TruncToInt(static_cast<double>(w) * 100.0) : a3;
    truth = Holds(op, left, right);
  } else {
    const float x = a2 != 0 ? w : static_cast<float>(a3 * 0.01);
    truth = Holds(op, v, x);
  }
  Condition(r, truth, a4);
}

void CmdIfNotEqual(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  IfCompare(Compare::NotEqual, true, obj, a1, a2, a3, a4);
}
void CmdIfEqual(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  IfCompare(Compare::Equal, true, obj, a1, a2, a3, a4);
}
void CmdIfGreater(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  IfCompare(Compare::Greater, false, obj, a1, a2, a3, a4);
}
void CmdIfLess(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  IfCompare(Compare::Less, false, obj, a1, a2, a3, a4);
}
void CmdIfGreaterOrEqual(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  IfCompare(Compare::GreaterOrEqual, true, obj, a1, a2, a3, a4);
}
void CmdIfLessOrEqual(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  IfCompare(Compare::LessOrEqual, true, obj, a1, a2, a3, a4);
}

}  // namespace hv
