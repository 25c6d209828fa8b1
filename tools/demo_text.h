// Scene 5 of the demo: a Japanese message window typing entries of the
// scene's text file, with a choice answered by the keys or the mouse, and a
// word-wrapped text box with pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/scene_writer.h"

namespace hv::demo {

// Writes the scene's event data, text file and pictures into dir and
// appends its resource records to entries.  The scene moves on to
// nextScene after 2 x sceneFrames frames; with quitAfterFrames > 0 the game
// quits when its total frame count reaches it.  False when a file cannot be
// written.
bool WriteTextScene(const std::string& dir, std::vector<test::SceneEntry>& entries, int32_t sceneFrames,
                    int32_t quitAfterFrames, int32_t nextScene);

}  // namespace hv::demo
