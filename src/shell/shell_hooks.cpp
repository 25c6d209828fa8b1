#include "shell/shell_hooks.h"

#include "commands/command_table.h"
#include "draw/draw_kinds.h"
#include "engine/move_modes.h"
#include "engine/object_pass.h"
#include "engine/random.h"
#include "engine/variables.h"
#include "gamedata/save_file.h"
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
int ScreenStandIn() { return 1; }
uint32_t PresentStandIn() { return platform::NowMs(); }
void NoColourKeys(int32_t) {}
bool No3DDevice() { return false; }
bool NoScene() { return false; }
void NoBrightness(int32_t, int32_t, int32_t, int32_t) {}
void NoActive(int32_t) {}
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

    ScreenStandIn,   // screenSetUp: elDraw::Screen
    PresentStandIn,  // presentFrame: elDraw::PresentFrame
    Nothing,         // repaint
    Nothing,         // releaseScreen: elDraw::ReleaseScreen
    Nothing,         // clearScreenBlack: elDraw::ClearScreenBlack
    Nothing,         // setSceneAreaClip: elDraw::SetSceneAreaClip
    NoColourKeys,    // applyColourKeys
    Nothing,         // createWorkSurface
    Nothing,         // loadSystemFont
    Nothing,         // resetDrawColour

    FillObjectKindTable,
    FillMoveModeTable,
    FillVariables,
    elDraw::FillDrawKindTable32,
    elDraw::FillDrawKindTable16,
    Nothing,                     // fillMapDrawTable: elDraw::FillMapDrawTable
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

    Nothing,    // pollInput: elSystem::PollInput
    NoActive,   // setInputActive: elSystem::SetInputActive
    Nothing,    // mergeMouseFlags
    Nothing,    // drainInput
    Nothing,    // clearFrameInput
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
