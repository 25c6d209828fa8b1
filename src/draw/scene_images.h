// The current scene's image list as the renderers see it: for k images,
// entry i is the slot of image i's surface form and entry k + i the slot of
// its second (system-memory) form, 0 where that form was not loaded.  The
// scene loader fills it and empties it when the scene is released.
#pragma once

#include <cstdint>
#include <vector>

namespace hv {

extern std::vector<int32_t> g_sceneImageList;

// The slot of one form of image `image`; -1 (a slot with no surface) when the
// number is outside the scene's images.
int32_t SceneImageSlot(int32_t image, bool secondForm);

}  // namespace hv
