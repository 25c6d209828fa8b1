#include "shell/shell_hooks.h"

#include "commands/command_table.h"
#include "d3d/device.h"
#include "d3d/flats.h"
#include "d3d/object_renderers.h"
#include "draw/blit.h"
#include "draw/clip.h"
#include "draw/color_keys.h"
#include "draw/draw_kinds.h"
#include "draw/image_table.h"
#include "draw/primitives.h"
#include "draw/screen.h"
#include "engine/move_modes.h"
#include "engine/object_pass.h"
#include "engine/random.h"
#include "engine/variables.h"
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
void Clear3DViewport() { el4D::ClearViewport(); }
bool Begin3DScene() { return el4D::BeginScene() == 1; }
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
    el4D::FillDrawKindTable32,
    el4D::FillDrawKindTable16,
    Nothing,                     // fillMapDrawTable: elDraw::FillMapDrawTable
    Nothing,                     // fillParticleDrawTable32
    Nothing,                     // fillParticleDrawTable16
    Nothing,                     // fillParticleMotionTable

    SeedRandom,
    ProcessObjectsFrame,
    FrameSkipped,
    ResetFrameSkipMode,
    ClearGlobals,

    el4D::StartupTest,
    Clear3DViewport,
    Begin3DScene,
    el4D::EndScene,
    NoBrightness,  // drawScreenBrightness
    el4D::CreateOverlayFlat,
    el4D::CreateObjectFlats,

    ReadyPxtone,

    elSystem::PollInput,
    SetActive,
    MergeMouseFlags,
    DrainInputEvents,
    ClearFrameInputFlags,
    ClearMouseClicks,  // clearWindowClickFlags

    WindowProc,  // handleWindowMessage

    Nothing,           // restoreCarriedObjectData: RestoreCarriedObjectData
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
