// The scene's object table: the records of the loaded event data file plus
// one spare record, with the header and trailer read alongside them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/object_record.h"

namespace hv {

// Six int32 before the records of an event data file.
struct EventDataHeader {
  int32_t count;          // N: records in the file
  int32_t mainPassCount;  // records 0..count-1 visited by the main pass
  int32_t reserved1;
  int32_t reserved2;
  int32_t layerFirst;  // first record of the layer-member range
  int32_t layerCount;  // records in the layer-member range
};
static_assert(sizeof(EventDataHeader) == 24);

// Five int32 after the records: the scene area and the colour-key word.
struct EventDataTrailer {
  int32_t areaLeft;
  int32_t areaTop;
  int32_t areaRight;
  int32_t areaBottom;
  int32_t colourKey;  // byte 0 mode (0 black, 1 top-left, 2 explicit); bytes 1..3 r, g, b
};
static_assert(sizeof(EventDataTrailer) == 20);

// Records 0..N-1 are the file's records; record N is the spare.  Empty
// (records.size() == 0) while no scene is loaded.
struct ObjectTable {
  std::vector<ObjectRecord> records;

  // N, the record count of the loaded data (the spare record not counted).
  int32_t count() const { return records.empty() ? 0 : static_cast<int32_t>(records.size()) - 1; }
  bool loaded() const { return !records.empty(); }
  // Record i for 0 <= i <= N (the spare included); nullptr otherwise.
  ObjectRecord* at(int64_t i) {
    return (i >= 0 && i < static_cast<int64_t>(records.size())) ? &records[static_cast<size_t>(i)] : nullptr;
  }
  // Record i for 0 <= i < N (a real record); nullptr otherwise.
  ObjectRecord* real(int64_t i) { return (i >= 0 && i < count()) ? &records[static_cast<size_t>(i)] : nullptr; }
  ObjectRecord* spare() { return records.empty() ? nullptr : &records.back(); }
  // Makes a table of n records plus the spare, all zero.
  void allocate(int32_t n) { records.assign(static_cast<size_t>(n < 0 ? 0 : n) + 1, ObjectRecord{}); }
  void clear() {
    records.clear();
    records.shrink_to_fit();
  }
};

extern ObjectTable g_objects;
extern EventDataHeader g_eventHeader;
extern EventDataTrailer g_eventTrailer;

}  // namespace hv
