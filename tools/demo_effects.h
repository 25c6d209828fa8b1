// Scene 9 of the demo game: image effects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/scene_writer.h"

namespace hv::demo {

// Writes scene9.evt and the pictures only this scene names into dir (which
// ends in '/'), and adds the scene's entries to the project file's list.
// The scene hands over to nextScene after sceneFrames frames, wiping in the
// next scene's night sky over its last frames; with a frame limit
// (quitAfterFrames > 0) the game quits when it is reached.
bool WriteEffectsScene(const std::string& dir, std::vector<test::SceneEntry>& entries, int32_t sceneFrames,
                       int32_t quitAfterFrames, int32_t nextScene);

}  // namespace hv::demo
