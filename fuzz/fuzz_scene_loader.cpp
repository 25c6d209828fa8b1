// Fuzz target: the scene loader over a fuzzed project file and event data.
// The input is one settings byte (bit 0 the 3D mode, bit 1 a usable 3D
// device, bit 2 the loading line, bits 3-7 the scene to load), a 16-bit
// length L, L bytes of the project file image, then the event data image
// that every 600 record of the scene loads.  Maps take their tile image
// number from the settings byte, so map layers mark images too.  The loader
// runs to its end and the scene is unloaded again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "core/running_state.h"
#include "engine/object_table.h"
#include "gamedata/event_data.h"
#include "gamedata/scene_file.h"
#include "gamedata/scene_loader.h"
#include "gamedata/scene_unload.h"
#include "platform/message_box.h"
#include "core/runtime_options.h"
#include "core/system.h"

namespace {

std::span<const uint8_t> g_eventImage;
int32_t g_mapImage = 0;
int32_t g_nextSlot = 4;

void LoadEvents(const std::string&) {
  if (!hv::LoadEventDataFromBytes(g_eventImage)) hv::g_fatal = true;
}
void NoIncludes() {}
std::unique_ptr<hv::MapRecord> Map(const std::string&) {
  auto m = std::make_unique<hv::MapRecord>();
  m->imageNumber = g_mapImage;
  return m;
}
int32_t Image(const std::string&, int32_t) { return g_nextSlot++ % 1000 + 4; }
int32_t Texture(const std::string&, int32_t* keepsAlpha) {
  *keepsAlpha = 1;
  return g_nextSlot++ % 1000 + 4;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<hv::platform::ShownMessage> shown;
  hv::platform::SetMessageSink(&shown);
  shown.clear();
  hv::g_fatal = false;
  if (size < 3) return 0;

  const uint8_t settings = data[0];
  size_t sceneLength = data[1] | (size_t{data[2]} << 8);
  const std::span<const uint8_t> rest(data + 3, size - 3);
  if (sceneLength > rest.size()) sceneLength = rest.size();
  g_eventImage = rest.subspan(sceneLength);
  if (!hv::LoadSceneFromBytes(rest.first(sceneLength))) return 0;

  hv::g_sceneLoaderSeams.loadEventDataFile = LoadEvents;
  hv::g_sceneLoaderSeams.loadIncludeEvents = NoIncludes;
  hv::g_sceneLoaderSeams.loadMapFile = Map;
  hv::g_sceneLoaderSeams.loadImage = Image;
  hv::g_sceneLoaderSeams.loadTexture = Texture;
  hv::g_options.mode3D = settings & 1;
  hv::g_engine.usable3D = (settings >> 1) & 1;
  hv::g_engine.loadingLine = (settings >> 2) & 1;
  hv::g_running.scene = settings >> 3;
  g_mapImage = static_cast<int8_t>(settings) / 8;
  hv::g_sceneLoader = hv::SceneLoaderState{};

  // Every record costs one call at most, and the loader ends on its own.
  const size_t limit = hv::g_sceneTable.size() + 8;
  int32_t r = 0;
  for (size_t calls = 0; calls < limit && r == 0; ++calls) r = hv::LoadSceneStep();
  if (r == 0) __builtin_trap();

  hv::UnloadSceneData();
  hv::ReleaseSceneTable();
  return 0;
}
