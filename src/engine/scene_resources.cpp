#include "engine/scene_resources.h"

namespace hv {

SceneResources g_sceneResources;

}  // namespace hv
