// The 1024 image slots of the whole run.  Slots 0-3 are the internal
// screen-size surfaces; 4-1023 are given out by the image loaders.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "draw/bitmap.h"
#include "draw/texture_format.h"
#include "platform/surface.h"

namespace hv {

constexpr int kImageSlots = 1024;
constexpr int kFirstLoadableSlot = 4;
// Longest image name in bytes; the slot's name field holds it and a zero.
constexpr size_t kMaxImageName = 30;

struct ImageSlot {
  std::unique_ptr<platform::Surface> surface;  // none when free
  char name[31] = {};     // empty = free; "*" = made by CreateObject
  int32_t restoreKind = 2;
  int32_t colorKey = 0;   // COLORREF the key was made from, -1 = top-left pixel
  uint16_t width = 0, height = 0;
};

extern ImageSlot ImageTable[kImageSlots];
// The loaded bitmap's own size before texture rounding, by slot.
extern int32_t ImageBitmapWidth[kImageSlots];
extern int32_t ImageBitmapHeight[kImageSlots];

// The slot's surface, or nullptr for a free slot or a number out of range.
inline platform::Surface* SlotSurface(int64_t slot) {
  return (slot >= 0 && slot < kImageSlots) ? ImageTable[slot].surface.get() : nullptr;
}

// Load kinds: where a loaded surface lives.  All surfaces are memory
// surfaces here; kind 3 makes a texture, in the texture pixel format once
// LoadTextureWithAlphaMask has run.
enum LoadKind : int32_t { kLoadSystemMemory = 1, kLoadVideoMemory = 2, kLoadTexture = 3 };

// The colour key (COLORREF, or -1 for each image's top-left pixel) given to
// every surface the loaders create.  Starts black.
extern int32_t g_loadColorKey;

// Size rules for textures, set by the 3D layer from its device: sides
// rounded up to powers of two, square textures, the device's limits.
struct TextureSizeRules {
  bool powerOfTwo = false;
  bool square = false;
  int32_t minWidth = 1, minHeight = 1;
  int32_t maxWidth = kMaxImageSide, maxHeight = kMaxImageSide;
};
extern TextureSizeRules g_textureSizeRules;
// Set by the first LoadTextureWithAlphaMask: from then on textures are made
// in the texture pixel format (g_textureFormat) rather than the screen's.
extern bool g_textureFormatChosen;

namespace elDraw {

// Loads image `name` (CP932, relative to the executable's directory) into
// the first free slot from 4: a BMP file, a BMP file behind the marker "H",
// a built-in bitmap of that name, or a PNG file (also behind "H").  flag32,
// when given, becomes 1 when the image is a 32-bit bitmap with its own
// alpha.  Returns the slot, or 0 after an error message.
int32_t LoadObject(std::string_view name, int32_t kind, int32_t* flag32 = nullptr);

// Loads `name` as a texture with its alpha: the image's own (32-bit image),
// the blue channel of the mask image name + "a.png", or made from the
// colour key.  ownAlpha := 1 for the first two, 0 for the last.  Returns the
// texture slot, 0 on failure.
int32_t LoadTextureWithAlphaMask(std::string_view name, int32_t* ownAlpha);

// A new zero-filled surface named "*" in the first free slot from 4; 0 after
// an error message.
int32_t CreateObject(int32_t height, int32_t width, int32_t kind);

// Reloads image `name` into slot (4..1023).  1, or 0 after an error message;
// a failed reload leaves the slot as it was.
int32_t SwapObject(std::string_view name, int32_t slot, int32_t kind);

// Releases the surface of slot (4..1023) and frees the slot; nothing for a
// slot without a surface.  The internal slots 0-3 are never freed here.
void ReleaseObject(int32_t slot);

// The BMP-file stage of the loaders: reads the file at path as a BMP file,
// else as a BMP file behind the marker "H", and makes its surface for the
// load kind.  Reports nothing; nullptr when the file is no readable bitmap.
// width/height receive the bitmap's own size.
std::unique_ptr<platform::Surface> LoadBitmapSurface(const std::string& path, int32_t& width, int32_t& height,
                                                     int32_t kind);

// Reads the PNG file at path (optionally behind the marker "H").
bool LoadPngAsDib(const std::string& path, Dib& out);

// The pixel format of a new surface of the load kind: the screen's, or for
// textures the texture format once it has been chosen.
platform::PixelFormat SurfaceFormatForKind(int32_t kind);

// A new zero-filled surface; with textureRules the texture size rules round
// and limit its size first.  nullptr when the size is refused.
std::unique_ptr<platform::Surface> CreateImageSurface(int32_t width, int32_t height, platform::PixelFormat format,
                                                      bool textureRules);

// The texture pixel layout: the 3D layer's chosen format, or 32-bit ARGB
// (alpha in the fourth byte) while none is chosen.
const TextureFormatInfo& TextureFormat();

// Copies the whole bitmap onto the whole surface, stretched by nearest
// neighbour when the sizes differ, converting every colour channel c to
// c x (max + 1) / 256 of the surface's channel; 32-bit surfaces keep the
// fourth byte of 32-bit bitmaps (a PNG's alpha).
void CopyBitmapToSurface(const Dib& bmp, platform::Surface& s);

}  // namespace elDraw
}  // namespace hv
