// Operand conventions shared by every command handler: variables read and
// written on the running object, value pairs in hundredths, integer pairs,
// the "a4 or a1" destination, jumps and the result register.
#pragma once

#include <cstdint>

#include "engine/object_record.h"
#include "engine/object_table.h"
#include "engine/variables.h"

namespace hv {

// A zeroed scratch record for indices outside the table (out of line: it is
// never taken by a sane program).
[[gnu::noinline, gnu::cold]] inline ObjectRecord& ScratchRecord() {
  static ObjectRecord scratch{};
  scratch = ObjectRecord{};
  return scratch;
}

// The running object's record.  An index outside the table gets the scratch
// record, so that handlers never touch memory outside the table.
inline ObjectRecord& RunningRecord(int32_t obj) {
  ObjectRecord* r = g_objects.at(obj);
  return r ? *r : ScratchRecord();
}

// Record i of the table (0..N, the spare included), or nullptr.
inline ObjectRecord* RecordAt(int64_t i) { return g_objects.at(i); }

// Every helper comes in two forms: on the running object's index, and on
// its record when a handler has looked it up once (the table is never moved
// or resized while a command runs, so the reference stays valid).

// var(n) on the running object.
inline float Var(ObjectRecord& r, int32_t n) { return GetVariable(n, r); }
inline float Var(int32_t obj, int32_t n) { return Var(RunningRecord(obj), n); }
// set(n, v) on the running object; v is handed over as a single-precision float.
inline void SetVar(ObjectRecord& r, int32_t n, double v) { SetVariable(n, r, static_cast<float>(v)); }
inline void SetVar(int32_t obj, int32_t n, double v) { SetVar(RunningRecord(obj), n, v); }

// opnd(v, c): var(v) when v != 0, else c x 0.01 (double precision).
inline double OpValue(ObjectRecord& r, int32_t v, int32_t c) {
  return v != 0 ? static_cast<double>(Var(r, v)) : c * 0.01;
}
inline double OpValue(int32_t obj, int32_t v, int32_t c) { return OpValue(RunningRecord(obj), v, c); }
// The same with the single-precision 0.01 that some commands use: the
// constant times that value, the product rounded to a float.
inline double OpValueF(ObjectRecord& r, int32_t v, int32_t c) {
  return v != 0 ? static_cast<double>(Var(r, v))
                : static_cast<double>(static_cast<float>(static_cast<double>(c) * static_cast<double>(0.01f)));
}
inline double OpValueF(int32_t obj, int32_t v, int32_t c) { return OpValueF(RunningRecord(obj), v, c); }
// "c or var(v)": int(var(v)) when v != 0, else c unscaled.
inline int32_t OpInt(ObjectRecord& r, int32_t v, int32_t c) { return v != 0 ? TruncToInt(Var(r, v)) : c; }
inline int32_t OpInt(int32_t obj, int32_t v, int32_t c) { return OpInt(RunningRecord(obj), v, c); }

// "a4 or a1": the destination variable number.
inline int32_t Destination(int32_t a1, int32_t a4) { return a4 != 0 ? a4 : a1; }
inline void StoreResult(ObjectRecord& r, int32_t a1, int32_t a4, double v) { SetVar(r, Destination(a1, a4), v); }
inline void StoreResult(int32_t obj, int32_t a1, int32_t a4, double v) {
  StoreResult(RunningRecord(obj), a1, a4, v);
}

// jump n: program counter := n - 1; the interpreter adds 1 after the handler,
// so command n runs next.  Jump 50 ends the run for this frame.
inline void Jump(ObjectRecord& r, int32_t n) {
  r.set_programCounter(static_cast<int32_t>(static_cast<uint32_t>(n) - 1u));
}
inline void Jump(int32_t obj, int32_t n) { Jump(RunningRecord(obj), n); }
// Ends the running program's run for this frame (program counter := 50).
inline void EndRun(ObjectRecord& r) { r.set_programCounter(kProgramCommands); }
inline void EndRun(int32_t obj) { EndRun(RunningRecord(obj)); }

// cRetVal of the running object.
inline void SetRetVal(ObjectRecord& r, int32_t v) { r.set_cRetVal(v); }
inline void SetRetVal(int32_t obj, int32_t v) { SetRetVal(RunningRecord(obj), v); }
// A condition: with a jump target it jumps when true; with 0 it writes 1/0 to cRetVal.
inline void Condition(ObjectRecord& r, bool truth, int32_t jumpTarget) {
  if (jumpTarget != 0) {
    if (truth) Jump(r, jumpTarget);
  } else {
    SetRetVal(r, truth ? 1 : 0);
  }
}
inline void Condition(int32_t obj, bool truth, int32_t jumpTarget) { Condition(RunningRecord(obj), truth, jumpTarget); }

}  // namespace hv
