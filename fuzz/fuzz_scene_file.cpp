// Fuzz target: the project file reader, the settings and the selection
// rules over whatever table it accepts.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gamedata/scene_file.h"
#include "platform/message_box.h"
#include "core/runtime_options.h"
#include "core/system.h"

// Sends one input through the load, the settings, the window title and the record selection, then
// empties the global scene table. The message list is static, so the sink's pointer stays valid
// between runs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<hv::platform::ShownMessage> shown;
  hv::platform::SetMessageSink(&shown);
  shown.clear();
  hv::g_fatal = false;

  if (hv::LoadSceneFromBytes(std::span<const uint8_t>(data, size))) {
    hv::RuntimeOptions options;
    hv::ApplyProjectSettings(options);
    if (const char* title = hv::ProjectWindowTitle()) hv::ParseDecimal(title);
    for (uint32_t scene = 0; scene < 3; ++scene) {
      for (int32_t index : hv::SceneRecordsOf(scene, {hv::kResImageVideo, hv::kResImageSystem, hv::kResMusic})) {
        hv::ParseDecimal(hv::g_sceneTable.at(static_cast<size_t>(index)).value);
      }
    }
  }
  // Runs for rejected input too, so nothing a load left behind reaches the next input.
  hv::ReleaseSceneTable();
  return 0;
}
