// The command family's rows of the engine's command table.
#pragma once

#include <cstdint>

#include "engine/dispatch_tables.h"

namespace hv {

// Fills all 298 entries; called once at game start, after the sound set-up.
// When sound is unavailable (soundEnabled false) id 13, the sound-effect
// play command, gets CmdNop so that programs run silently.
void FillCommandTable(bool soundEnabled = true);

}  // namespace hv
