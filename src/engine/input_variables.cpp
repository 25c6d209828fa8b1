#include "engine/variables.h"

namespace hv {

// Input-state variables (mouse, keys, joysticks, hold counters) are not wired
// yet; their numbers keep the defaults.
void FillInputVariables(VariableGetter*, VariableSetter*) {}

}  // namespace hv
