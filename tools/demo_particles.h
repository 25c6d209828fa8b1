// Scene 8 of the demo game: particle systems.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/scene_writer.h"

namespace hv::demo {

// Writes scene8.evt, its map and the pictures only this scene names into
// dir (which ends in '/'), and adds the scene's entries to the project
// file's list.
// The scene hands over to nextScene after sceneFrames frames; with a frame
// limit (quitAfterFrames > 0) the game quits when it is reached.
bool WriteParticleScene(const std::string& dir, std::vector<test::SceneEntry>& entries, int32_t sceneFrames,
                        int32_t quitAfterFrames, int32_t nextScene);

}  // namespace hv::demo
