// The path command: one step along the object's path from its program.
#include "commands/handlers.h"
#include "engine/move_modes.h"

namespace hv {

// 257: one frame of path following for obj, whatever its move mode.
void CmdPathStep(int32_t obj, int32_t, int32_t, int32_t, int32_t) { PathFollowStep(obj); }

}  // namespace hv
