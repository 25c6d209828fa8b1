#include "engine/move_modes.h"

namespace hv {

// Not built yet: the forward-wrapping animation stepper will advance the
// frame here.  Until then the frame stays and the step never wraps (1).
int32_t AnimStepForwardWrap(ObjectRecord&) { return 1; }
int32_t AnimStepForwardHold(ObjectRecord&) { return 1; }
int32_t AnimStepBackwardWrap(ObjectRecord&) { return 1; }
int32_t AnimStepBackwardHold(ObjectRecord&) { return 1; }

}  // namespace hv
