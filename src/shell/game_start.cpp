// Game start: the first frames of RunState 1 and the set-up of the game.
#include <cstdio>
#include <cstring>
#include <string>

#include "commands/command_table.h"
#include "engine/angles.h"
#include "engine/engine_state.h"
#include "engine/object_table.h"
#include "gamedata/scene_file.h"
#include "gamedata/scene_resources.h"
#include "platform/byte_reader.h"
#include "platform/cp932.h"
#include "platform/window.h"
#include "shell/pad_record.h"
#include "shell/restart.h"
#include "shell/run_state.h"
#include "shell/runtime_options.h"
#include "shell/shell_hooks.h"
#include "shell/system.h"
#include "sound/sound_effects.h"

namespace hv {

FrameLoopState g_frameLoop;
int32_t g_systemFontSlot = 0;

void InitGame() {
  ShellHooks& h = g_shellHooks;
  g_fatal = false;
  g_frameLoop.screenFailed = false;
  g_sceneResources = SceneResources{};
  g_objects.clear();

  g_engine.recordingSeed = 1;
  h.seedRandom(1);

  h.fillObjectKindTable();
  if (g_options.color32) {
    h.fillDrawKindTable32();
    h.fillParticleDrawTable32();
  } else {
    h.fillDrawKindTable16();
    h.fillParticleDrawTable16();
  }
  h.fillMoveModeTable();
  FillCommandTable(elSound::Enabled());
  h.fillMapDrawTable();
  h.fillVariableTables();
  h.fillParticleMotionTable();

  BuildAllMathTables();

  h.createWorkSurface();
  h.loadSystemFont();

  if (g_fatal) return;
  g_options.scenePending = true;
  g_options.scene = 1;
  *h.loadRequest = false;
  *h.saveRequest = false;
  g_engine.refresh = 1;
  h.resetFrameSkipMode();
  g_engine.loadingLine = 0;
  g_engine.screenBrightness = 0;
  g_engine.hitMargin = 0.999f;
  h.resetDrawColour();
  g_engine.sleepPeriod = 13;
  h.clearFrameInput();
  ResetPadsForGameStart();
  h.clearGlobals();
  if (const char* title = ProjectWindowTitle())
    platform::SetGameWindowTitle(platform::Cp932ToUtf8(std::string_view(title, strnlen(title, 128))));
  if (g_engine.usable3D) h.createOverlayFlat();
  if (g_options.noVsync) g_options.vsyncMode = 0;
  h.pxtoneReady();
}

void RunInitFrame() {
  ShellHooks& h = g_shellHooks;
  FrameLoopState& f = g_frameLoop;
  if (!f.firstRunDone && !f.screenFailed) {
    if (!g_options.no3D && h.test3DDevice()) {
      g_engine.usable3D = 1;
    } else {
      g_options.mode3D = 0;
      g_engine.usable3D = 0;
    }
    InitGame();
    h.clearScreenBlack();
    h.presentFrame();
    if (g_fatal) h.shutdown();
    f.firstRunDone = true;
    return;
  }
  if (g_fatal || f.screenFailed) {
    h.shutdown();
    return;
  }
  // A hand-over file that cannot be read ends the run here, before scene 1
  // would load only to fail the restore as well.
  if (g_options.reload && !PickUpHandOverScene()) return;
  f.runState = kRunStateRunning;
}

}  // namespace hv
