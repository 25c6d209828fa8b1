// The map file reader.  A map file is a 32-byte header, width x height
// cell bytes, then optionally an int32 attribute flag and, when the flag is
// 1, the 4096-byte attribute table (engine/map_record.h).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/map_record.h"

namespace hv {

// Reads a map file image.  False when the header's size is refused
// (negative, or more than kMaxMapCells cells); out is then untouched.  Bytes
// missing from a short file read as 0.
bool ReadMapImage(std::span<const uint8_t> image, MapRecord& out);

// Loads map file name (opened relative to the current directory).  Never
// null: a file that cannot be opened, or whose size is refused, reports
// through the error box, sets the fatal flag and yields an empty map (every
// number 0, one cell byte), so that the numbering of later maps holds.
std::unique_ptr<MapRecord> LoadMapFile(const std::string& name);

}  // namespace hv
