// Input recording commands: record or replay one frame, save and load a
// recording file, start a new recording.
#include "commands/handlers.h"
#include "commands/operands.h"
#include "engine/interpreter.h"
#include "gamedata/recording.h"

namespace hv {

void CmdRecordStep(int32_t obj, int32_t, int32_t, int32_t, int32_t) { SetRetVal(obj, RecordStep()); }

void CmdReplayStep(int32_t obj, int32_t, int32_t, int32_t, int32_t) { SetRetVal(obj, ReplayStep()); }

// a1 file number, or var(a2) when a2 is not 0.
void CmdRecordSave(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  SetRetVal(obj, 0);
  ChargeWork(kWorkFileWrite + WorkForBytesWritten(int64_t{8} * kRecordingEntries));
  SetRetVal(obj, SaveRecording(OpInt(obj, a2, a1)));
}

void CmdRecordLoad(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  SetRetVal(obj, 0);
  ChargeWork(kWorkFileRead + WorkForBytesRead(int64_t{8} * kRecordingEntries));
  SetRetVal(obj, LoadRecording(OpInt(obj, a2, a1)));
}

void CmdRecordReset(int32_t, int32_t, int32_t, int32_t, int32_t) {
  ChargeWork(WorkForMemory(int64_t{8} * kRecordingEntries));
  ResetRecording();
}

}  // namespace hv
