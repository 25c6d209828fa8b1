// Writers of map-file images and builders of in-memory maps for test
// fixtures, made field by field from the documented layout (independently
// of the player's own reader).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/map_file.h"

namespace hv::test {

struct MapSpec {
  int32_t width = 0, height = 0, cellSize = 16, image = 0, tilesPerRow = 16, defaultTile = 0;
  int32_t boundWidth = 0, boundHeight = 0;
  std::vector<uint8_t> cells;       // written as given (may be shorter or longer than width x height)
  std::optional<int32_t> flag;      // none: the file ends after the cells
  std::vector<uint8_t> table;       // written after the flag as given (4096 bytes for a whole table)
};

// One attribute entry as the file stores it.
struct AttributeSpec {
  uint8_t value = 0;
  int32_t type = 0, rise = 0, run = 0;
  float topOffset = 0.0f;
};
// A 4096-byte attribute table holding the given entries, zero elsewhere.
std::vector<uint8_t> AttributeTable(const std::vector<AttributeSpec>& entries);

std::vector<uint8_t> MapFileImage(const MapSpec& spec);

// A map built in code from rows of cell values ('.' = 0, a digit or letter
// = its value as given by the map argument), width taken from the rows.
//   BuildMap(16, {"....", "..11", "1111"})  -> 4 x 3 cells of size 16
MapRecord BuildMap(int32_t cellSize, const std::vector<std::string>& rows);

}  // namespace hv::test
