// The message window's field commands: groups of options written into a
// message-window block of the running object's variables, and the block's
// results (pen, chosen choice) read from a source object's block.
#include "commands/handlers.h"
#include "commands/operands.h"

namespace hv {
namespace {

// set(B + k, v) on the record; B + k computed wide so that no sum wraps.
void SetField(ObjectRecord& r, int32_t base, int32_t k, int32_t v) {
  SetVariable(int64_t{base} + k, r, static_cast<float>(v));
}

void SetThree(int32_t obj, int32_t base, int32_t k1, int32_t k2, int32_t k3, int32_t v1, int32_t v2, int32_t v3) {
  ObjectRecord& r = RunningRecord(obj);
  SetField(r, base, k1, v1);
  SetField(r, base, k2, v2);
  SetField(r, base, k3, v3);
}

// The object whose block a getter reads: the operand when above 0, else
// the running object; nullptr for a record the table does not have.
ObjectRecord* SourceOf(int32_t obj, int32_t source) { return RecordAt(source > 0 ? source : obj); }

}  // namespace

void CmdSetMessageFont(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  SetField(r, a1, 6, a2);
  SetField(r, a1, 7, a3 != 0 ? a3 : 24);
  SetField(r, a1, 8, a4 & 1);
  SetField(r, a1, 9, (a4 >> 1) & 1);
  SetField(r, a1, 10, (a4 >> 2) & 1);
}

void CmdSetMessageColor(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetThree(obj, a1, 11, 12, 13, a2, a3, a4);
}
void CmdSetMessageFields14To16(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetThree(obj, a1, 14, 15, 16, a2, a3, a4);
}
void CmdSetMessageFields14_15_17(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetThree(obj, a1, 14, 15, 17, a2, a3, a4);
}
void CmdSetMessageFields18_29_60(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetThree(obj, a1, 18, 29, 60, a2, a3, a4);
}
void CmdSetMessageFields23To25(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetThree(obj, a1, 23, 24, 25, a2, a3, a4);
}
void CmdSetMessageFields4_5_22(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetThree(obj, a1, 4, 5, 22, a2, a3, a4);
}

void CmdGetMessagePen(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord* src = SourceOf(obj, a3);
  if (!src) return;
  ObjectRecord& r = RunningRecord(obj);
  SetVariable(a1, r, GetVariable(int64_t{a4} + 20, *src));
  SetVariable(a2, r, GetVariable(int64_t{a4} + 21, *src));
}

void CmdGetMessageField26(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  ObjectRecord* src = SourceOf(obj, a2);
  if (!src) return;
  SetVariable(a1, RunningRecord(obj), GetVariable(int64_t{a3} + 26, *src));
}

void CmdGetMessageFields27To28(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord* src = SourceOf(obj, a3);
  if (!src) return;
  ObjectRecord& r = RunningRecord(obj);
  SetVariable(a1, r, GetVariable(int64_t{a4} + 27, *src));
  SetVariable(a2, r, GetVariable(int64_t{a4} + 28, *src));
}

}  // namespace hv
