// Process-wide settings fixed at start from the command line and the
// project settings, read by every subsystem.  What programs change while the
// game runs is in core/running_state.h.
#pragma once

#include <cstdint>

namespace hv {

struct AngleUnits {
  int32_t perTurn = 256;  // S: 256 or 4096
  int32_t mask = 255;     // S - 1
  int32_t halfTurn = 128; // trunc(S / 2)
  double radiansPerUnit = 0.02454369260617026;  // pi / (S * 0.5)
  float radiansPerUnitF = 0.024543693f;
  int32_t shift = 0;  // 4 when S = 4096, else 0
};

struct RuntimeOptions {
  int32_t startMode = 1;  // setting 10200: 1 ask, 2 window, other full screen
  int32_t fullScreen = 1;
  int32_t fullScreenRequest = 0;
  int32_t desktopWindow = 0;
  int32_t color32 = 0;
  int32_t displayDepth = 16;
  int32_t altDepths[2] = {0, 0};
  int32_t mode3D = 0;
  int32_t gameWidth = 640;
  int32_t gameHeight = 480;
  int32_t clientWidth = 0;
  int32_t clientHeight = 0;
  int32_t presentWidth = 0;  // 0 = the game size
  int32_t presentHeight = 0;
  // The compositor flush of vertical-sync mode 3 was found at start.  There is
  // none here; the flag keeps the rules that depend on it testable.
  bool compositorFlushFound = false;
  int32_t targetFps = 60;
  bool keepRunning = false;
  int32_t windowModeOption = 0;  // 0 none, 1 full, 2 window, 3 w2, 4 w3, 5 w4, 6 wh, 7 wq
  int32_t colorOption = 0;       // 0 none, 1 16-bit, 2 32-bit
  bool noVsync = false;
  int32_t soundVolumePercent = 90;  // the "-vs" number as given, passed on by a restart
  int32_t mediaVolumePercent = 90;  // the "-va" number as given
  AngleUnits angle;
  int32_t desktopDepth = 16;
  bool no3D = false;
};

extern RuntimeOptions g_options;

}  // namespace hv
