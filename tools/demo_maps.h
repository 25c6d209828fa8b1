// The demo's tile-map scene: a scrolling map drawn by a map layer, a walker
// that lands on solid tiles and walks up and down slopes, lanterns sorted
// with it by their foot lines, and tiles changed by programs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/scene_writer.h"

namespace hv::demo {

struct MapSceneOptions {
  int32_t sceneFrames = 600;
  int32_t quitAfterFrames = 0;  // 0: no frame limit
  int32_t nextScene = 1;
};

// Writes scene `number` (event data, map and pictures) into dir and appends
// its records to the project file's entries; false when a file cannot be
// written.
bool WriteMapScene(const std::string& dir, uint32_t number, const MapSceneOptions& options,
                   std::vector<test::SceneEntry>& entries);

}  // namespace hv::demo
