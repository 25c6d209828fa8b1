#include "engine/move_modes.h"

namespace hv {

// Not built yet: the path follower will move the object one step along its
// path record here.  Until then an object with a path stays where it is.
void PathFollowStep(int32_t) {}

}  // namespace hv
