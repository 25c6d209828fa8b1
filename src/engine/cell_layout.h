// The source rectangle of an animation cell: frames are numbered row by row
// across the image, cells per row to a row, from the cAnimY row down.
#pragma once

#include "core/int_math.h"
#include "engine/object_record.h"

namespace hv {

// dDrawX1..dDrawY2 := the cell of frame f.  Division and remainder truncate
// toward zero; with 0 cells per row every frame lies in column 0 of row 0.
inline void LayOutCell(ObjectRecord& r, int32_t f) {
  const int32_t perRow = r.cellsPerRow();
  const int32_t w = r.cellWidth();
  const int32_t h = r.cellHeight();
  const int32_t left = WrapMul(RemTrunc(f, perRow), w);
  const int32_t top = WrapAdd(WrapMul(DivTrunc(f, perRow), h), r.cAnimY());
  r.set_dDrawX1(left);
  r.set_dDrawY1(top);
  r.set_dDrawX2(WrapAdd(left, w));
  r.set_dDrawY2(WrapAdd(top, h));
}

}  // namespace hv
