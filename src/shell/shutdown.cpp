/*
 * Releases the player's resources in two guarded stages, called through a table of function
 * pointers. The first stage frees scene data and internal images while the devices still exist;
 * the second takes down the devices and the screen and asks the window to close. Flags shared with
 * the rest of the shell make repeated calls return early.
 */
#include "draw/glyph_text.h"
#include "shell/shutdown.h"

#include <cstdlib>

#include "d3d/device.h"
#include "d3d/flats.h"
#include "draw/blit.h"
#include "draw/image_table.h"
#include "gamedata/scene_file.h"
#include "gamedata/scene_unload.h"
#include "platform/clock.h"
#include "platform/window_events.h"
#include "core/input_queue.h"
#include "shell/run_state.h"
#include "core/system.h"
#include "draw/screen.h"
#include "sound/media_groups.h"
#include "sound/pxtone.h"
#include "sound/sound_effects.h"

namespace hv {

void ReleaseInternalSlots() {
  elDraw::ReleaseObject(WorkSurface);
  WorkSurface = -1;
  elDraw::ReleaseObject(g_systemFontSlot);
  g_systemFontSlot = 0;
}

ReleaseTestSeams DefaultReleaseSeams() {
  // Value-initialised, so entries not assigned below are null and Call skips them.
  ReleaseTestSeams h{};
  h.unloadSceneData = UnloadSceneData;
  h.releaseSceneTable = ReleaseSceneTable;
  h.releaseInternalSlots = ReleaseInternalSlots;
  h.releasePxtone = PxtoneShutdown;
  h.releaseScreen = elDraw::ReleaseScreen;
  h.postClose = platform::PostWindowClose;
  h.shutdownInput = elSystem::ShutdownInput;
  h.releaseOverlayFlat = el4D::ReleaseOverlayFlat;
  h.shutdown3D = el4D::Shutdown;
  h.shutdownSound = elSound::Shutdown;
  return h;
}
ReleaseTestSeams g_releaseSeams = DefaultReleaseSeams();

namespace {
void Call(void (*f)()) {
  if (f) f();
}
void DestroyMediaGroupsAtExit() { elSound::ReleaseAllMediaGroups(); }
}  // namespace

void ReleaseRuntime() {
  // Set even when the stage returns early, because the sound activation hook tests it before
  // touching media groups.
  g_runtimeReleased = true;
  // After a failed screen set-up the scene data never existed.
  if (g_releaseDone || g_frameLoop.screenFailed) return;
  Call(g_releaseSeams.unloadSceneData);
  Call(g_releaseSeams.releaseSceneTable);
  Call(g_releaseSeams.releaseInternalSlots);
  Call(g_releaseSeams.releaseCarryOver);
  Call(g_releaseSeams.releaseOverlayFlat);
  Call(g_releaseSeams.releasePxtone);
  g_releaseDone = true;
}

int ShutdownRuntime() {
  if (g_shutdownDone) return 1;
  ReleaseRuntime();
  // Set before the devices go down, so a nested call during the releases returns at once.
  g_shutdownDone = true;
  Call(g_releaseSeams.shutdown3D);
  Call(g_releaseSeams.shutdownInput);
  Call(g_releaseSeams.releaseFonts);
  Call(g_releaseSeams.shutdownSound);
  Call(g_releaseSeams.releaseScreen);
  // A stage other than 0 means closing is already under way, so no second close request is posted.
  if (g_closingStage == 0) Call(g_releaseSeams.postClose);
  g_closingStage = 2;
  return 1;
}

void ShutdownPlayer() {
  ReleaseRuntime();
  ShutdownRuntime();
}

void StaticStartup() {
  elSystem::ResetFrameClock();
  g_frameLoop.pacer.fpsNext = platform::NowMs();
  // Each call registers the handler once more, so this belongs at a single place in the entry.
  std::atexit(DestroyMediaGroupsAtExit);
}

}  // namespace hv
