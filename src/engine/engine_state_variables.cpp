#include "engine/variables.h"

namespace hv {

// Engine-state variables are not wired yet; their numbers keep the defaults.
void FillEngineStateVariables(VariableGetter*, VariableSetter*) {}

}  // namespace hv
