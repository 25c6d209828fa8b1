/*
 * Supplies the table of operations that start-up and the frame loop call through pointers, with
 * the real functions as defaults. Some entries go through small wrappers, which convert a result
 * or read globals at the moment of the call. A test swaps behaviour by overwriting an entry of the
 * global table, so callers must go through the table for the swap to take effect.
 */
#include "draw/glyph_text.h"
#include "shell/shell_hooks.h"

#include "commands/command_table.h"
#include "d3d/screen_brightness.h"
#include "d3d/device.h"
#include "d3d/flats.h"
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
#include "gamedata/carry_over.h"
#include "gamedata/save_file.h"
#include "engine/scene_resources.h"
#include "core/input_queue.h"
#include "core/input_state.h"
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

uint32_t Present() { return elDraw::PresentFrame(); }
// The colour-key word of a loaded scene: byte 0 the mode, bytes 1-3 red,
// green, blue.
void ApplyColourKeys(int32_t word) {
  const uint32_t w = static_cast<uint32_t>(word);
  // For example 0x40302001 gives mode 1, red 0x20, green 0x30 and blue 0x40; each narrowing cast
  // drops the higher bytes.
  elDraw::ApplyColorKeyMode(static_cast<int32_t>(w & 0xFF), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w >> 16),
                            static_cast<uint8_t>(w >> 24), g_sceneResources.images, g_sceneResources.textures,
                            WorkSurface);
}
void Clear3DViewport() { el4D::ClearViewport(); }
// Only a result of exactly 1 counts as a begun scene.
bool Begin3DScene() { return el4D::BeginScene() == 1; }
void DrawBrightness(int32_t l, int32_t t, int32_t r, int32_t b) { el4D::DrawScreenBrightness(l, t, r, b); }
void ReadyPxtone() { PxtoneReady(platform::GameWindowHandle()); }
bool FrameSkipped() { return g_frameSkip; }

}  // namespace

// The entries are matched to the struct by position. LoadSaveFile and WriteSaveFile have the same
// type, so swapping them would still compile.
ShellHooks g_shellHooks = {
    platform::NowMs,
    platform::SleepMs,

    Present,
    elDraw::SetSceneAreaClip,
    ApplyColourKeys,

    ProcessObjectsFrame,
    FrameSkipped,

    el4D::StartupTest,
    Clear3DViewport,
    Begin3DScene,
    el4D::EndScene,
    DrawBrightness,  // drawScreenBrightness
    el4D::CreateOverlayFlat,
    el4D::CreateObjectFlats,

    ReadyPxtone,

    DrainInputEvents,

    RestoreCarriedObjectData,  // restoreCarriedObjectData
    LoadSaveFile,
    WriteSaveFile,
    RestartWithOptions,
    ShutdownPlayer,     // shutdown
};

}  // namespace hv
