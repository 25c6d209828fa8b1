// The 3D device: our rasteriser presented as the device the 3D layer sets
// up once (its description, texture format choice, fixed states), the
// per-frame scene calls, the blend mode, texture filters and viewport that
// change while a frame is drawn, and the shutdown.
#pragma once

#include <cstdint>

#include "d3d/rasteriser.h"
#include "draw/texture_format.h"
#include "platform/surface.h"

namespace hv {

// A pixel format as a device offers it: flags, FourCC, bit count, masks.
struct DevicePixelFormat {
  uint32_t size = 32;
  uint32_t flags = 0;
  uint32_t fourCC = 0;
  uint32_t bitCount = 0;
  uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
};
enum DevicePixelFlags : uint32_t {
  kPfAlphaPixels = 0x1,
  kPfFourCC = 0x4,
  kPfPaletteIndexed8 = 0x20,
  kPfRgb = 0x40,
  kPfZBuffer = 0x400,
  kPfStencilBuffer = 0x4000,
  kPfLuminance = 0x20000,
  kPfBumpLuminance = 0x40000,
  kPfBumpDuDv = 0x80000,
};

// What a device describes of itself to the set-up.
struct DeviceDescription {
  bool hardwareRaster = false;
  bool hardwareTransform = false;
  bool pow2Textures = false, squareTextures = false;
  // Source and destination blend factors the device can blend with, as
  // bit (1 << factor).
  uint32_t srcBlendCaps = 0, destBlendCaps = 0;
  uint32_t minTextureWidth = 1, minTextureHeight = 1, maxTextureWidth = 0, maxTextureHeight = 0;
};

// Everything the device set-up is offered: devices in enumeration order,
// Z-buffer formats, texture formats.
struct DeviceOffer {
  DeviceDescription devices[2];
  int deviceCount = 0;
  DevicePixelFormat zFormats[4];
  int zFormatCount = 0;
  DevicePixelFormat textureFormats[24];
  int textureFormatCount = 0;
};

constexpr int kMaxTextureFormats = 16;

struct Device3DState {
  bool d3dInterface = false;  // the set-up got past its first step
  bool device = false;        // the device exists (the set-up got past device creation)
  bool zBuffer = false;
  uint16_t choiceFlags = 0;   // 1: take a device without hardware rasterisation
  uint16_t foundFlags = 0;    // 1 accepted, 2 hardware raster, 4 hardware transform
  uint16_t textureCaps = 0;   // 1 power-of-two sides, 2 square only
  uint32_t minTextureWidth = 0, minTextureHeight = 0, maxTextureWidth = 0, maxTextureHeight = 0;
  int32_t blendSupport[6] = {};  // BlendMode 1..6
  uint32_t clearFlags = 0;       // 1 target, 2 Z buffer
  uint32_t clearColor = 0;       // 0xAARRGGBB
  uint32_t ambient = 0;
  int32_t cachedTexture = -1;    // slot last set; -1 none, 0xFFFF unknown
  int32_t ready = 0;             // the set-up completed
  bool inScene = false;
  float projection[4][4] = {};
  bool viewIdentity = false;
  bool zEnable = false, dither = false, specular = false, perspective = false;
  int32_t blendMode = 0;
  el4D::RasterState raster;      // the render states the rasteriser reads
};
extern Device3DState g_device3D;

struct TextureFormatList {
  DevicePixelFormat formats[kMaxTextureFormats];
  int32_t count = 0;
};
extern TextureFormatList g_textureFormats;

// TextureFilterState: minification and magnification filter, 1 point, 2
// linear, 0 neither (the start).
struct TextureFilterPair {
  int32_t min = 0, mag = 0;
};
extern TextureFilterPair g_textureFilter;

// Viewport3D, in back-buffer pixels.
extern platform::Rect g_viewport3D;

namespace el4D {

// What our rasteriser offers: one software device that blends with every
// factor and has no texture size rules, no Z format needed beyond a plain
// one, and the texture formats A8R8G8B8 and A1R5G5B5.
DeviceOffer RasteriserOffer();

// The one-time set-up on the back buffer; 1, or 0 after the message.
int32_t Init();
// The same with a given offer (the device description tests vary).
int32_t InitWith(const DeviceOffer& offer);

// The accept rule of the device enumeration for one device; true when it
// is accepted (and the state recorded).
bool OnEnumDevice(const DeviceDescription& d);
// The texture-format filter: appends f when usable; false once the list is full.
bool OnEnumTextureFormat(const DevicePixelFormat& f);
// The format choice over the list for the screen depth: index or -1.
int32_t ChooseTextureFormat(int32_t screenDepth);

int32_t BeginScene();
void EndScene();
int32_t ClearViewport();
// The start-up test: a scene begins and ends on the device.  Installs the
// viewport's clip follower when it passes.
bool StartupTest();

void SetClearColor(float r, float g, float b);
void SetAmbientColor(float r, float g, float b);
void SetProjection(float nearZ, float farZ, float aspect, float fov);
void SetViewMatrix();

// BlendMode 0..6: off, alpha, additive, darken, invert, modulate, multiply.
void SetBlendMode(int32_t mode);
// mag 1 point, 2 linear, -1 as min; min 1 point, 2 linear; other values
// leave that filter.
void SetTextureFilter(int32_t mag, int32_t min);
// Writes the pair first, then sets the device's filters; only while 3D is
// usable.
void SelectTextureFilters(int32_t min, int32_t mag);
void SetViewport(int32_t left, int32_t top, int32_t right, int32_t bottom);

void Shutdown();

// Every value of the 3D layer back to its process start: no device, no
// flats, no object flats, no overlay flat, filters and viewport unset, the
// full-table report not yet shown.
void ResetD3DState();

}  // namespace el4D
}  // namespace hv
