// Save files of any bytes loaded into a small scene with emitters and maps.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/object_table.h"
#include "gamedata/save_file.h"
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
  std::vector<test::FakeMap>& maps = test::FakeMaps();
  maps.assign(2, test::FakeMap{});
  const int32_t sizes[2][2] = {{2, 2}, {3, 1}};
  for (int k = 0; k < 2; ++k) {
    test::FakeMap& m = maps[static_cast<size_t>(k)];
    std::memset(m.header, 0, sizeof m.header);
    m.header[0] = sizes[k][0];
    m.header[1] = sizes[k][1];
    m.cells.assign(static_cast<size_t>(sizes[k][0] * sizes[k][1]), 0);
    m.flag = 0;
    m.table.assign(hv::kMapAttributeBytes, 0);
  }
  test::InstallFakeMaps();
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
