/*
 * Holds the one instance of the settings and running state.
 */
#include "core/runtime_options.h"

#include "core/running_state.h"

namespace hv {

RuntimeOptions g_options;
RunningState g_running;

}  // namespace hv
