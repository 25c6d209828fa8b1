// Builders of object records of every kind for test fixtures.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/object_record.h"

namespace hv::test {

// A plain object (kind 1) in the given state, everything else zero.  Set
// further fields by name: rec.set_cInitX(10), rec.set_dDrawFn(1), ...
ObjectRecord PlainObject(int32_t state = kStateRunning);

// An event program (kind 10) from rows of (id, a1, a2, a3, a4); at most 50
// rows, the rest all-zero (no-ops).
ObjectRecord Program(std::initializer_list<EventCommand> rows);
ObjectRecord Program(const std::vector<EventCommand>& rows);

// A path record (kind 3).
ObjectRecord Path(float initialSpeed, float acceleration, float deceleration, bool closed,
                  const std::vector<PathPoint>& points);

// A data table record (kind 4) with the given cells (at most 256).
ObjectRecord DataTable(const std::vector<float>& cells, int32_t state = kStateStopped);

// An include reference (kind 5) copying count records from first of file name.
ObjectRecord Include(int32_t first, int32_t count, const std::string& name);

// An animation set (kind 9): image, cell size, last frame of each animation.
ObjectRecord AnimationSet(int32_t image, int32_t cellWidth, int32_t cellHeight,
                          const std::vector<int32_t>& lastFrames);

}  // namespace hv::test
