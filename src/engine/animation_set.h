// Animation sets: animation n of a kind-9 record covers frames first(n) to
// last(n), first(0) = 0 and first(n) = last(n - 1) + 1.  Objects name their
// set by record number and their animation by cNowAnm; both come from game
// data, so every lookup goes through these checks.
#pragma once

#include <cstdint>

#include "core/int_math.h"
#include "engine/object_record.h"
#include "engine/object_table.h"

namespace hv {

// Animation numbers a set stores a last frame for: 0..251.
inline bool IsAnimationNumber(int32_t n) { return n >= 0 && n < kAnimationSetAnimations; }

// First and last frame of animation n (a checked number) of set.
inline int32_t AnimFirstFrame(const ObjectRecord& set, int32_t n) {
  return n == 0 ? 0 : WrapAdd(set.animLastFrame(n - 1), 1);
}
inline int32_t AnimLastFrame(const ObjectRecord& set, int32_t n) { return set.animLastFrame(n); }

// The record r names as its animation set, when it names one of the table;
// nullptr for none (0) or a number outside the table.  The kind is not
// checked: the animation-set command only ever stores a kind-9 record.
inline const ObjectRecord* AnimationSetOf(const ObjectRecord& r) {
  return r.animSet() != 0 ? g_objects.at(r.animSet()) : nullptr;
}

// The low 16 bits of v, sign-extended: frames and animations are 16-bit.
inline int32_t Low16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v))); }

}  // namespace hv
