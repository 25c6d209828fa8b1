/*
 * Serialises the entries in memory as a count and fixed-size records, then passes the finished
 * bytes to the atomic writer in one call.
 */
#include "support/scene_writer.h"

#include <algorithm>

#include "platform/byte_reader.h"

namespace hv::test {

std::vector<uint8_t> SceneFileBytes(const std::vector<SceneEntry>& entries) {
  ByteWriter w;
  w.i32(static_cast<int32_t>(entries.size()) - 1);
  for (const SceneEntry& e : entries) {
    w.u32(e.scene);
    w.i32(e.code);
    // Zeroed first, so copying at most 127 bytes leaves a terminating NUL.
    char value[128] = {};
    std::copy_n(e.value.data(), std::min<size_t>(e.value.size(), 127), value);
    w.write(value, sizeof value);
  }
  return w.bytes();
}

bool WriteSceneFile(const std::string& path, const std::vector<SceneEntry>& entries) {
  return WriteFileAtomically(path, SceneFileBytes(entries));
}

}  // namespace hv::test
