// The integer helpers every subsystem uses.
//
// 32-bit integer arithmetic with the processor's wrap-around results and no
// traps: event programs add, multiply, divide and shift whatever numbers a
// game stores, so every operation on data-driven integers goes through here.
#pragma once

#include <cstdint>

namespace hv {

inline int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t WrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// Two's-complement negation and absolute value: -INT32_MIN is INT32_MIN.
inline int32_t WrapNeg(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }
inline int32_t WrapAbs(int32_t a) { return a < 0 ? WrapNeg(a) : a; }

// Quotient truncated toward zero; a zero divisor gives 0 and INT32_MIN / -1
// gives INT32_MIN (the wrapped result) instead of a trap.
inline int32_t DivTrunc(int32_t a, int32_t b) {
  if (b == 0) return 0;
  if (b == -1) return WrapNeg(a);
  return a / b;
}
// Remainder with the sign of the dividend; a zero divisor gives 0 and any
// remainder by -1 is 0.
inline int32_t RemTrunc(int32_t a, int32_t b) {
  if (b == 0 || b == -1) return 0;
  return a % b;
}

// Quotient rounded toward minus infinity, for cell and tile indices of
// coordinates that may be negative; b is never 0.
inline int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

// Shifts by the count modulo 32, as the processor masks it; a left shift of
// a negative value shifts its bit pattern.
inline int32_t ShiftLeft32(int32_t v, int32_t count) {
  return static_cast<int32_t>(static_cast<uint32_t>(v) << (static_cast<uint32_t>(count) & 31u));
}
inline int32_t ShiftRightArith32(int32_t v, int32_t count) {
  return v >> (static_cast<uint32_t>(count) & 31u);
}

// x86 truncation toward zero: values outside the int32 range and NaN give
// INT32_MIN, as the conversion instruction does.  Never a bare cast on data.
// On x86-64 the instruction itself runs (as inline assembly, since compilers
// fold the intrinsic with other rules); elsewhere the same rule by hand.
inline int32_t TruncToInt(double v) {
#if defined(__x86_64__)
  int32_t r;
  __asm__("cvttsd2si %1, %0" : "=r"(r) : "x"(v));
  return r;
#else
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(v);
#endif
}
inline int32_t TruncToInt(float v) {
#if defined(__x86_64__)
  int32_t r;
  __asm__("cvttss2si %1, %0" : "=r"(r) : "x"(v));
  return r;
#else
  return TruncToInt(static_cast<double>(v));
#endif
}

}  // namespace hv
