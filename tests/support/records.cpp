/*
 * Builds object records for fixtures, one function per kind. Each starts from an all-zero record,
 * sets the kind and fills that kind's fields, so whatever is not set, including the state in
 * several of them, stays zero. Lists longer than the record can hold are cut to its capacity.
 */
#include "support/records.h"

#include <algorithm>
#include <cstring>

namespace hv::test {

ObjectRecord PlainObject(int32_t state) {
  ObjectRecord r{};
  r.set_state(state);
  r.set_kind(kKindPlain);
  return r;
}

ObjectRecord Program(const std::vector<EventCommand>& rows) {
  ObjectRecord r{};
  r.set_kind(kKindProgram);
  // With room for 50 commands, 60 rows keep the first 50 and 3 rows leave 47 zero ones.
  const int n = std::min<int>(static_cast<int>(rows.size()), kProgramCommands);
  for (int k = 0; k < n; ++k) r.set_command(k, rows[static_cast<size_t>(k)]);
  return r;
}

ObjectRecord Program(std::initializer_list<EventCommand> rows) {
  // The explicit vector selects the other overload; passing rows itself would call this function
  // again without end.
  return Program(std::vector<EventCommand>(rows));
}

ObjectRecord Path(float initialSpeed, float acceleration, float deceleration, bool closed,
                  const std::vector<PathPoint>& points) {
  ObjectRecord r{};
  r.set_kind(kKindPath);
  r.setf(pathf::initialSpeed, initialSpeed);
  r.setf(pathf::acceleration, acceleration);
  r.setf(pathf::deceleration, deceleration);
  r.seti(pathf::closed, closed ? 1 : 0);
  const int n = std::min<int>(static_cast<int>(points.size()), kPathPoints);
  for (int k = 0; k < n; ++k) r.set_pathPoint(k, points[static_cast<size_t>(k)]);
  return r;
}

ObjectRecord DataTable(const std::vector<float>& cells, int32_t state) {
  ObjectRecord r{};
  r.set_state(state);
  r.set_kind(kKindDataTable);
  const int n = std::min<int>(static_cast<int>(cells.size()), kDataTableCells);
  for (int c = 0; c < n; ++c) r.set_cell(c, cells[static_cast<size_t>(c)]);
  return r;
}

ObjectRecord Include(int32_t first, int32_t count, const std::string& name) {
  ObjectRecord r{};
  r.set_kind(kKindInclude);
  r.seti(includef::first, first);
  r.seti(includef::count, count);
  // One byte is kept back so that a name cut to fit still ends in a zero, which the zeroed record
  // already supplies.
  const size_t n = std::min<size_t>(name.size(), includef::kNameBytes - 1);
  std::memcpy(r.includeName(), name.data(), n);
  return r;
}

ObjectRecord AnimationSet(int32_t image, int32_t cellWidth, int32_t cellHeight,
                          const std::vector<int32_t>& lastFrames) {
  ObjectRecord r{};
  r.set_kind(kKindAnimationSet);
  r.seti(animsetf::image, image);
  r.seti(animsetf::cellWidth, cellWidth);
  r.seti(animsetf::cellHeight, cellHeight);
  const int n = std::min<int>(static_cast<int>(lastFrames.size()), kAnimationSetAnimations);
  // The last frames sit in consecutive slots, so animation 2 is stored at lastFrame0 + 2.
  for (int a = 0; a < n; ++a) r.seti(animsetf::lastFrame0 + a, lastFrames[static_cast<size_t>(a)]);
  return r;
}

}  // namespace hv::test
