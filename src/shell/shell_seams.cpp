/*
 * Binds the replaceable operations of the shell to their real functions, through wrappers where
 * globals such as the window handle or the work surface must be read at call time.
 */
#include "shell/shell_seams.h"

#include "d3d/device.h"
#include "d3d/flats.h"
#include "draw/blit.h"
#include "draw/clip.h"
#include "draw/color_keys.h"
#include "draw/image_table.h"
#include "draw/screen.h"
#include "engine/object_pass.h"
#include "engine/scene_resources.h"
#include "core/input_state.h"
#include "gamedata/save_file.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "shell/restart.h"
#include "shell/shutdown.h"
#include "sound/pxtone.h"

namespace hv {

namespace {

uint32_t Present() { return elDraw::PresentFrame(); }
// The colour-key word of a loaded scene: byte 0 the mode, bytes 1-3 red,
// green, blue.
void ApplyColourKeys(int32_t word) {
  const uint32_t w = static_cast<uint32_t>(word);
  // The low byte selects the mode and the casts cut out one colour each: 0x0000FF02 is mode 2 with
  // red 255, green 0 and blue 0.
  elDraw::ApplyColorKeyMode(static_cast<int32_t>(w & 0xFF), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w >> 16),
                            static_cast<uint8_t>(w >> 24), g_sceneResources.images, g_sceneResources.textures,
                            WorkSurface);
}
void ReadyPxtone() { PxtoneReady(platform::GameWindowHandle()); }
bool FrameSkipped() { return g_frameSkip; }

}  // namespace

// Filled by position, so a new member needs its value at the same place here.
ShellTestSeams g_shellSeams = {
    platform::NowMs,
    platform::SleepMs,

    Present,
    elDraw::SetSceneAreaClip,
    ApplyColourKeys,

    ProcessObjectsFrame,
    FrameSkipped,

    el4D::StartupTest,
    el4D::CreateOverlayFlat,

    ReadyPxtone,

    DrainInputEvents,

    LoadSaveFile,
    WriteSaveFile,
    RestartWithOptions,
    ShutdownPlayer,
};

}  // namespace hv
