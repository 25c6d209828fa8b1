// Map file reader: any bytes either load into a map whose cell buffer holds
// exactly width x height cells, or are refused with nothing changed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "gamedata/map_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hv::MapRecord m;
  m.width = -7;
  if (hv::ReadMapImage(std::span<const uint8_t>(data, size), m)) {
    if (m.width < 0 || m.height < 0) std::abort();
    if (m.cells.size() != static_cast<size_t>(int64_t{m.width} * m.height)) std::abort();
    if (m.attributeFlag == 1 && size < 32 + m.cells.size() + 4 + 4096) std::abort();
  } else if (m.width != -7) {
    std::abort();
  }
  return 0;
}
