// The two-stage orderly shutdown and the start-up work done before the
// player's entry runs.  Each stage runs at most once, whichever way the run
// ends (a fatal failure, Esc or Alt+F4, a restart, the user closing the
// window); calling a stage again is harmless.
#pragma once

#include <cstdint>

#include "core/process_flags.h"

namespace hv {

// The release operations of the other subsystems, in the order the stages
// call them.  An entry left null is skipped; tests replace entries to watch
// the order.
struct ReleaseHooks {
  // first stage
  void (*unloadSceneData)();
  void (*releaseSceneTable)();
  void (*releaseInternalSlots)();  // the work surface and the glyph sheet
  void (*releaseCarryOver)();      // carried object data and kept tables
  void (*releaseOverlayFlat)();
  void (*releasePxtone)();         // stop, release, unload the tune library
  // second stage
  void (*shutdown3D)();
  void (*shutdownInput)();
  void (*releaseFonts)();
  void (*shutdownSound)();
  void (*releaseScreen)();
  void (*postClose)();             // asks the game window to close
};
extern ReleaseHooks g_releaseHooks;
// The table as the player starts with it: every operation that exists.
ReleaseHooks DefaultReleaseHooks();

// Frees the two image slots the player made for itself at game start, the
// work surface and the glyph sheet, and forgets their numbers.
void ReleaseInternalSlots();

// The first stage: releases the scene, the scene table, the internal slots,
// the carried data, the overlay flat and the tune library.
void ReleaseRuntime();
// The second stage (runs the first itself): the devices and the screen, then
// closes the window unless the user already did.  Returns 1.
int ShutdownRuntime();
// The shutdown as the keys and the frame loop run it: both stages.
void ShutdownPlayer();

// The start-up steps owned by other subsystems; null entries are skipped.
struct StartupHooks {
  void (*stampFrameClock)();       // frame clock := now
  void (*stampFpsMeter)();         // the frame-rate meter's next update := now
  void (*constructMediaGroups)();  // the 128 media groups
  void (*destroyMediaGroups)();    // run at exit
};
extern StartupHooks g_startupHooks;

// The work of static start-up, called first thing by the entry: stamps the
// frame clock and the frame-rate meter and readies the media groups, with
// their clean-up registered to run at exit.
void StaticStartup();

}  // namespace hv
