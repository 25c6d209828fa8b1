// A loaded tile map and its accessors: the cells (tile number and
// attribute index of each cell, row by row), the 32-byte header fields and
// the attribute table of 256 entries (collision type, rise, run, top offset
// per cell value).  Layers draw maps, map commands read and change their
// cells, particles bounce on them and saves store them; the map files are
// read by gamedata/map_file.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace hv {

struct ObjectRecord;

constexpr int kMapHeaderWords = 8;
constexpr int kMapAttributeEntries = 256;
constexpr int kMapAttributeEntryBytes = 16;
constexpr int kMapAttributeTableBytes = kMapAttributeEntries * kMapAttributeEntryBytes;
// Maps larger than this many cells are refused like a missing file.
constexpr int64_t kMaxMapCells = int64_t{1} << 26;

// The 32-byte header of a map file and of each map of the save blocks.
struct MapHeader {
  int32_t width, height;  // in cells
  int32_t cellSize;       // pixels per cell side
  int32_t imageNumber;    // index into the scene's image list
  int32_t tilesPerRow;    // of the tile image
  int32_t defaultTile;    // drawn outside the map
  int32_t boundWidth, boundHeight;  // in cells: the area of the map-object boundary test
};
static_assert(sizeof(MapHeader) == 32);

// A loaded tile map.
struct MapRecord {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> cells;  // width x height tile numbers, row by row
  int32_t cellSize = 0;
  int32_t imageNumber = 0;  // index into the scene's image list
  int32_t tilesPerRow = 0;
  int32_t defaultTile = 0;
  int32_t boundWidth = 0, boundHeight = 0;
  int32_t attributeFlag = 0;  // the value read from the file (1 = table loaded), 0 when absent
  uint8_t attributes[kMapAttributeTableBytes] = {};
};

// Collision types of an attribute entry.
enum MapCellType : int32_t { kCellSolid = 1, kCellFloorSlope = 2, kCellCeilingSlope = 3 };

// Attribute entry v: how cells of value v collide.  For a slope cell at
// (col, row) of cell size cs the surface at x is
// row x cs + topOffset + (rise / run) x (x - col x cs).
struct MapAttribute {
  int32_t type = 0;
  int32_t rise = 0;
  int32_t run = 0;
  float topOffset = 0.0f;
};

// Entry v of the map's attribute table (all zero unless the table was loaded).
inline MapAttribute MapAttributeOf(const MapRecord& m, uint8_t v) {
  const uint8_t* e = m.attributes + static_cast<size_t>(v) * kMapAttributeEntryBytes;
  MapAttribute a;
  std::memcpy(&a.type, e + 0, 4);
  std::memcpy(&a.rise, e + 4, 4);
  std::memcpy(&a.run, e + 8, 4);
  std::memcpy(&a.topOffset, e + 12, 4);
  return a;
}
inline void SetMapAttribute(MapRecord& m, uint8_t v, const MapAttribute& a) {
  uint8_t* e = m.attributes + static_cast<size_t>(v) * kMapAttributeEntryBytes;
  std::memcpy(e + 0, &a.type, 4);
  std::memcpy(e + 4, &a.rise, 4);
  std::memcpy(e + 8, &a.run, 4);
  std::memcpy(e + 12, &a.topOffset, 4);
}

// Whether (col, row) is a cell of the map.
inline bool MapCellInside(const MapRecord& m, int64_t col, int64_t row) {
  return col >= 0 && row >= 0 && col < m.width && row < m.height &&
         static_cast<uint64_t>(row * m.width + col) < m.cells.size();
}
// The cell byte at (col, row); 0 outside the map.
inline uint8_t MapCellAt(const MapRecord& m, int64_t col, int64_t row) {
  return MapCellInside(m, col, row) ? m.cells[static_cast<size_t>(row * m.width + col)] : 0;
}
// The cell byte at (col, row), or the default tile (its low byte) outside.
inline int32_t MapTileAt(const MapRecord& m, int64_t col, int64_t row) {
  return MapCellInside(m, col, row) ? m.cells[static_cast<size_t>(row * m.width + col)] : m.defaultTile;
}

// The header fields of a map.
inline MapHeader MapHeaderOf(const MapRecord& m) {
  return MapHeader{m.width,       m.height,      m.cellSize,   m.imageNumber,
                   m.tilesPerRow, m.defaultTile, m.boundWidth, m.boundHeight};
}

// The map a map-layer object (kind 12) names by its b0; nullptr when the
// record is of another kind or the number names no map of the scene.
MapRecord* MapOfObject(const ObjectRecord& r);
MapRecord* MapOfObject(int64_t index);

}  // namespace hv
