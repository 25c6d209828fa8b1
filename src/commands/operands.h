// Operand conventions shared by every command handler: variables read and
// written on the running object, value pairs in hundredths, integer pairs,
// the "a4 or a1" destination, jumps and the result register.
#pragma once

#include <cstdint>

#include "engine/object_record.h"
#include "engine/object_table.h"
#include "engine/variables.h"

namespace hv {

// The running object's record.  An index outside the table gets a zeroed
// scratch record, so that handlers never touch memory outside the table.
inline ObjectRecord& RunningRecord(int32_t obj) {
  static ObjectRecord scratch{};
  ObjectRecord* r = g_objects.at(obj);
  if (r) return *r;
  scratch = ObjectRecord{};
  return scratch;
}

// Record i of the table (0..N, the spare included), or nullptr.
inline ObjectRecord* RecordAt(int64_t i) { return g_objects.at(i); }

// var(n) on the running object.
inline float Var(int32_t obj, int32_t n) { return GetVariable(n, RunningRecord(obj)); }
// set(n, v) on the running object; v is handed over as a single-precision float.
inline void SetVar(int32_t obj, int32_t n, double v) { SetVariable(n, RunningRecord(obj), static_cast<float>(v)); }

// opnd(v, c): var(v) when v != 0, else c x 0.01 (double precision).
inline double OpValue(int32_t obj, int32_t v, int32_t c) {
  return v != 0 ? static_cast<double>(Var(obj, v)) : c * 0.01;
}
// The same with the single-precision 0.01 that some commands use.
inline double OpValueF(int32_t obj, int32_t v, int32_t c) {
  return v != 0 ? static_cast<double>(Var(obj, v)) : static_cast<double>(static_cast<float>(c) * 0.01f);
}
// "c or var(v)": int(var(v)) when v != 0, else c unscaled.
inline int32_t OpInt(int32_t obj, int32_t v, int32_t c) { return v != 0 ? TruncToInt(Var(obj, v)) : c; }

// "a4 or a1": the destination variable number.
inline int32_t Destination(int32_t a1, int32_t a4) { return a4 != 0 ? a4 : a1; }
inline void StoreResult(int32_t obj, int32_t a1, int32_t a4, double v) { SetVar(obj, Destination(a1, a4), v); }

// jump n: program counter := n - 1; the interpreter adds 1 after the handler,
// so command n runs next.  Jump 50 ends the run for this frame.
inline void Jump(int32_t obj, int32_t n) {
  RunningRecord(obj).set_programCounter(static_cast<int32_t>(static_cast<uint32_t>(n) - 1u));
}
// Ends the running program's run for this frame (program counter := 50).
inline void EndRun(int32_t obj) { RunningRecord(obj).set_programCounter(kProgramCommands); }

// cRetVal of the running object.
inline void SetRetVal(int32_t obj, int32_t v) { RunningRecord(obj).set_cRetVal(v); }
// A condition: with a jump target it jumps when true; with 0 it writes 1/0 to cRetVal.
inline void Condition(int32_t obj, bool truth, int32_t jumpTarget) {
  if (jumpTarget != 0) {
    if (truth) Jump(obj, jumpTarget);
  } else {
    SetRetVal(obj, truth ? 1 : 0);
  }
}

}  // namespace hv
