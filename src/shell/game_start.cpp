// Game start: the first frames of RunState 1 and the set-up of the game.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/running_state.h"
#include "engine/angles.h"
#include "engine/engine_state.h"
#include "engine/object_table.h"
#include "gamedata/scene_file.h"
#include "engine/scene_resources.h"
#include "platform/byte_reader.h"
#include "platform/cp932.h"
#include "platform/window.h"
#include "core/pad_record.h"
#include "shell/process_state.h"
#include "shell/restart.h"
#include "shell/run_state.h"
#include "core/process_flags.h"
#include "core/runtime_options.h"
#include "shell/shell_seams.h"
#include "core/system.h"
#include "engine/random.h"
#include "draw/blit.h"
#include "draw/screen.h"
#include "draw/image_table.h"
#include "draw/glyph_text.h"
#include "engine/object_pass.h"
#include "draw/primitives.h"
#include "core/input_state.h"
#include "engine/variables.h"
#include "sound/sound_effects.h"

namespace hv {

FrameLoopState g_frameLoop;

void InitGame() {
  ShellTestSeams& h = g_shellSeams;
  ResetGameState();

  g_engine.recordingSeed = 1;
  SeedRandom(1);

  FillDispatchTables(g_options.color32 != 0, elSound::Enabled());

  BuildAllMathTables();

  elDraw::CreateWorkSurface();
  g_systemFontSlot = elDraw::LoadObject("SYSFONT", 2);

  if (g_fatal) return;
  g_running.scenePending = true;
  g_running.scene = 1;
  g_loadRequest = false;
  g_saveRequest = false;
  g_engine.refresh = 1;
  g_frameSkipMode = 0;
  g_engine.loadingLine = 0;
  g_engine.screenBrightness = 0;
  g_engine.hitMargin = 0.999f;
  g_drawColor = 0;
  g_engine.sleepPeriod = 13;
  ClearFrameInputFlags();
  ResetPadsForGameStart();
  for (int32_t& g : GlobalVariables) g = 0;
  if (const char* title = ProjectWindowTitle())
    platform::SetGameWindowTitle(platform::Cp932ToUtf8(std::string_view(title, strnlen(title, 128))));
  if (g_engine.usable3D) h.createOverlayFlat();
  if (g_options.noVsync) g_running.vsyncMode = 0;
  h.pxtoneReady();
}

void RunInitFrame() {
  ShellTestSeams& h = g_shellSeams;
  FrameLoopState& f = g_frameLoop;
  if (!f.firstRunDone && !f.screenFailed) {
    if (!g_options.no3D && h.test3DDevice()) {
      g_engine.usable3D = 1;
    } else {
      g_options.mode3D = 0;
      g_engine.usable3D = 0;
    }
    InitGame();
    elDraw::ClearScreenBlack();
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
  if (g_running.reload && !PickUpHandOverScene()) return;
  f.runState = kRunStateRunning;
}

}  // namespace hv
