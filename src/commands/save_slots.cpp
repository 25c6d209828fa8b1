// Save-slot and data-table commands: full saves and loads by slot, single
// globals and records read from or patched into a save file in place, and
// the float cells of data-table records, which continue into the records
// that follow.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "commands/handlers.h"
#include "core/running_state.h"
#include "commands/operands.h"
#include "engine/interpreter.h"
#include "gamedata/save_file.h"
#include "particles/emitter_arrays.h"
#include "platform/byte_reader.h"
#include "core/runtime_options.h"

namespace hv {
namespace {

// Every slot operand pair: var(a2) truncated when a2 is not 0, else a1.
int32_t SlotOperand(int32_t obj, int32_t a1, int32_t a2) { return OpInt(obj, a2, a1); }

std::string SlotPath(int32_t slot) { return SaveFilePath(SlotFileName(slot)); }

int32_t ReadI32(const std::vector<uint8_t>& bytes, size_t offset) {
  int32_t v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

bool IsEmitterKind(int32_t kind) { return kind == kKindEmitterRunning || kind == kKindEmitterPaused; }

// The data-table cell of table t at cell index c: record t + c div 256,
// which must be a real record of kind 4; nullptr otherwise.
ObjectRecord* TableCellRecord(int64_t t, int64_t c, int32_t& cell) {
  if (t < 0 || c < 0) return nullptr;
  ObjectRecord* r = g_objects.real(t + c / kDataTableCells);
  if (!r || r->kind() != kKindDataTable) return nullptr;
  cell = static_cast<int32_t>(c % kDataTableCells);
  return r;
}

void WriteTableCell(int32_t obj, int32_t table, int64_t index, int32_t a3, int32_t a4) {
  SetRetVal(obj, 0);
  const float value = static_cast<float>(OpValue(obj, a3, a4));
  int32_t cell;
  ObjectRecord* r = TableCellRecord(table, index, cell);
  if (!r) return;
  r->set_cell(cell, value);
  SetRetVal(obj, 1);
}

}  // namespace

void CmdSaveSlot(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  g_saveSlot = SlotOperand(obj, a1, a2);
  g_saveRequest = true;
}

// Switches to the scene stored in the slot's file; the file itself is read
// once that scene has loaded.
void CmdLoadSlot(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  const int32_t slot = SlotOperand(obj, a1, a2);
  std::vector<uint8_t> head;
  ChargeWork(kWorkFileRead);
  if (!ReadFilePrefix(SlotPath(slot), 4, head)) return;
  const int32_t scene = ReadI32(head, 0);
  if (scene <= 0) return;
  g_running.scene = scene;
  g_running.scenePending = true;
  g_loadRequest = true;
  g_saveSlot = slot;
}

void CmdLoadGlobalFromSlot(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetRetVal(obj, 0);
  std::vector<uint8_t> head;
  ChargeWork(kWorkFileRead);
  if (!ReadFilePrefix(SlotPath(SlotOperand(obj, a1, a2)), kGlobalsOnlyBytes, head)) return;
  SetRetVal(obj, ReadI32(head, 0));
  if (a3 != 0 && a4 >= 500 && a4 <= 599)
    SetVar(obj, a3, static_cast<float>(ReadI32(head, kSaveGlobalsOffset + 4 * static_cast<size_t>(a4 - 500))));
}

// Rewrites the slot's file with one global changed; everything after the
// globals is written back byte for byte.  A missing file becomes a
// globals-only file.
void CmdSaveGlobalToSlot(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetRetVal(obj, 0);
  const std::string path = SlotPath(SlotOperand(obj, a1, a2));
  std::vector<uint8_t> file;
  ChargeWork(kWorkFileRead);
  switch (ReadFileRange(path, 0, SIZE_MAX, file)) {
    case FileRead::failed:
      return;
    case FileRead::ok:
      if (file.size() < kGlobalsOnlyBytes) return;  // too damaged to patch
      break;
    case FileRead::missing:
      file.assign(kGlobalsOnlyBytes, 0);
      break;
  }
  if (ReadI32(file, 0) <= 0) {
    const int32_t none = -1;
    std::memcpy(file.data(), &none, 4);
    file.resize(kGlobalsOnlyBytes);
  }
  if (a4 != 0 && a3 >= 500 && a3 <= 599) {
    const int32_t v = TruncToInt(Var(obj, a4));
    std::memcpy(file.data() + kSaveGlobalsOffset + 4 * static_cast<size_t>(a3 - 500), &v, 4);
  }
  ChargeWork(kWorkFileWrite + WorkForBytesRead(static_cast<int64_t>(file.size())) +
             WorkForBytesWritten(static_cast<int64_t>(file.size())));
  if (!WriteFileAtomically(path, file)) return;
  SetRetVal(obj, 1);
}

void CmdLoadObjectFromSlot(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetRetVal(obj, 0);
  ObjectRecord* live = g_objects.real(a3);
  if (!live || a4 < 0) return;
  const std::string path = SlotPath(SlotOperand(obj, a1, a2));
  std::vector<uint8_t> head, body;
  ChargeWork(2 * kWorkFileRead);
  if (!ReadFilePrefix(path, kSaveRecordsOffset, head)) return;
  const int32_t scene = ReadI32(head, 0);
  const int32_t count = ReadI32(head, kSaveHeaderOffset);
  if (scene <= 0 || a4 >= count) return;
  const size_t offset = kSaveRecordsOffset + static_cast<size_t>(a4) * kRecordBytes;
  if (ReadFileRange(path, offset, kRecordBytes, body) != FileRead::ok || body.size() != kRecordBytes) return;
  ObjectRecord stored;
  std::memcpy(&stored, body.data(), kRecordBytes);
  const bool liveEmitter = IsEmitterKind(live->kind());
  if (IsEmitterKind(stored.kind())) {
    FreeEmitterArrays();
    *live = stored;
    AllocEmitterArrays();
  } else {
    if (liveEmitter) FreeEmitterArraysOf(a3);
    *live = stored;
  }
  SetRetVal(obj, scene);
}

// Rewrites the slot's file with one stored record replaced by a live one.
void CmdSaveObjectToSlot(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetRetVal(obj, 0);
  const ObjectRecord* live = g_objects.real(a4);
  if (!live) return;
  const std::string path = SlotPath(SlotOperand(obj, a1, a2));
  std::vector<uint8_t> file;
  ChargeWork(kWorkFileRead);
  if (ReadFileRange(path, 0, SIZE_MAX, file) != FileRead::ok) return;
  SaveLayout layout;
  if (!ParseSaveLayout(file, layout) || layout.scene <= 0) return;
  if (a3 >= 0 && a3 < layout.count)
    std::memcpy(file.data() + kSaveRecordsOffset + static_cast<size_t>(a3) * kRecordBytes, live, kRecordBytes);
  ChargeWork(kWorkFileWrite + WorkForBytesRead(static_cast<int64_t>(file.size())) +
             WorkForBytesWritten(static_cast<int64_t>(file.size())));
  if (!WriteFileAtomically(path, file)) return;
  SetRetVal(obj, 1);
}

void CmdWriteTableCell(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  WriteTableCell(obj, a1, a2, a3, a4);
}

// The result is reset before the index variable is read, so an index kept
// in cRetVal itself reads 0.
void CmdWriteTableCellVar(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetRetVal(obj, 0);
  WriteTableCell(obj, a1, TruncToInt(Var(obj, a2)), a3, a4);
}

void CmdReadTableCell(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetRetVal(obj, 0);
  int32_t cell;
  const ObjectRecord* r = TableCellRecord(a2, OpInt(obj, a3, a4), cell);
  if (!r) return;
  SetVar(obj, a1, r->cell(cell));
  SetRetVal(obj, 1);
}

}  // namespace hv
