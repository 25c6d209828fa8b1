// The colour-key command: a new colour-key mode for every image and texture
// of the running scene and for the work surface.
#include "commands/handlers.h"
#include "draw/blit.h"
#include "draw/color_keys.h"
#include "engine/scene_resources.h"

namespace hv {

// Command 214: mode, red, green, blue as plain integers (their low bytes).
void CmdSetColorKeyMode(int32_t, int32_t mode, int32_t r, int32_t g, int32_t b) {
  const SceneResources& s = g_sceneResources;
  elDraw::ApplyColorKeyMode(mode, static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), s.images,
                            s.textures, WorkSurface);
}

}  // namespace hv
