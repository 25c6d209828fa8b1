// The zooming 3D tile layer: a map of 16 x 16 tiles drawn through its flat
// over the whole 640 x 480 frame, zoomed in and out, beside memcpy of the
// frame in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/runtime_options.h"
#include "d3d/device.h"
#include "d3d/flats.h"
#include "d3d/map_layers.h"
#include "draw/clip.h"
#include "draw/image_table.h"
#include "draw/screen.h"
#include "engine/engine_state.h"
#include "engine/map_record.h"
#include "engine/object_table.h"
#include "engine/scene_resources.h"

namespace {

using hv::platform::PixelFormat;
using hv::platform::Rect;
using hv::platform::Surface;

// Times DrawMapLayerZoomed over a whole frame at three zoom levels, with a memcpy of a 32-bit
// frame as the yardstick. Bench sets up the screen, the 3D device, a sheet of 8 x 8 tiles, a 128 x
// 128 map and one layer object, all in global state, so one Bench at a time may exist. The
// benchmark then sets the zoom on that object, draws repeatedly, and finally reads back two pixels
// to make sure that something was drawn.
constexpr int kW = 640, kH = 480, kTile = 16, kSheetTiles = 8;

struct Bench {
  std::unique_ptr<Surface> back;
  int32_t sheet = 4;
  Bench() {
    back = std::make_unique<Surface>(kW, kH, PixelFormat::XRGB8888);
    hv::g_screen.backBuffer = back.get();
    hv::g_screen.surfaceWidth = kW;
    hv::g_screen.surfaceHeight = kH;
    hv::g_screen.displayDepth = 32;
    hv::elDraw::SetScreenFormat(PixelFormat::XRGB8888);
    hv::g_options.gameWidth = kW;
    hv::g_options.gameHeight = kH;
    hv::ClipRect = Rect{0, 0, kW, kH};
    // Device state left by an earlier run is dropped before Init, and the screen is already in
    // place by then.
    hv::g_device3D = hv::Device3DState{};
    hv::el4D::Init();
    hv::g_engine.usable3D = 1;
    hv::el4D::SelectTextureFilters(hv::el4D::kFilterPoint, hv::el4D::kFilterPoint);
    const int side = kTile * kSheetTiles;
    auto s = std::make_unique<Surface>(side, side, PixelFormat::XRGB8888);
    // The product can run past 24 bits (at most 1016 * 0x010203), but the OR keeps the top byte at
    // 0xFF, so no sheet pixel is 0.
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) s->setPixel(x, y, 0xFF000000u | static_cast<uint32_t>(x * 3 + y * 5) * 0x010203u);
    hv::ImageTable[sheet].surface = std::move(s);
    hv::ImageTable[sheet].width = hv::ImageTable[sheet].height = static_cast<uint16_t>(side);
    hv::ImageBitmapWidth[sheet] = hv::ImageBitmapHeight[sheet] = side;
    hv::g_sceneResources.imageCount = 1;
    hv::g_sceneResources.images = {sheet, 0};
    auto map = std::make_unique<hv::MapRecord>();
    map->width = 128;
    map->height = 128;
    map->cellSize = kTile;
    map->tilesPerRow = kSheetTiles;
    map->cells.resize(128 * 128);
    // i * 7 % 63 steps through 0, 7, 14 up to 56 and starts again at i = 9, so the cells cycle
    // through nine tiles, 1, 8, 15 up to 57. None is 0 and all lie within the sheet's 64 tiles.
    for (size_t i = 0; i < map->cells.size(); ++i) map->cells[i] = static_cast<uint8_t>(1 + i * 7 % 63);
    hv::g_sceneResources.maps.clear();
    hv::g_sceneResources.maps.push_back(std::move(map));
    hv::g_objects.allocate(1);
    hv::ObjectRecord& r = hv::g_objects.records[0];
    r.set_kind(hv::kKindMapLayer);
    r.set_dDrawFn(4);
    r.set_dBlend(100);
    r.set_centreX(kW / 2);
    r.set_centreY(kH / 2);
    // Comes last because the flat is loaded from the sheet's image slot and needs the device
    // running. The single entry belongs to object 0.
    hv::ObjectFlatIndex = {hv::el4D::FlatLoad(sheet)};
  }
  // The flat and the device go first, while the sheet and the back buffer they were set up with
  // still exist.
  ~Bench() {
    hv::ObjectFlatIndex.clear();
    hv::el4D::Shutdown();
    hv::g_sceneResources.maps.clear();
    hv::g_objects.clear();
    hv::ImageTable[sheet] = hv::ImageSlot{};
    hv::g_screen.backBuffer = nullptr;
  }
};

// range(0): dZoom in percent.
void ZoomedTileLayer(benchmark::State& st) {
  Bench b;
  // Set outside the timed loop, so one run keeps one zoom.
  hv::g_objects.records[0].set_dZoom(static_cast<float>(st.range(0)));
  for (auto _ : st) {
    hv::el4D::DrawMapLayerZoomed(0, 5, 3, 10, 10, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  // Checked while b still holds the frame. A 0 at the centre or near the top left corner turns the
  // run into an error, so a layer that draws nothing is not reported as a very fast one.
  if (b.back->getPixel(kW / 2, kH / 2) == 0 || b.back->getPixel(1, 1) == 0) st.SkipWithError("the layer drew nothing");
  // Items are screen pixels, the same number at every zoom.
  st.SetItemsProcessed(st.iterations() * kW * kH);
}
BENCHMARK(ZoomedTileLayer)->Arg(100)->Arg(75)->Arg(150)->Unit(benchmark::kMicrosecond);

// No item count is set here, so compare its time per iteration with the layer's.
void FrameMemcpy3D(benchmark::State& st) {
  const size_t bytes = size_t{kW} * kH * 4;
  std::vector<uint8_t> src(bytes, 1), dst(bytes);
  for (auto _ : st) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(FrameMemcpy3D)->Unit(benchmark::kMicrosecond);

}  // namespace
