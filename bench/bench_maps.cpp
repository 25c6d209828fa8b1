// One frame of a 640 x 480 map layer of 16 x 16 tiles (keyed and opaque) in
// 32 and 16 bits beside memcpy of the same frame bytes, and the map hit test
// of a 32 x 32 box over sloped cells.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "commands/map_collision.h"
#include "draw/clip.h"
#include "draw/image_table.h"
#include "draw/layers.h"
#include "draw/map_draw.h"
#include "draw/pixel_format.h"
#include "draw/screen.h"
#include "engine/object_pass.h"
#include "engine/object_table.h"
#include "engine/variables.h"
#include "gamedata/map_file.h"
#include "engine/scene_resources.h"
#include "core/runtime_options.h"

namespace {

using hv::platform::PixelFormat;
using hv::platform::Rect;
using hv::platform::Surface;

constexpr int kW = 640, kH = 480, kCell = 16, kSheet = 4;

PixelFormat FormatOf(const benchmark::State& st) { return st.range(0) == 32 ? PixelFormat::XRGB8888 : PixelFormat::RGB565; }

// A screen, a 16 x 16 sheet of 16-pixel tiles with a transparent corner in
// each, a 64 x 64 map of non-zero tiles and a map layer scrolled to a
// fractional position (record 0).
struct MapBench {
  std::unique_ptr<Surface> back;
  MapBench(PixelFormat f, int32_t drawFn) {
    back = std::make_unique<Surface>(kW, kH, f);
    hv::g_screen.backBuffer = back.get();
    hv::g_screen.surfaceWidth = kW;
    hv::g_screen.surfaceHeight = kH;
    hv::elDraw::SetScreenFormat(f);
    hv::g_options.gameWidth = kW;
    hv::g_options.gameHeight = kH;
    hv::g_eventTrailer = hv::EventDataTrailer{0, 0, kW, kH, 0};
    hv::ClipRect = Rect{0, 0, kW, kH};
    auto sheet = std::make_unique<Surface>(16 * kCell, 16 * kCell, f);
    for (int y = 0; y < sheet->height(); ++y)
      for (int x = 0; x < sheet->width(); ++x)
        if (x % kCell + y % kCell > 3) sheet->setPixel(x, y, 0x1000u + static_cast<uint32_t>(x * 3 + y));
    sheet->setColorKey(0);
    hv::ImageTable[kSheet].surface = std::move(sheet);
    hv::g_sceneResources.imageCount = 1;
    hv::g_sceneResources.images = {kSheet, 0};
    auto map = std::make_unique<hv::MapRecord>();
    map->width = map->height = 64;
    map->cellSize = kCell;
    map->tilesPerRow = 16;
    for (int i = 0; i < 64 * 64; ++i) map->cells.push_back(static_cast<uint8_t>(1 + i % 255));
    hv::g_sceneResources.maps.clear();
    hv::g_sceneResources.maps.push_back(std::move(map));
    hv::g_objects.allocate(1);
    hv::ObjectRecord& layer = hv::g_objects.records[0];
    layer.set_kind(hv::kKindMapLayer);
    layer.set_state(hv::kStateRunning);
    layer.set_moveMode(5);
    layer.set_cXnpos(123.5f);
    layer.set_cYnpos(77.25f);
    layer.set_dDrawFn(drawFn);
    hv::elDraw::FillMapDrawTable(false, 0);
  }
  ~MapBench() {
    hv::ImageTable[kSheet] = hv::ImageSlot{};
    hv::g_sceneResources.maps.clear();
    hv::g_sceneResources.images.clear();
    hv::g_sceneResources.imageCount = 0;
    hv::g_objects.clear();
    hv::g_screen.backBuffer = nullptr;
  }
};

void FrameBytes(benchmark::State& st) {
  st.SetBytesProcessed(st.iterations() * int64_t{kW} * kH * (st.range(0) / 8));
}

void MapLayerFrameKeyed(benchmark::State& st) {
  MapBench b(FormatOf(st), 0);
  for (auto _ : st) {
    hv::RunMapLayerObject(0);
    benchmark::ClobberMemory();
  }
  FrameBytes(st);
}
void MapLayerFrameOpaque(benchmark::State& st) {
  MapBench b(FormatOf(st), 1);
  for (auto _ : st) {
    hv::RunMapLayerObject(0);
    benchmark::ClobberMemory();
  }
  FrameBytes(st);
}
// The memory bandwidth limit: the same frame bytes copied.
void FrameMemcpy(benchmark::State& st) {
  const size_t n = size_t{kW} * kH * static_cast<size_t>(st.range(0) / 8);
  std::vector<uint8_t> a(n, 1), b(n, 2);
  for (auto _ : st) {
    std::memcpy(b.data(), a.data(), n);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  FrameBytes(st);
}
BENCHMARK(MapLayerFrameKeyed)->Arg(32)->Arg(16);
BENCHMARK(MapLayerFrameOpaque)->Arg(32)->Arg(16);
BENCHMARK(FrameMemcpy)->Arg(32)->Arg(16);

// A 32 x 32 box falling onto a field of alternating floor slopes and solid
// cells in attribute mode, over the cells it covers.
void MapHitTestOverSlopes(benchmark::State& st) {
  hv::FillVariableGetterTable();
  hv::FillVariableSetterTable();
  auto map = std::make_unique<hv::MapRecord>();
  map->width = map->height = 32;
  map->cellSize = 16;
  map->attributeFlag = 1;
  for (int r = 0; r < 32; ++r)
    for (int c = 0; c < 32; ++c) map->cells.push_back(r < 10 ? 0 : static_cast<uint8_t>(1 + (c % 3)));
  hv::SetMapAttribute(*map, 1, hv::MapAttribute{hv::kCellFloorSlope, 1, 2, 0.0f});
  hv::SetMapAttribute(*map, 2, hv::MapAttribute{hv::kCellFloorSlope, -1, 2, 8.0f});
  hv::SetMapAttribute(*map, 3, hv::MapAttribute{hv::kCellSolid, 0, 0, 0.0f});
  hv::g_sceneResources.maps.clear();
  hv::g_sceneResources.maps.push_back(std::move(map));
  hv::g_objects.allocate(2);
  hv::g_objects.records[1].set_kind(hv::kKindMapLayer);
  hv::ObjectRecord start{};
  start.set_kind(hv::kKindPlain);
  start.set_state(hv::kStateRunning);
  start.set_cHitX2(31);
  start.set_cHitY2(31);
  start.set_centreX(16);
  start.set_centreY(16);
  start.set_cXpos(100.0f);
  start.set_cYpos(140.0f);
  start.set_cXnpos(103.0f);
  start.set_cYnpos(146.0f);
  start.set_cXadd(3.0f);
  start.set_cYadd(6.0f);
  hv::ObjectRecord& o = hv::g_objects.records[0];
  o = start;
  for (auto _ : st) {
    // Only what the test changes is put back.
    o.set_cXnpos(start.cXnpos());
    o.set_cYnpos(start.cYnpos());
    o.set_cXadd(start.cXadd());
    o.set_cYadd(start.cYadd());
    hv::MapHitTest(0, 1, 101, 0, 0, hv::kMapHitCollide);
    benchmark::DoNotOptimize(o.w[hv::rf::cYnpos]);
  }
  hv::g_objects.clear();
  hv::g_sceneResources.maps.clear();
}
BENCHMARK(MapHitTestOverSlopes);

}  // namespace
