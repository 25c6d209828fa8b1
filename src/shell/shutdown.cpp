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
#include "shell/shell_hooks.h"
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

// The operations that exist are called directly; the others stay null until
// their subsystems provide them.
ReleaseHooks DefaultReleaseHooks() {
  ReleaseHooks h{};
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
ReleaseHooks g_releaseHooks = DefaultReleaseHooks();
StartupHooks g_startupHooks = [] {
  StartupHooks h{};
  h.stampFrameClock = elSystem::ResetFrameClock;
  h.stampFpsMeter = [] { g_frameLoop.pacer.fpsNext = platform::NowMs(); };
  h.destroyMediaGroups = elSound::ReleaseAllMediaGroups;
  return h;
}();

namespace {
void Call(void (*f)()) {
  if (f) f();
}
void DestroyMediaGroupsAtExit() { Call(g_startupHooks.destroyMediaGroups); }
}  // namespace

void ReleaseRuntime() {
  g_runtimeReleased = true;
  // After a failed screen set-up the scene data never existed.
  if (g_releaseDone || g_frameLoop.screenFailed) return;
  Call(g_releaseHooks.unloadSceneData);
  Call(g_releaseHooks.releaseSceneTable);
  Call(g_releaseHooks.releaseInternalSlots);
  Call(g_releaseHooks.releaseCarryOver);
  Call(g_releaseHooks.releaseOverlayFlat);
  Call(g_releaseHooks.releasePxtone);
  g_releaseDone = true;
}

int ShutdownRuntime() {
  if (g_shutdownDone) return 1;
  ReleaseRuntime();
  g_shutdownDone = true;
  Call(g_releaseHooks.shutdown3D);
  Call(g_releaseHooks.shutdownInput);
  Call(g_releaseHooks.releaseFonts);
  Call(g_releaseHooks.shutdownSound);
  Call(g_releaseHooks.releaseScreen);
  if (g_closingStage == 0) Call(g_releaseHooks.postClose);
  g_closingStage = 2;
  return 1;
}

void ShutdownPlayer() {
  ReleaseRuntime();
  ShutdownRuntime();
}

void StaticStartup() {
  Call(g_startupHooks.stampFrameClock);
  Call(g_startupHooks.stampFpsMeter);
  Call(g_startupHooks.constructMediaGroups);
  std::atexit(DestroyMediaGroupsAtExit);
}

}  // namespace hv
