#include "shell/process_state.h"

#include "commands/command_table.h"
#include "d3d/device.h"
#include "d3d/object_renderers.h"
#include "core/input_state.h"
#include "core/pad_record.h"
#include "core/process_flags.h"
#include "core/running_state.h"
#include "core/runtime_options.h"
#include "core/system.h"
#include "draw/draw_kinds.h"
#include "draw/gdi_text.h"
#include "draw/primitives.h"
#include "engine/dispatch_tables.h"
#include "engine/engine_state.h"
#include "engine/interpreter.h"
#include "engine/object_pass.h"
#include "engine/object_table.h"
#include "engine/random.h"
#include "engine/scene_resources.h"
#include "engine/variables.h"
#include "gamedata/save_file.h"
#include "particles/particle_draw.h"
#include "shell/run_state.h"

namespace hv {

void FillDispatchTables(bool color32, bool soundEnabled) {
  FillEngineTables();
  elDraw::FillDrawTables(color32);
  el4D::FillD3DTables();
  FillParticleTables(color32);
  FillCommandTable(soundEnabled);
}

void ResetGameState() {
  g_fatal = false;
  g_frameLoop.screenFailed = false;
  g_sceneResources = SceneResources{};
  g_objects.clear();
}

void ResetProcessState() {
  g_options = RuntimeOptions{};
  g_running = RunningState{};
  ResetGameState();
  g_eventHeader = EventDataHeader{};
  g_eventTrailer = EventDataTrailer{};
  for (int32_t& g : GlobalVariables) g = 0;
  g_engine = EngineState{};
  g_currentObject = 0;
  g_halfAB = 0;
  g_frameSkip = false;
  g_frameSkipMode = 0;
  g_commandsPerRun = kDefaultCommandsPerRun;
  g_frameWorkPerFrame = kDefaultFrameWork;
  ResetFrameSkipStamps();
  g_saveSlot = 0;
  g_saveRequest = g_loadRequest = g_handOverWritten = false;
  g_runtimeReleased = g_releaseDone = g_shutdownDone = false;
  g_closingStage = 0;
  g_keys = KeyFlags{};
  for (int32_t& c : g_holdCounters) c = 0;
  ClearFrameInputFlags();  // mouse and replay flags
  g_previousInputMask = 0;
  for (PadRecord& p : g_pads) p = PadRecord{};
  ResetPadsForGameStart();
  g_drawColor = 0;
  el4D::ResetD3DState();
  g_textRun = TextRunState{};
  SeedRandom(1);
}

}  // namespace hv
