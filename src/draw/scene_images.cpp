/*
 * Bounds-checks an image number, then reads its slot from the chosen half of the list.
 */
#include "draw/scene_images.h"

#include <cstddef>

namespace hv {

std::vector<int32_t> g_sceneImageList;

int32_t SceneImageSlot(int32_t image, bool secondForm) {
  const int64_t k = static_cast<int64_t>(g_sceneImageList.size() / 2);
  // An empty list makes k 0, so every number is rejected.
  if (image < 0 || image >= k) return -1;
  return g_sceneImageList[static_cast<size_t>(secondForm ? k + image : image)];
}

}  // namespace hv
