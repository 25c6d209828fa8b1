/*
 * Defines the saving, restart and shutdown flags, all clear at start.
 */
#include "core/process_flags.h"

namespace hv {

bool g_saveRequest = false;
bool g_loadRequest = false;
bool g_handOverWritten = false;

bool g_runtimeReleased = false;
bool g_releaseDone = false;
bool g_shutdownDone = false;
int32_t g_closingStage = 0;

}  // namespace hv
