// Scene 7 of the demo game: flats drawn through the 3D device.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/object_record.h"

namespace hv::demo {

// Scene 7's own objects, appended to objects: rotated and zoomed flats
// (translucent, additive, modulating, with a motion-blur trail), the
// two-pass overlay kind, perspective quads (translucent and additive) and
// additive text.  These draw kinds draw through the 3D device whenever it
// is usable, in 3D mode or not, so the scene needs no project setting.
// addImage adds a picture to the scene's image list and returns its
// number; animateProgram is the id of the demo's sprite animation program.
void AddFlatsScene(const std::function<int32_t(const std::string&)>& addImage, int32_t animateProgram,
                   std::vector<ObjectRecord>& objects);

}  // namespace hv::demo
