// The demo's objects scene: fans of sparks spawned and removed again,
// sprites stepping through animation sets, a companion on a curved path and
// the moons that keep to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/scene_writer.h"

namespace hv::demo {

// Writes scene `number`'s pictures and event data ("scene<number>.evt")
// into dir and appends its records to the project entries.  Its clock hands
// over to `nextScene` after sceneFrames frames; with quitAfterFrames > 0 the
// game quits after that many frames since the start (globals g0 and g9, as
// in every scene of the demo).  False when a file cannot be written.
bool WriteObjectsScene(const std::string& dir, uint32_t number, int32_t nextScene, int32_t sceneFrames,
                       int32_t quitAfterFrames, std::vector<test::SceneEntry>& entries);

}  // namespace hv::demo
