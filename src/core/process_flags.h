// Process-wide flags of saving, restarting and shutting down, read and set
// by the frame loop, the save commands, the restart and the shutdown.
#pragma once

#include <cstdint>

namespace hv {

// The hand-over file of a restart, in the current directory.
inline constexpr const char* kHandOverFileName = "hvrtemp.bin";

// Save state.  The save request makes the frame loop write the slot's file
// at the end of the frame, the load request makes it read the slot's file
// after the requested scene has loaded.  The hand-over mark is set once the
// hand-over file has been written for a restart.
extern bool g_saveRequest;
extern bool g_loadRequest;
extern bool g_handOverWritten;

// Shutdown state, all clear at start.
extern bool g_runtimeReleased;  // the first stage has been entered
extern bool g_releaseDone;      // the first stage released everything
extern bool g_shutdownDone;     // the second stage has run
// 0 open, 1 closed by the user, 2 shut down.
extern int32_t g_closingStage;

}  // namespace hv
