// The process-wide state that event programs and the frame loop change while
// the game runs: the scene and its pending change, the loading phase, the
// view offset, the reload flags, the pacing modes and the volumes.  Set from
// the command line and the project settings at start, then changed by
// programs (the options that stay fixed are in core/runtime_options.h).
#pragma once

#include <cstdint>

namespace hv {

struct RunningState {
  int32_t vsyncMode = 1;  // 0 none, 1 vertical blank, 2 scan-line wait, 3 compositor flush
  int32_t sleepMode = 1;  // 1 Sleep per frame, 0 Sleep(0) polling, -1 busy wait
  bool syncOptionGiven = false;  // a sync mode was given (by option or program)
  float soundVolumeFactor = 0.9f;
  float mediaVolumeFactor = 0.9f;
  int32_t viewOffsetX = 0;
  int32_t viewOffsetY = 0;
  bool reload = false;
  int32_t sReload = 0;
  bool loading = true;
  int32_t scene = 0;          // sScene: the current scene number
  bool scenePending = false;  // a change to scene is pending
};

extern RunningState g_running;

}  // namespace hv
