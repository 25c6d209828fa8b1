#include "shell/shell_hooks.h"

#include "commands/command_table.h"
#include "draw/blit.h"
#include "draw/clip.h"
#include "draw/color_keys.h"
#include "draw/draw_kinds.h"
#include "draw/image_table.h"
#include "draw/map_draw.h"
#include "draw/primitives.h"
#include "draw/screen.h"
#include "engine/move_modes.h"
#include "engine/object_pass.h"
#include "engine/random.h"
#include "engine/variables.h"
#include "gamedata/carry_over.h"
#include "gamedata/save_file.h"
#include "gamedata/scene_resources.h"
#include "shell/input_queue.h"
#include "shell/input_state.h"
#include "shell/run_state.h"
#include "gamedata/scene_file.h"
#include "gamedata/scene_unload.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "shell/restart.h"
#include "shell/shutdown.h"
#include "shell/window_proc.h"
#include "sound/pxtone.h"

namespace hv {

namespace {

void Nothing() {}
void ClearScreenBlack() { elDraw::ClearScreenBlack(); }
void CreateWorkSurface() { elDraw::CreateWorkSurface(); }
void ResetDrawColour() { g_drawColor = 0; }
uint32_t Present() { return elDraw::PresentFrame(); }
void Repaint() { elDraw::PresentFrame(); }
// The colour-key word of a loaded scene: byte 0 the mode, bytes 1-3 red,
// green, blue.
void ApplyColourKeys(int32_t word) {
  const uint32_t w = static_cast<uint32_t>(word);
  elDraw::ApplyColorKeyMode(static_cast<int32_t>(w & 0xFF), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w >> 16),
                            static_cast<uint8_t>(w >> 24), g_sceneResources.images, g_sceneResources.textures,
                            WorkSurface);
}
void LoadSystemFont() { g_systemFontSlot = elDraw::LoadObject("SYSFONT", 2); }
bool No3DDevice() { return false; }
bool NoScene() { return false; }
void NoBrightness(int32_t, int32_t, int32_t, int32_t) {}
void SetActive(int32_t active) { elSystem::SetInputActive(active); }
void MergeMouseFlags() {
  MergeWindowMouseFlags(g_window.leftClick, g_window.rightClick, g_window.leftHeld, g_window.rightHeld,
                        g_window.leftDoubleClick, g_window.rightDoubleClick);
}
void ReadyPxtone() { PxtoneReady(platform::GameWindow()); }
void FillVariables() {
  FillVariableGetterTable();
  FillVariableSetterTable();
}
bool FrameSkipped() { return g_frameSkip; }
void ResetFrameSkipMode() { g_frameSkipMode = 0; }
void ClearGlobals() {
  for (int32_t& g : GlobalVariables) g = 0;
}

}  // namespace

ShellHooks g_shellHooks = {
    platform::NowMs,
    platform::SleepMs,

    elDraw::Screen,
    Present,
    Repaint,
    elDraw::ReleaseScreen,
    ClearScreenBlack,
    elDraw::SetSceneAreaClip,
    ApplyColourKeys,
    CreateWorkSurface,
    LoadSystemFont,
    ResetDrawColour,

    FillObjectKindTable,
    FillMoveModeTable,
    FillVariables,
    elDraw::FillDrawKindTable32,
    elDraw::FillDrawKindTable16,
    elDraw::FillMapDrawTable,    // fillMapDrawTable
    Nothing,                     // fillParticleDrawTable32
    Nothing,                     // fillParticleDrawTable16
    Nothing,                     // fillParticleMotionTable

    SeedRandom,
    ProcessObjectsFrame,
    FrameSkipped,
    ResetFrameSkipMode,
    ClearGlobals,

    No3DDevice,    // test3DDevice
    Nothing,       // clear3DViewport
    NoScene,       // begin3DScene
    Nothing,       // end3DScene
    NoBrightness,  // drawScreenBrightness
    Nothing,       // createOverlayFlat
    Nothing,       // createObjectFlats

    ReadyPxtone,

    elSystem::PollInput,
    SetActive,
    MergeMouseFlags,
    DrainInputEvents,
    ClearFrameInputFlags,
    ClearMouseClicks,  // clearWindowClickFlags

    WindowProc,  // handleWindowMessage

    RestoreCarriedObjectData,  // restoreCarriedObjectData
    LoadSaveFile,
    WriteSaveFile,
    &g_saveRequest,
    &g_loadRequest,
    &g_handOverWritten,
    &g_runtimeReleased,
    &g_closingStage,
    RestartWithOptions,
    ShutdownPlayer,     // shutdown
    ShutdownRuntime,    // shutdownRuntime
};

}  // namespace hv
