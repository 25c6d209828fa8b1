// Save files of any bytes loaded into a small scene with emitters and maps.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <cstring>
#include <vector>

#include "engine/object_table.h"
#include "gamedata/save_file.h"
#include "engine/scene_resources.h"
#include "particles/emitter_arrays.h"
#include "support/save_writer.h"

namespace {

void SetUpScene() {
  using namespace hv;
  FreeEmitterArrays();
  g_objects.allocate(6);
  for (int i = 0; i < 6; ++i) g_objects.records[static_cast<size_t>(i)].set_kind(kKindPlain);
  auto emitter = [](int i, int32_t ring, int32_t trail, int32_t kind) {
    ObjectRecord& r = g_objects.records[static_cast<size_t>(i)];
    r.set_kind(kind);
    r.seti(emitterf::ringSize, ring);
    r.seti(emitterf::trailLength, trail);
  };
  emitter(1, 2, 3, kKindEmitterRunning);
  emitter(2, 1, 0, kKindEmitterPaused);
  emitter(4, 3, 1, kKindEmitterRunning);
  g_eventHeader = EventDataHeader{6, 6, 0, 0, 0, 0};
  AllocEmitterArrays();
  // The scene's own maps, through the save blocks' default view of them:
  // two small maps and the empty map a failed load leaves.
  g_sceneResources.maps.clear();
  const int32_t sizes[3][2] = {{2, 2}, {3, 1}, {0, 0}};
  for (const auto& size : sizes) {
    auto m = std::make_unique<MapRecord>();
    m->width = size[0];
    m->height = size[1];
    m->cells.assign(static_cast<size_t>(std::max(size[0] * size[1], 1)), 0);
    g_sceneResources.maps.push_back(std::move(m));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetUpScene();
  hv::LoadSaveImage(std::span<const uint8_t>(data, size));
  // Whatever was taken must be consistent enough to save again.
  (void)hv::BuildSaveImage();
  hv::FreeEmitterArrays();
  return 0;
}
