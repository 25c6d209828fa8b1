// The two-stage orderly shutdown and the start-up work done before the
// player's entry runs.  Each stage runs at most once, whichever way the run
// ends (a fatal failure, Esc or Alt+F4, a restart, the user closing the
// window); calling a stage again is harmless.
#pragma once

#include <cstdint>

#include "core/process_flags.h"

namespace hv {

// Test seams of the shutdown: the release operations of the other
// subsystems, in the order the stages call them.  The shutdown, restart and
// window tests replace entries to watch the order and to keep the devices
// and the window alive; an entry they leave null is skipped.  The defaults
// are the real calls (none yet for the carried data and the fonts, which
// hold nothing to release).
struct ReleaseTestSeams {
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
extern ReleaseTestSeams g_releaseSeams;
// The table as the player starts with it: every operation that exists.
ReleaseTestSeams DefaultReleaseSeams();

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

// The work of static start-up, called first thing by the entry: stamps the
// frame clock and the frame-rate meter, and registers the release of the
// media groups (which exist from the start) to run at exit.
void StaticStartup();

}  // namespace hv
