// Test seams of the start-up and the frame loop: the operations the frame
// loop and game start tests replace, to run frames on a fake clock and watch
// what a frame does (clock, present, object pass and its frame-skip flag,
// scene clip and colour keys, input drain, saves, restart, shutdown, the 3D
// device test and overlay flat, the tune library's start).  Each default is
// the real call; everything else the shell calls directly.
//
// Seams across the player follow one convention: a struct named
// <Area>TestSeams, one global g_<area>Seams holding the real calls, and an
// entry only where a test replaces it.
#pragma once

#include <cstdint>

namespace hv {

struct ShellTestSeams {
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
  bool (*test3DDevice)();            // el4D::StartupTest: a device exists and an empty scene begins and ends
  void (*createOverlayFlat)();       // el4D::CreateOverlayFlat

  // Sound
  void (*pxtoneReady)();             // pxtone_Ready for the game window, when the library is present

  // Input
  void (*drainInput)();              // input events into key and pad state, then the hold counters

  // Saves, restart and shutdown
  int (*loadSaveFile)(const char* name);     // LoadSaveFile; nullptr = the requested slot
  int (*writeSaveFile)(const char* name);    // WriteSaveFile; nullptr = the requested slot
  void (*restartWithOptions)(int32_t colour, int32_t windowMode);  // RestartWithOptions
  void (*shutdown)();                         // ShutdownPlayer: ReleaseRuntime, then ShutdownRuntime
};

extern ShellTestSeams g_shellSeams;

}  // namespace hv
