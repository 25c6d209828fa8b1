// Shared pieces of the object commands: record tests, the parent of an
// object and walks over record ranges clipped to the table.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/interpreter.h"
#include "engine/object_record.h"
#include "engine/object_table.h"

namespace hv {

inline bool IsActive(const ObjectRecord& r) { return r.state() == kStateRunning; }
inline bool IsPlain(const ObjectRecord& r) { return r.kind() == kKindPlain; }
inline bool IsEmitter(const ObjectRecord& r) {
  return r.kind() == kKindEmitterRunning || r.kind() == kKindEmitterPaused;
}
// Plain objects and the four layer kinds: the records with a move mode and
// start-up counters.
inline bool HasMoveMode(const ObjectRecord& r) {
  return r.kind() == kKindPlain || (r.kind() >= kKindLayer && r.kind() <= kKindYSortedLayer);
}

// The parent of record obj: record obj + cParent (obj itself when cParent
// is 0); nullptr when that index lies outside the table.
inline ObjectRecord* ParentOf(int32_t obj, const ObjectRecord& self) {
  return g_objects.at(static_cast<int64_t>(obj) + self.cParent());
}

// Calls visit(index, record) for the records first..last that exist, in
// ascending order, or from last down to first; visit returns false to end
// the walk.  Indices outside the table are passed over.  Each record looked
// at costs the running program one unit of the frame's work, so a loop of
// walks over a large table cannot hold a frame.
template <class Visit>
void WalkRecords(int64_t first, int64_t last, bool descending, Visit&& visit) {
  if (!g_objects.loaded()) return;
  const int64_t lo = std::max<int64_t>(first, 0);
  const int64_t hi = std::min<int64_t>(last, g_objects.count());
  int64_t visited = 0;
  if (descending) {
    for (int64_t i = hi; i >= lo; --i) {
      ++visited;
      if (!visit(static_cast<int32_t>(i), *g_objects.at(i))) break;
    }
  } else {
    for (int64_t i = lo; i <= hi; ++i) {
      ++visited;
      if (!visit(static_cast<int32_t>(i), *g_objects.at(i))) break;
    }
  }
  ChargeWork(visited);
}

}  // namespace hv
