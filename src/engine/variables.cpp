#include "engine/variables.h"

namespace hv {

float VariableDefaultGetter(ObjectRecord&) { return 0.0f; }
void VariableDefaultSetter(ObjectRecord&, float) {}

VariableGetter VariableGetterTable[kVariableCount] = {};
VariableSetter VariableSetterTable[kVariableCount] = {};
VariableField VariableFieldTable[kVariableCount] = {};

int32_t GlobalVariables[kGlobalCount] = {};

// The tables hold the defaults from program start, so no entry is ever empty
// even before the fills run.
[[maybe_unused]] static const bool s_tablesStartAsDefaults = [] {
  for (auto& e : VariableGetterTable) e = VariableDefaultGetter;
  for (auto& e : VariableSetterTable) e = VariableDefaultSetter;
  return true;
}();

// The family fills store into both tables at once; each public fill resets
// its own table to the defaults first and runs every family fill, so either may be
// called alone or both in any order with the same result.
static void FillFamilies() {
  for (auto& d : VariableFieldTable) d = VariableField{};
  FillObjectVariables(VariableGetterTable, VariableSetterTable);
  FillEngineStateVariables(VariableGetterTable, VariableSetterTable);
}

void FillVariableGetterTable() {
  for (auto& e : VariableGetterTable) e = VariableDefaultGetter;
  FillFamilies();
}

void FillVariableSetterTable() {
  for (auto& e : VariableSetterTable) e = VariableDefaultSetter;
  FillFamilies();
}

}  // namespace hv
