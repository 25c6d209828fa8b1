// Flow-control commands: jumps, conditional jumps on variables, states, bits
// and ranges, counting loops, the first-run switch, the end of a frame's run
// and calls of other programs as subroutines.
#include "commands/handlers.h"
#include "commands/operands.h"
#include "engine/interpreter.h"

namespace hv {

// 1: ends the run of a stopped object; else jumps to a1 on the first run
// (cNowFlg 0 -> 1) and to a2 on later runs, each only when given.
void CmdOnFirstRun(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  ObjectRecord& r = RunningRecord(obj);
  if (r.state() == kStateStopped) {
    EndRun(obj);
  } else if (r.cNowFlg() == 0) {
    r.set_cNowFlg(1);
    if (a1 != 0) Jump(obj, a1);
  } else if (a2 != 0) {
    Jump(obj, a2);
  }
}

// 4: var(a1) not 0 (as a float, so 0.5 counts) -> jump a2; else jump a3 if given.
void CmdIfNonZero(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  if (Var(obj, a1) != 0.0f)
    Jump(obj, a2);
  else if (a3 != 0)
    Jump(obj, a3);
}

// 5: jump (a1 or var(a2)).
void CmdGoto(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) { Jump(obj, OpInt(obj, a2, a1)); }

// 8: the rest of the program does not run this frame.
void CmdEnd(int32_t obj, int32_t, int32_t, int32_t, int32_t) { EndRun(obj); }

// Counting loop: below the limit the counter (read truncated) grows by one
// and the loop target follows; at the limit the exit target, when given.
static void LoopUntil(int32_t obj, int32_t counter, int32_t limit, int32_t loopTarget, int32_t exitTarget) {
  const int32_t n = TruncToInt(Var(obj, counter));
  if (n < limit) {
    SetVar(obj, counter, static_cast<double>(n) + 1.0);
    Jump(obj, loopTarget);
  } else if (exitTarget != 0) {
    Jump(obj, exitTarget);
  }
}

// 16: counter a1, constant limit a2.
void CmdLoopUntilConst(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  LoopUntil(obj, a1, a2, a3, a4);
}

// 261: counter a1, limit int(var(a2)).
void CmdLoopUntilVar(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  LoopUntil(obj, a1, TruncToInt(Var(obj, a2)), a3, a4);
}

// State test of object (a3 or var(a4)), 0 meaning the running object: jump
// a1 when its state is the one asked for, else jump a2 when given.  An index
// that names no record does nothing.
static void IfState(int32_t obj, int32_t state, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  int32_t t = OpInt(obj, a4, a3);
  if (t == 0) t = obj;
  const ObjectRecord* r = RecordAt(t);
  if (!r) return;
  if (r->state() == state)
    Jump(obj, a1);
  else if (a2 != 0)
    Jump(obj, a2);
}

void CmdIfActive(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  IfState(obj, kStateRunning, a1, a2, a3, a4);
}
void CmdIfStopped(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  IfState(obj, kStateStopped, a1, a2, a3, a4);
}
void CmdIfRemoved(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  IfState(obj, kStateRemoved, a1, a2, a3, a4);
}

// 126: low a2 <= int(var(a1)) < high a3 -> jump a4.
void CmdJumpIfInRangeConst(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  const int32_t n = TruncToInt(Var(obj, a1));
  if (a2 <= n && n < a3) Jump(obj, a4);
}

// 262: as 126 with the bounds int(var(a2)) and int(var(a3)).
void CmdJumpIfInRangeVar(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  const int32_t n = TruncToInt(Var(obj, a1));
  const int32_t low = TruncToInt(Var(obj, a2));
  const int32_t high = TruncToInt(Var(obj, a3));
  if (low <= n && n < high) Jump(obj, a4);
}

// 290: int(var(a1)) AND (a3 or var(a2)) not 0, as a condition on a4.
void CmdIfBitsSet(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  const int32_t mask = OpInt(obj, a2, a3);
  Condition(obj, (TruncToInt(Var(obj, a1)) & mask) != 0, a4);
}

// 291: the same bits all clear.
void CmdIfBitsClear(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  const int32_t mask = OpInt(obj, a2, a3);
  Condition(obj, (TruncToInt(Var(obj, a1)) & mask) == 0, a4);
}

// 20: calls program (a1 or var(a2)) on the running object.
void CmdCallEvent(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  CallEventProgram(obj, OpInt(obj, a2, a1));
}

// 127: when record a4 is an event program and a2 <= int(var(a1)) < a3, calls it.
void CmdCallEventIfInRange(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  const ObjectRecord* p = RecordAt(a4);
  if (!p || p->kind() != kKindProgram) return;
  const int32_t n = TruncToInt(Var(obj, a1));
  if (a2 <= n && n < a3) CallEventProgram(obj, a4);
}

// 206: var(a1) not 0 -> calls program a2, else program a3; 0 calls nothing.
void CmdCallEventIfElse(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  const int32_t program = Var(obj, a1) != 0.0f ? a2 : a3;
  if (program != 0) CallEventProgram(obj, program);
}

}  // namespace hv
