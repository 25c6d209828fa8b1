// Process-wide engine state read and written through the engine-state
// variables: frame timing and screen settings, the loading line, the hit
// margin, restart requests and the recording seed.  The current scene and
// the pending-scene flag live in RuntimeOptions (scene, scenePending), the
// frame-skip mode with the object pass.
#pragma once

#include <cstdint>

namespace hv {

struct EngineState {
  float measuredFps = 0.0f;     // sFpsDat (90)
  int32_t screenBrightness = 0; // sScrOut (92): -100..100 over the scene area with 3D
  int32_t refresh = 1;          // sRefrsh (93): the frame loop waits and presents
  int32_t loadingLine = 0;      // sLoadIf (96): draw "NowLoading..." while loading
  float hitMargin = 0.999f;     // sHitCom (97)
  int32_t sleepPeriod = 13;     // sSleepT (98): frame period in milliseconds
  int32_t usable3D = 0;         // s3DFlg (99): the 3D device passed its start-up test
  int32_t screenModeRequest = 0;  // a window mode asked for by sScreen (1..7), 0 none
  int32_t colourRequest = 0;      // a colour depth asked for by sColor (1 16-bit, 2 32-bit), 0 none
  uint32_t recordingSeed = 1;     // the seed every scene starts its random numbers from
};

extern EngineState g_engine;

}  // namespace hv
