// The operations of other subsystems that the start-up, the frame loop and
// the window messages call.  Each entry names the operation it stands for;
// entries whose subsystem is not built yet hold a stand-in (mostly doing
// nothing), and the real operation replaces it in one line of
// shell_hooks.cpp.  Tests replace entries to watch the frame loop.
#pragma once

#include <cstdint>

#include "platform/window_events.h"

namespace hv {

struct ShellHooks {
  // Clock
  uint32_t (*now)();                 // platform::NowMs
  void (*sleep)(uint32_t ms);        // platform::SleepMs

  // Screen and images
  int (*screenSetUp)();              // elDraw::Screen: 1 on success
  uint32_t (*presentFrame)();        // elDraw::PresentFrame: time taken before the present, 0 when nothing was presented
  void (*repaint)();                 // the window's contents again (exposure)
  void (*releaseScreen)();           // elDraw::ReleaseScreen
  void (*clearScreenBlack)();        // elDraw::ClearScreenBlack
  void (*setSceneAreaClip)();        // elDraw::SetSceneAreaClip
  void (*applyColourKeys)(int32_t colourKeyWord);  // colour keys of a loaded scene's images, work surface, textures
  void (*createWorkSurface)();       // WorkSurface := elDraw::CreateObject (load kind 1)
  void (*loadSystemFont)();          // the "SYSFONT" slot := elDraw::LoadObject("SYSFONT", 2)
  void (*resetDrawColour)();         // the draw colour of the drawing commands := 0

  // Engine core
  void (*seedRandom)(uint32_t seed);  // SeedRandom
  void (*processObjectsFrame)();      // ProcessObjectsFrame
  bool (*frameSkipped)();             // the frame-skip flag of the object pass
  void (*resetFrameSkipMode)();       // sFrmSkp := 0
  void (*clearGlobals)();             // GlobalVariables g0..g99 := 0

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
  void (*pollInput)();               // elSystem::PollInput
  void (*setInputActive)(int32_t active);  // elSystem::SetInputActive
  void (*mergeMouseFlags)();         // the window's mouse flags ORed into sMse_LC..sMse_RD
  void (*drainInput)();              // input events into key and pad state, then the hold counters
  void (*clearFrameInput)();         // the six mouse flags 70-75 and the replay flags := 0
  void (*clearWindowClickFlags)();   // the window's click and double-click flags := 0

  // Window procedure: keys, mouse, media notifications (every message is
  // handed over after the shell's own handling)
  void (*handleWindowMessage)(const platform::WindowEvent& event);

  // Saves, carry-over, restart and shutdown
  void (*restoreCarriedObjectData)();        // RestoreCarriedObjectData
  int (*loadSaveFile)(const char* name);     // LoadSaveFile; nullptr = the requested slot
  int (*writeSaveFile)(const char* name);    // WriteSaveFile; nullptr = the requested slot
  void (*restartWithOptions)(int32_t colour, int32_t windowMode);  // RestartWithOptions
  void (*shutdown)();                         // ReleaseRuntime, then ShutdownRuntime
  int (*shutdownRuntime)();                   // ShutdownRuntime (the second stage)
};

extern ShellHooks g_shellHooks;

}  // namespace hv
