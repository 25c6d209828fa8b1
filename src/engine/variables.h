// The 680 numbered variables: getter and setter tables indexed by variable
// number, the globals g0..g99, and the float-to-int truncation every caller
// uses on data-driven values.
#pragma once

#include <cstdint>

#include "core/int_math.h"
#include "engine/object_record.h"

namespace hv {

constexpr int kVariableCount = 680;
constexpr int kGlobalCount = 100;

// Getters return the variable of the given record as a float; setters take
// a float.  Engine-state and global variables ignore the record.
using VariableGetter = float (*)(ObjectRecord& rec);
using VariableSetter = void (*)(ObjectRecord& rec, float value);

extern VariableGetter VariableGetterTable[kVariableCount];
extern VariableSetter VariableSetterTable[kVariableCount];

// g0..g99: shared by all objects, kept across scenes, stored in saves.
extern int32_t GlobalVariables[kGlobalCount];

// Fill both tables: every entry the default (reads 0, ignores writes), then
// the real accessors.  Called once at game start.  Before they run, every
// entry already holds the default.
void FillVariableGetterTable();
void FillVariableSetterTable();

// The default accessors: read 0.0, ignore the write.
float VariableDefaultGetter(ObjectRecord& rec);
void VariableDefaultSetter(ObjectRecord& rec, float value);

// Object variables (1-69, 100-163, 180-188, 200-263, 300-331, 400-411,
// 420-422) and the two pass-owned globals dHalfAB (7) and cEvtID (9).
// Each fill stores both tables' entries of these numbers.
void FillObjectVariables(VariableGetter* getters, VariableSetter* setters);

// Engine-state, global and constant variables (numbers 70-99, 450-465,
// 500-599, 600-678) are stored into the tables by this fill, which the
// getter/setter fills call after the object variables.
void FillEngineStateVariables(VariableGetter* getters, VariableSetter* setters);
// The input-state members of that range (mouse 70-78, combined input, keys,
// joysticks, hold counters 600-678) are stored by this fill, called from
// FillEngineStateVariables.
void FillInputVariables(VariableGetter* getters, VariableSetter* setters);

// Variables backed by one plain record word are read and written inline:
// entry n describes the accessor pair the fills stored for such a number
// (an int or float field at a word).  The description is used only while
// the table entries are still exactly that pair, so an accessor stored
// over it later is always the one called.
struct VariableField {
  VariableGetter getter = nullptr;
  VariableSetter setter = nullptr;
  int32_t word = 0;
  bool isFloat = false;
};
extern VariableField VariableFieldTable[kVariableCount];

// Range-checked access: numbers outside 0..679 read 0 and ignore writes.
inline float GetVariable(int64_t n, ObjectRecord& rec) {
  if (static_cast<uint64_t>(n) >= static_cast<uint64_t>(kVariableCount)) return 0.0f;
  const VariableGetter g = VariableGetterTable[n];
  const VariableField& d = VariableFieldTable[n];
  if (g == d.getter) return d.isFloat ? rec.f(d.word) : static_cast<float>(rec.w[d.word]);
  return g(rec);
}
inline void SetVariable(int64_t n, ObjectRecord& rec, float v) {
  if (static_cast<uint64_t>(n) >= static_cast<uint64_t>(kVariableCount)) return;
  const VariableSetter s = VariableSetterTable[n];
  const VariableField& d = VariableFieldTable[n];
  if (s == d.setter) {
    if (d.isFloat)
      rec.setf(d.word, v);
    else
      rec.w[d.word] = TruncToInt(v);
    return;
  }
  s(rec, v);
}

}  // namespace hv
