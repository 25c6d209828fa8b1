// Scene 6 of the demo game: objects that move and collide.  The ship flies
// by the input movement commands (eight directions up and down, a
// horizontal speed that accelerates, snaps to its top speed and brakes),
// is pushed out of the wall blocks it runs into, knocks the bouncing balls
// about and is knocked by them, stays inside the scene area, and collects
// the stars it touches, which are removed and counted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hv::demo {

// The pictures scene 6 loads, in the order its objects number them; all of
// them are among the files the demo writer paints.
std::vector<std::string> MotionSceneImages();

// Writes scene 6's event data to path.  The scene hands over to nextScene
// after sceneFrames frames; with quitAfterFrames > 0 the game quits once
// that many frames have been played in all.  False when it cannot be written.
bool WriteMotionScene(const std::string& path, int32_t sceneFrames, int32_t quitAfterFrames, int32_t nextScene);

}  // namespace hv::demo
