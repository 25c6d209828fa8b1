// The 298-slot command table: every event command id maps to a handler
// taking the running object's index and the four operands.
#pragma once

#include <cstdint>

namespace hv {

constexpr int kCommandCount = 298;

using CommandHandler = void (*)(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4);

extern CommandHandler CommandTable[kCommandCount];

// Fills all 298 entries; called once at game start, after the sound set-up.
// When sound is unavailable (soundEnabled false) id 13, the sound-effect
// play command, gets CmdNop so that programs run silently.
void FillCommandTable(bool soundEnabled = true);

// Runs command id for object obj; ids outside the table do nothing.
inline void RunCommand(int32_t id, int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (id >= 0 && id < kCommandCount && CommandTable[id]) CommandTable[id](obj, a1, a2, a3, a4);
}

void CmdNop(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4);

}  // namespace hv
