// Test seams of the start-up and the frame loop: the operations the frame
// loop tests replace to run frames on a fake clock and watch what a frame
// does (clock, present, object pass, scene clip and colour keys, input
// drain, saves, restart, shutdown, the 3D test and the tune library's
// start).  Everything else the shell calls directly.  The 3D entries and
// the carried-data restore stand in for parts not built (they do nothing).
#pragma once

#include <cstdint>

#include "platform/window_events.h"

namespace hv {

struct ShellHooks {
  // Clock
  uint32_t (*now)();                 // platform::NowMs
  void (*sleep)(uint32_t ms);        // platform::SleepMs

  // Screen and images
  uint32_t (*presentFrame)();        // elDraw::PresentFrame: time taken before the present, 0 when nothing was presented
  void (*setSceneAreaClip)();        // elDraw::SetSceneAreaClip
  void (*applyColourKeys)(int32_t colourKeyWord);  // colour keys of a loaded scene's images, work surface, textures

  // Engine core
  void (*processObjectsFrame)();      // ProcessObjectsFrame
  bool (*frameSkipped)();             // the frame-skip flag of the object pass

  // 3D
  bool (*test3DDevice)();            // a 3D device exists and an empty scene begins and ends
  void (*clear3DViewport)();         // el4D::ClearViewport
  bool (*begin3DScene)();            // el4D::BeginScene
  void (*end3DScene)();              // the device's EndScene
  void (*drawScreenBrightness)(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void (*createOverlayFlat)();       // OverlayFlat := el4D::Flat::Create
  void (*createObjectFlats)();       // el4D::CreateObjectFlats

  // Sound
  void (*pxtoneReady)();             // pxtone_Ready for the game window, when the library is present

  // Input
  void (*drainInput)();              // input events into key and pad state, then the hold counters

  // Saves, carry-over, restart and shutdown
  void (*restoreCarriedObjectData)();        // RestoreCarriedObjectData
  int (*loadSaveFile)(const char* name);     // LoadSaveFile; nullptr = the requested slot
  int (*writeSaveFile)(const char* name);    // WriteSaveFile; nullptr = the requested slot
  void (*restartWithOptions)(int32_t colour, int32_t windowMode);  // RestartWithOptions
  void (*shutdown)();                         // ReleaseRuntime, then ShutdownRuntime
};

extern ShellHooks g_shellHooks;

}  // namespace hv
