/*
 * Makes maps in two forms: byte images of a map file, appended field by field with the low byte
 * first, and in-memory records built from rows of text. The image takes its sizes and cells as
 * given without comparing them, so short or overlong files can be made.
 */
#include "support/map_writer.h"

#include <cstring>

namespace hv::test {

static void AppendI32(std::vector<uint8_t>& out, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

std::vector<uint8_t> AttributeTable(const std::vector<AttributeSpec>& entries) {
  std::vector<uint8_t> t(4096, 0);
  for (const AttributeSpec& e : entries) {
    std::vector<uint8_t> one;
    AppendI32(one, e.type);
    AppendI32(one, e.rise);
    AppendI32(one, e.run);
    int32_t bits;
    // Copies the float's bit pattern, not its rounded value, so it can be appended like the ints.
    std::memcpy(&bits, &e.topOffset, 4);
    AppendI32(one, bits);
    // Entries are 16 bytes, so value 255 ends exactly at 4096. A repeated value replaces the
    // earlier entry.
    std::memcpy(t.data() + 16 * e.value, one.data(), 16);
  }
  return t;
}

std::vector<uint8_t> MapFileImage(const MapSpec& s) {
  std::vector<uint8_t> out;
  for (int32_t v : {s.width, s.height, s.cellSize, s.image, s.tilesPerRow, s.defaultTile, s.boundWidth,
                    s.boundHeight})
    AppendI32(out, v);
  out.insert(out.end(), s.cells.begin(), s.cells.end());
  // Without a flag the table is left out too, even if it is filled.
  if (s.flag) {
    AppendI32(out, *s.flag);
    out.insert(out.end(), s.table.begin(), s.table.end());
  }
  return out;
}

// '.' is 0; '1'-'9' are 1-9; 'a'-'z' are 10-35; 'A'-'Z' are 36-61.
static uint8_t CellValue(char c) {
  if (c >= '1' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(10 + c - 'a');
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(36 + c - 'A');
  return 0;
}

MapRecord BuildMap(int32_t cellSize, const std::vector<std::string>& rows) {
  MapRecord m;
  m.height = static_cast<int32_t>(rows.size());
  // The first row sets the width; shorter rows are filled with 0 and longer ones cut.
  m.width = rows.empty() ? 0 : static_cast<int32_t>(rows[0].size());
  m.cellSize = cellSize;
  m.tilesPerRow = 16;
  for (const std::string& r : rows)
    for (int32_t c = 0; c < m.width; ++c) m.cells.push_back(c < static_cast<int32_t>(r.size()) ? CellValue(r[c]) : 0);
  m.boundWidth = m.width;
  m.boundHeight = m.height;
  return m;
}

}  // namespace hv::test
