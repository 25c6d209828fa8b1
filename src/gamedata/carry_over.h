// Carry-over across scene changes: the user variables of objects whose
// cDataCp is set, and the cells of data tables in state 201, survive the
// replacement of the object table, matched by record index.
#pragma once

#include <cstdint>

namespace hv {

// Copies the carried data out of the current object table (the scene
// loader's first step, before the old scene is released).  Nothing when no
// table exists.
void KeepCarriedObjectData();

// Writes the kept data into the records of the same index of the new table
// and drops the copies (right after the new scene has loaded).  Nothing
// when nothing was kept.
void RestoreCarriedObjectData();

// Whether copies are being held (between the two calls).
bool HasCarriedObjectData();

}  // namespace hv
