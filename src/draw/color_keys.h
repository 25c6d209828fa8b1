// Colour keys of surfaces and the alpha of textures.  A surface's source key
// is one native pixel value: the pixel the loaders' own colour conversion
// gives for a game colour (COLORREF 0x00BBGGRR), or with -1 the surface's
// top-left pixel.  Textures carry transparency in their alpha bits, made
// from a key pixel or copied from a mask image's blue channel.
#pragma once

#include <cstdint>
#include <span>

#include "engine/scene_resources.h"
#include "platform/surface.h"

namespace hv {

// The key pixel ColorKeyToAlpha compares texture pixels with, in the texture
// format without alpha bits.  Starts black.
extern uint32_t g_textureKeyPixel;

namespace elDraw {

// The native pixel of colour on surface s (-1: its top-left pixel, read as
// the surface's bit count); -1 when there is no surface.
int64_t MatchColorKey(int32_t colour, const platform::Surface* s);

// s's source colour key := MatchColorKey(colour, s).
void SetSurfaceColorKey(platform::Surface* s, int32_t colour);

// Slot colour key := -1 and source key := the top-left pixel.
void SetColorKeyTopLeft(int32_t slot);
// Slot colour key := colour and source key := its pixel on that surface.
void SetColorKeyRgb(int32_t slot, int32_t colour);

// Texture key pixel from channels 0..1 of the texture format.
void SetTextureKeyColor(float r, float g, float b);

// Alpha of every texture pixel := full unless the pixel (alpha bits
// cleared) is the texture key pixel; repeatable with a new key.  1, or 0
// without a surface.
int ColorKeyToAlpha(int32_t textureSlot);

// Alpha of the texture from the blue channel of a mask image of the same
// size (16-bit textures: all or nothing).  1, or 0 when a slot has no
// surface or the sizes differ (the texture is then left as it was).
int CopyAlphaMask(int32_t textureSlot, int32_t maskSlot);

// One texture of the scene's texture list.
using SceneTexture = TextureEntry;

// A scene's colour-key mode (0 black, 1 each image's top-left pixel, 2 the
// colour r, g, b) applied to its image list (2 x k slots, 0 = not loaded),
// the work surface and its textures (entry i belongs to image i).  Textures
// whose alpha came from the image or a mask keep it.  Other modes do
// nothing.
void ApplyColorKeyMode(int32_t mode, uint8_t r, uint8_t g, uint8_t b, std::span<const int32_t> images,
                       std::span<const SceneTexture> textures, int32_t workSlot);

}  // namespace elDraw
}  // namespace hv
