// Map file reader and the map hit test: any bytes either load into a map
// whose cell buffer holds exactly width x height cells, or are refused with
// nothing changed.  A loaded map then meets a hit box placed by the last 48
// bytes of the input in every collision mode and the operand slopes, none
// of which may read outside the cells, and the tile drawers draw it with
// scrolls, first cells and windows from the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "commands/handlers.h"
#include "commands/map_collision.h"
#include "draw/clip.h"
#include "draw/image_table.h"
#include "draw/map_draw.h"
#include "draw/screen.h"
#include "engine/object_table.h"
#include "engine/variables.h"
#include "gamedata/map_file.h"
#include "engine/scene_resources.h"

namespace {

constexpr size_t kBoxBytes = 48;

void CollideWith(const hv::MapRecord& m, const uint8_t* box) {
  using namespace hv;
  static const bool tables = [] {
    FillVariableGetterTable();
    FillVariableSetterTable();
    return true;
  }();
  (void)tables;
  g_sceneResources.maps.clear();
  g_sceneResources.maps.push_back(std::make_unique<MapRecord>(m));
  g_objects.allocate(2);
  ObjectRecord& o = g_objects.records[0];
  o.set_kind(kKindPlain);
  o.set_state(kStateRunning);
  // x, y, next x, next y, velocity (floats); hit box and centre (ints).
  for (int k = 0; k < 6; ++k) std::memcpy(&o.w[k < 2 ? rf::cXpos + k : k < 4 ? rf::cXnpos + k - 2 : rf::cXadd + k - 4],
                                          box + 4 * k, 4);
  const int fields[] = {rf::cHitX1, rf::cHitY1, rf::cHitX2, rf::cHitY2, rf::centreX, rf::centreY};
  for (int k = 0; k < 6; ++k) std::memcpy(&o.w[fields[k]], box + 24 + 4 * k, 4);
  g_objects.records[1].set_kind(kKindMapLayer);
  const ObjectRecord start = o;
  for (int32_t mode = 0; mode < 2; ++mode)
    for (int32_t range : {0, 1}) {
      o = start;
      MapHitTest(0, 1, 100, range, range * 200, mode);
      if (o.cRetVal() != 0 && o.cRetVal() != 1) std::abort();
    }
  o = start;
  CmdMapHitFlags(0, 1, 100, 0, 0);
  CmdMapSlopeFloorCentre(0, 1, box[0], static_cast<int8_t>(box[1]) * 10, box[2]);
  CmdMapSlopeCeilingEdge(0, 1, box[3], static_cast<int8_t>(box[4]) * 10, box[5]);

  // The tile drawers with the scroll, first cell and window taken from the
  // same bytes, onto a small screen with a sheet that fits few tiles.
  static platform::Surface back(64, 48, platform::PixelFormat::XRGB8888);
  static const bool screen = [] {
    g_screen.backBuffer = &back;
    g_screen.surfaceWidth = 64;
    g_screen.surfaceHeight = 48;
    ImageTable[kFirstLoadableSlot].surface = std::make_unique<platform::Surface>(40, 24, platform::PixelFormat::XRGB8888);
    ImageTable[kFirstLoadableSlot].surface->setColorKey(0);
    return true;
  }();
  (void)screen;
  g_sceneResources.imageCount = 1;
  g_sceneResources.images = {kFirstLoadableSlot, 0};
  g_sceneResources.maps[0]->imageNumber = 0;
  int32_t a[9];
  std::memcpy(a, box, sizeof a);
  ClipRect = platform::Rect{0, 0, 64, 48};
  elDraw::DrawMapLayerKeyed(1, a[0] % 64, a[1] % 64, a[2] % 100000, a[3] % 100000, a[4] % 4096, a[5] % 4096,
                            a[6] % 4096, a[7] % 4096);
  elDraw::DrawMapLayerOpaque(1, a[1] % 64, a[0] % 64, a[3], a[2], -(a[8] % 4096), a[5] % 4096, a[4] % 4096, 48);
  g_sceneResources.images.clear();
  g_sceneResources.imageCount = 0;
  g_objects.clear();
  g_sceneResources.maps.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hv::MapRecord m;
  m.width = -7;
  if (hv::ReadMapImage(std::span<const uint8_t>(data, size), m)) {
    if (m.width < 0 || m.height < 0) std::abort();
    if (m.cells.size() != static_cast<size_t>(int64_t{m.width} * m.height)) std::abort();
    if (m.attributeFlag == 1 && size < 32 + m.cells.size() + 4 + 4096) std::abort();
    if (size >= kBoxBytes && m.cells.size() <= 4096) CollideWith(m, data + size - kBoxBytes);
  } else if (m.width != -7) {
    std::abort();
  }
  return 0;
}
