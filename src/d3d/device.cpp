/*
 * Builds the 3D state in g_device3D from offered devices and formats, then changes it while frames
 * are drawn. InitWith chooses a device, a Z format and a texture format in that order and returns
 * 0 with a message at the first that is lacking; after that it resets the flat table and writes
 * the fixed states. The blend, filter and viewport setters write into g_device3D.raster, which
 * FlatDraw passes to the rasteriser, so a change affects the flats drawn after it. Shutdown takes
 * the device away but keeps the choices made, and ResetD3DState clears those too.
 */
#include "d3d/device.h"

#include <cmath>

#include "d3d/flats.h"
#include "draw/clip.h"
#include "draw/image_table.h"
#include "draw/screen.h"
#include "engine/engine_state.h"
#include "engine/variables.h"
#include "core/system.h"

namespace hv {

Device3DState g_device3D;
TextureFormatList g_textureFormats;
TextureFilterPair g_textureFilter;
platform::Rect g_viewport3D;

namespace el4D {

namespace {

constexpr const char* kWhere = "el4D::Init";

constexpr uint32_t Bit(int32_t factor) { return 1u << factor; }

// Source and destination factors of BlendMode 1..6.
constexpr int32_t kModeFactors[6][2] = {
    {kBlendSrcAlpha, kBlendInvSrcAlpha},  {kBlendSrcAlpha, kBlendOne},  {kBlendZero, kBlendInvSrcAlpha},
    {kBlendInvDestColor, kBlendZero},     {kBlendDestColor, kBlendSrcAlpha}, {kBlendZero, kBlendSrcColor},
};

// 0xFF000000 | trunc(r x 255) << 16 | ...: the packing of the clear and
// ambient colours.
uint32_t PackOpaque(float r, float g, float b) {
  // Components are not clamped, so they must lie in 0..1 to stay within their own byte. Grey 0.5
  // gives 127.5, cut to 127, and packs as 0xFF7F7F7F.
  return 0xFF000000u | static_cast<uint32_t>(TruncToInt(r * 255.0f)) << 16 |
         static_cast<uint32_t>(TruncToInt(g * 255.0f)) << 8 | static_cast<uint32_t>(TruncToInt(b * 255.0f));
}

// The clear colour as a pixel of the target.
uint32_t NativeColour(const platform::Surface& s, uint32_t argb) {
  const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  // Channels lose their low bits to fit the target: 0xFF7F7F7F on RGB565 becomes 15 << 11 | 31 <<
  // 5 | 15 = 0x7BEF.
  switch (s.format()) {
    case platform::PixelFormat::XRGB8888: return argb & 0xFFFFFF;
    case platform::PixelFormat::RGB565: return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    case platform::PixelFormat::RGB555: return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
  }
  return 0;
}

void FollowClip(const platform::Rect& r) { SetViewport(r.left, r.top, r.right, r.bottom); }

}  // namespace

DeviceOffer RasteriserOffer() {
  DeviceOffer o;
  DeviceDescription& d = o.devices[0];
  d.hardwareRaster = false;
  d.hardwareTransform = false;
  for (int32_t f = kBlendZero; f <= kBlendInvDestColor; ++f) {
    d.srcBlendCaps |= Bit(f);
    d.destBlendCaps |= Bit(f);
  }
  d.minTextureWidth = d.minTextureHeight = 1;
  d.maxTextureWidth = d.maxTextureHeight = static_cast<uint32_t>(kMaxImageSide);
  o.deviceCount = 1;
  o.zFormats[0] = DevicePixelFormat{32, kPfZBuffer, 0, 16, 0, 0xFFFF, 0, 0};
  o.zFormatCount = 1;
  // Order matters, since ChooseTextureFormat takes the first match: a 32-bit screen gets index 0,
  // a 16-bit one index 1, and a 24-bit one, matching neither, index 0 in the last pass.
  o.textureFormats[0] = DevicePixelFormat{32, kPfRgb | kPfAlphaPixels, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
  o.textureFormats[1] = DevicePixelFormat{32, kPfRgb | kPfAlphaPixels, 0, 16, 0x7C00, 0x03E0, 0x001F, 0x8000};
  o.textureFormatCount = 2;
  return o;
}

bool OnEnumDevice(const DeviceDescription& d) {
  Device3DState& s = g_device3D;
  s.foundFlags = 0;
  s.textureCaps = 0;
  const bool software = s.choiceFlags & 1;
  // The choice bit is exclusive: with it set a hardware device is refused, without it a software
  // one.
  if (!software && !d.hardwareRaster) return false;
  if (software && d.hardwareRaster) return false;
  s.foundFlags = static_cast<uint16_t>((d.hardwareRaster ? 2 : 0) | (d.hardwareTransform ? 4 : 0) | 1);
  s.textureCaps = static_cast<uint16_t>((d.pow2Textures ? 1 : 0) | (d.squareTextures ? 2 : 0));
  // A mode needs both of its factors; slot m holds the answer for blend mode m + 1.
  for (int m = 0; m < 6; ++m)
    s.blendSupport[m] = (d.srcBlendCaps & Bit(kModeFactors[m][0])) && (d.destBlendCaps & Bit(kModeFactors[m][1]));
  s.minTextureWidth = d.minTextureWidth;
  s.minTextureHeight = d.minTextureHeight;
  s.maxTextureWidth = d.maxTextureWidth;
  s.maxTextureHeight = d.maxTextureHeight;
  return true;
}

bool OnEnumTextureFormat(const DevicePixelFormat& f) {
  TextureFormatList& l = g_textureFormats;
  if (l.count >= kMaxTextureFormats) return false;
  const uint32_t refused = kPfPaletteIndexed8 | kPfLuminance | kPfBumpLuminance | kPfBumpDuDv;
  // Formats without alpha are kept here and skipped later by ChooseTextureFormat. A refused format
  // does not stop the enumeration, while the format that takes the sixteenth place is stored and
  // still returns false.
  if (f.bitCount >= 16 && f.fourCC == 0 && !(f.flags & refused)) l.formats[l.count++] = f;
  return l.count < kMaxTextureFormats;
}

int32_t ChooseTextureFormat(int32_t screenDepth) {
  const TextureFormatList& l = g_textureFormats;
  // Each pass drops one demand: first the screen's depth and an alpha mask other than 0xF000, then
  // the depth alone, then just alpha bits. On a 16-bit screen a 16-bit format with mask 0xF000
  // thus beats a 32-bit one but loses to a 16-bit one with mask 0x8000.
  for (int pass = 1; pass <= 3; ++pass)
    for (int32_t i = 0; i < l.count; ++i) {
      const DevicePixelFormat& f = l.formats[i];
      if (!(f.flags & kPfAlphaPixels)) continue;
      if (pass == 1 && (f.alphaMask == 0xF000 || f.bitCount != static_cast<uint32_t>(screenDepth))) continue;
      if (pass == 2 && f.bitCount != static_cast<uint32_t>(screenDepth)) continue;
      return i;
    }
  return -1;
}

int32_t InitWith(const DeviceOffer& offer) {
  Device3DState& s = g_device3D;
  s.d3dInterface = true;

  // Device choice: a hardware rasteriser first, else the first software one.
  bool accepted = false;
  for (int pass = 0; pass < 2 && !accepted; ++pass) {
    // Turns OnEnumDevice to software devices for the second pass. The bit stays set through
    // Shutdown; ResetD3DState clears it.
    if (pass == 1) s.choiceFlags |= 1;
    for (int i = 0; i < offer.deviceCount && !accepted; ++i) accepted = OnEnumDevice(offer.devices[i]);
  }
  if (!accepted) return elSystem::ShowError("Direct3D IMが見つかりません", kWhere), 0;

  const DevicePixelFormat* z = nullptr;
  for (int i = 0; i < offer.zFormatCount && !z; ++i)
    if (offer.zFormats[i].flags == kPfZBuffer && offer.zFormats[i].size == 32) z = &offer.zFormats[i];
  if (!z) return elSystem::ShowError("Z Bufferが無効です", kWhere), 0;
  if (!g_screen.backBuffer) return elSystem::ShowError("Z Bufferが生成できません", kWhere), 0;
  s.zBuffer = true;
  s.device = true;

  // OnEnumTextureFormat appends, so a repeated set-up has to start from an empty list.
  g_textureFormats.count = 0;
  for (int i = 0; i < offer.textureFormatCount; ++i)
    if (!OnEnumTextureFormat(offer.textureFormats[i])) break;
  const int32_t chosen = ChooseTextureFormat(g_screen.displayDepth);
  // No format with alpha: nothing could be textured, so the set-up fails
  // and 3D stays unusable (the device is taken away again).
  if (chosen < 0) {
    s.device = false;
    return elSystem::ShowError("Direct3D IMが使用できません", kWhere), 0;
  }
  const DevicePixelFormat& f = g_textureFormats.formats[chosen];
  g_textureFormat = MakeTextureFormatInfo(f.bitCount, f.alphaMask, f.redMask, f.greenMask, f.blueMask);
  g_textureFormat.index = chosen;
  g_textureSizeRules.powerOfTwo = s.textureCaps & 1;
  g_textureSizeRules.square = s.textureCaps & 2;
  g_textureSizeRules.minWidth = static_cast<int32_t>(std::max<uint32_t>(s.minTextureWidth, 1));
  g_textureSizeRules.minHeight = static_cast<int32_t>(std::max<uint32_t>(s.minTextureHeight, 1));
  // A maximum of 0 leaves the rule's present value in place; a larger one is cut to kMaxImageSide.
  if (s.maxTextureWidth) g_textureSizeRules.maxWidth = static_cast<int32_t>(std::min<uint32_t>(s.maxTextureWidth, kMaxImageSide));
  if (s.maxTextureHeight)
    g_textureSizeRules.maxHeight = static_cast<int32_t>(std::min<uint32_t>(s.maxTextureHeight, kMaxImageSide));

  ResetFlatTable();
  // Comes before the projection, which takes its aspect from g_viewport3D.
  SetViewport(0, 0, g_screen.backBuffer->width(), g_screen.backBuffer->height());
  const platform::Rect& vp = g_viewport3D;
  // The angle is 60 degrees. On a 640 x 480 target the aspect is 0.75, which makes the scales h =
  // 1.732 and w = 1.299.
  SetProjection(1.0f, 1000.0f, static_cast<float>(vp.height()) / static_cast<float>(vp.width()), 1.0471976f);
  SetViewMatrix();
  s.raster.minFilter = s.raster.magFilter = kFilterLinear;
  s.zEnable = true;
  s.dither = true;
  s.specular = true;
  s.perspective = true;
  s.clearFlags = 3;
  s.ready = 1;
  SetClearColor(0, 0, 0);
  SetAmbientColor(0.5f, 0.5f, 0.5f);
  return 1;
}

int32_t Init() { return InitWith(RasteriserOffer()); }

int32_t BeginScene() {
  g_device3D.cachedTexture = 0xFFFF;
  if (!g_device3D.device || g_device3D.inScene) return 0;
  g_device3D.inScene = true;
  return 1;
}

void EndScene() { g_device3D.inScene = false; }

int32_t ClearViewport() {
  platform::Surface* b = g_screen.backBuffer;
  // Here 1 means failure and 0 success, the reverse of BeginScene.
  if (!g_device3D.device || !b) return 1;
  if (g_device3D.clearFlags & 1) b->fill(g_device3D.raster.viewport, NativeColour(*b, g_device3D.clearColor));
  return 0;
}

bool StartupTest() {
  if (!g_device3D.device) return false;
  g_device3D.cachedTexture = 0xFFFF;
  if (!BeginScene()) return false;
  ClearViewport();
  EndScene();
  ClipViewportHook = FollowClip;
  return true;
}

void SetClearColor(float r, float g, float b) { g_device3D.clearColor = PackOpaque(r, g, b); }
void SetAmbientColor(float r, float g, float b) { g_device3D.ambient = PackOpaque(r, g, b); }

void SetProjection(float nearZ, float farZ, float aspect, float fov) {
  // aspect is height over width, so it shrinks the horizontal scale on a wide target. nearZ and
  // farZ must differ and fov must not be 0, as both end up in divisors.
  const float h = std::cos(fov / 2) / std::sin(fov / 2), w = aspect * h, q = farZ / (farZ - nearZ);
  auto& m = g_device3D.projection;
  for (auto& row : m)
    for (float& e : row) e = 0;
  // With row vectors, depth z becomes q * (z - nearZ) / z after the divide by w, since m[2][3]
  // copies z into w. For 1 and 1000, q is 1.001, near maps to 0 and far to 1.
  m[0][0] = w;
  m[1][1] = h;
  m[2][2] = q;
  m[2][3] = 1;
  m[3][2] = -q * nearZ;
}

void SetViewMatrix() { g_device3D.viewIdentity = true; }

void SetBlendMode(int32_t mode) {
  RasterState& r = g_device3D.raster;
  if (mode < 0 || mode > 6) return;
  g_device3D.blendMode = mode;
  if (mode == 0) {
    r.blendEnable = false;
    return;
  }
  // A mode the device can't blend is still recorded, but its flats are drawn with blending off.
  r.blendEnable = g_device3D.blendSupport[mode - 1] != 0;
  r.srcBlend = kModeFactors[mode - 1][0];
  r.destBlend = kModeFactors[mode - 1][1];
}

void SetTextureFilter(int32_t mag, int32_t min) {
  RasterState& r = g_device3D.raster;
  if (min == kFilterPoint || min == kFilterLinear) r.minFilter = min;
  // Replaced before the range test, so -1 with an unusable min leaves both filters as they were.
  if (mag == -1) mag = min;
  if (mag == kFilterPoint || mag == kFilterLinear) r.magFilter = mag;
}

void SelectTextureFilters(int32_t min, int32_t mag) {
  if (!g_engine.usable3D) return;
  g_textureFilter.min = min;
  g_textureFilter.mag = mag;
  // The argument order turns round here: this function takes min first, SetTextureFilter takes mag
  // first.
  SetTextureFilter(mag, min);
}

void SetViewport(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Takes the requested rectangle even when the test below refuses it for the rasteriser.
  g_viewport3D = platform::Rect{left, top, right, bottom};
  const platform::Surface* b = g_screen.backBuffer;
  // A viewport reaching outside the target is refused; the old one stays.
  if (!b || left < 0 || top < 0 || right < left || bottom < top || right > b->width() || bottom > b->height()) return;
  g_device3D.raster.viewport = g_viewport3D;
}

void Shutdown() {
  ReleaseAllFlats();
  Device3DState& s = g_device3D;
  s.zBuffer = false;
  s.device = false;
  s.d3dInterface = false;
  s.inScene = false;
  s.ready = 0;
  if (ClipViewportHook == FollowClip) ClipViewportHook = nullptr;
}

void ResetD3DState() {
  // Goes first because it also takes down the clip hook, which the assignments below do not touch.
  Shutdown();
  ResetFlatTableForProcessStart();
  g_device3D = Device3DState{};
  g_textureFormats = TextureFormatList{};
  g_textureFilter = TextureFilterPair{};
  g_viewport3D = platform::Rect{};
}

}  // namespace el4D
}  // namespace hv
