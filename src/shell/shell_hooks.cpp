#include "shell/shell_hooks.h"

#include "commands/command_table.h"
#include "draw/draw_kinds.h"
#include "gamedata/scene_file.h"
#include "gamedata/scene_unload.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "sound/pxtone.h"

namespace hv {

namespace {

void Nothing() {}
int ScreenStandIn() { return 1; }
uint32_t PresentStandIn() { return platform::NowMs(); }
void NoColourKeys(int32_t) {}
void NoSeed(uint32_t) {}
bool NotSkipped() { return false; }
bool No3DDevice() { return false; }
bool NoScene() { return false; }
void NoBrightness(int32_t, int32_t, int32_t, int32_t) {}
void NoActive(int32_t) {}
void NoMessage(const platform::WindowEvent&) {}
int NoSave(const char*) { return 0; }
void NoRestart(int32_t, int32_t) {}
void ReadyPxtone() { PxtoneReady(platform::GameWindow()); }

bool g_noSaveRequest = false, g_noLoadRequest = false, g_noHandOver = false, g_released = false;
int32_t g_closing = 0;
bool g_shutDown = false;

// Until the shutdown stages exist: release the scene and the scene table
// once, then close the window unless the user already did.
int ShutdownStandIn() {
  g_released = true;
  if (g_shutDown) return 1;
  g_shutDown = true;
  UnloadSceneData();
  ReleaseSceneTable();
  g_shellHooks.releaseScreen();
  if (*g_shellHooks.closingStage == 0) platform::PostWindowClose();
  *g_shellHooks.closingStage = 2;
  return 1;
}
void ShutdownBothStages() { ShutdownStandIn(); }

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

    Nothing,                     // fillObjectKindTable: FillObjectKindTable
    Nothing,                     // fillMoveModeTable: FillMoveModeTable
    Nothing,                     // fillVariableTables
    elDraw::FillDrawKindTable32,
    elDraw::FillDrawKindTable16,
    Nothing,                     // fillMapDrawTable: elDraw::FillMapDrawTable
    Nothing,                     // fillParticleDrawTable32
    Nothing,                     // fillParticleDrawTable16
    Nothing,                     // fillParticleMotionTable

    NoSeed,      // seedRandom: SeedRandom
    Nothing,     // processObjectsFrame: ProcessObjectsFrame
    NotSkipped,  // frameSkipped
    Nothing,     // resetFrameSkipMode
    Nothing,     // clearGlobals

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
    Nothing,    // clearWindowClickFlags

    NoMessage,  // handleWindowMessage: WindowProc

    Nothing,           // restoreCarriedObjectData: RestoreCarriedObjectData
    NoSave,            // loadSaveFile: LoadSaveFile
    NoSave,            // writeSaveFile: WriteSaveFile
    &g_noSaveRequest,  // saveRequest: g_saveRequest
    &g_noLoadRequest,  // loadRequest: g_loadRequest
    &g_noHandOver,     // handOverWritten: g_handOverWritten
    &g_released,       // runtimeReleased: g_runtimeReleased
    &g_closing,        // closingStage: g_closingStage
    NoRestart,         // restartWithOptions: RestartWithOptions
    ShutdownBothStages,  // shutdown: ShutdownPlayer
    ShutdownStandIn,     // shutdownRuntime: ShutdownRuntime
};

}  // namespace hv
