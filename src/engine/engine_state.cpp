#include "engine/engine_state.h"

namespace hv {

EngineState g_engine;

}  // namespace hv
