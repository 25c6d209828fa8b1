// Writer of project files ("scene.scn") for fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hv::test {

struct SceneEntry {
  uint32_t scene;     // 0 = project settings
  int32_t code;       // setting key or resource code
  std::string value;  // stored NUL-padded in 128 bytes (cut at 127)
};

// The bytes of a project file holding entries in order: int32 L =
// entries.size() - 1, then one 136-byte record per entry.
std::vector<uint8_t> SceneFileBytes(const std::vector<SceneEntry>& entries);

// Writes SceneFileBytes(entries) to path; false when the file cannot be written.
bool WriteSceneFile(const std::string& path, const std::vector<SceneEntry>& entries);

}  // namespace hv::test
