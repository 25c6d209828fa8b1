#include "gamedata/map_file.h"

#include <algorithm>
#include <cstring>

#include "engine/object_record.h"
#include "engine/object_table.h"
#include "engine/scene_resources.h"
#include "platform/byte_reader.h"
#include "platform/paths.h"
#include "core/system.h"

namespace hv {
namespace {

constexpr const char* kMapOpenFailed = "マップファイルが開けませんでした。\nアプリケーションを終了します。";

// Reads up to n bytes into out; the bytes the image lacks stay as they were.
size_t ReadSome(ByteReader& in, void* out, size_t n) {
  const size_t have = std::min(n, in.remaining());
  return in.read(out, have) ? have : 0;
}

}  // namespace

// The header's eight fields, the cells, then the optional flag and table.
// A header cut short keeps the fields it has and zero for the rest; cells
// the file lacks are 0.  A flag of 1 whose table falls short becomes 0
// (what the table did get is kept); a flag missing altogether is 0.
bool ReadMapImage(std::span<const uint8_t> image, MapRecord& out) {
  ByteReader in(image);
  int32_t h[kMapHeaderWords] = {};
  for (int32_t& v : h)
    if (!in.i32(v)) {
      in.skip(in.remaining());  // a header cut short is followed by nothing
      break;
    }
  const MapHeader header{h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7]};
  if (header.width < 0 || header.height < 0) return false;
  const int64_t cells = int64_t{header.width} * header.height;
  if (cells > kMaxMapCells) return false;

  MapRecord m;
  m.width = header.width;
  m.height = header.height;
  m.cellSize = header.cellSize;
  m.imageNumber = header.imageNumber;
  m.tilesPerRow = header.tilesPerRow;
  m.defaultTile = header.defaultTile;
  m.boundWidth = header.boundWidth;
  m.boundHeight = header.boundHeight;
  m.cells.assign(static_cast<size_t>(cells), 0);
  ReadSome(in, m.cells.data(), m.cells.size());

  int32_t flag = 0;
  if (in.i32(flag)) {
    m.attributeFlag = flag;
    if (flag == 1 && ReadSome(in, m.attributes, sizeof m.attributes) < sizeof m.attributes) m.attributeFlag = 0;
  }
  out = std::move(m);
  return true;
}

std::unique_ptr<MapRecord> LoadMapFile(const std::string& name) {
  auto map = std::make_unique<MapRecord>();
  std::vector<uint8_t> file;
  if (!ReadWholeFile(platform::ResolveDataPath("", name), file) || !ReadMapImage(file, *map)) {
    *map = MapRecord{};
    map->cells.assign(1, 0);
    elSystem::ShowError(kMapOpenFailed, "LoadMapFile");
    g_fatal = true;
  }
  return map;
}

}  // namespace hv
