// Object initialisation, run by the move modes on an object's first run and
// by command 17.
#pragma once

#include <cstdint>

namespace hv {

// 17: derives the working fields of record obj from its initial ones
// (positions, velocities, path progress, animation, effect cells, counters
// and the source rectangle); indices outside the table do nothing.  Takes
// the command operands so that it is the command table's entry as it stands.
void CmdInitObject(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4);

}  // namespace hv
