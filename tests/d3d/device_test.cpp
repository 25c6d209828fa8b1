#include "d3d/device.h"

#include <gtest/gtest.h>

#include "blend_expectations.h"
#include "draw/clip.h"
#include "env3d.h"
#include "support/message_capture.h"

namespace hv::test {
namespace {

using el4D::kBlendInvDestColor;
using el4D::kBlendZero;

DevicePixelFormat Format(uint32_t bits, uint32_t a, uint32_t r, uint32_t g, uint32_t b, uint32_t flags = kPfRgb | kPfAlphaPixels) {
  return DevicePixelFormat{32, flags, 0, bits, r, g, b, a};
}
const DevicePixelFormat k8888 = Format(32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF);
const DevicePixelFormat k1555 = Format(16, 0x8000, 0x7C00, 0x03E0, 0x1F);
const DevicePixelFormat k4444 = Format(16, 0xF000, 0x0F00, 0x00F0, 0x0F);
const DevicePixelFormat k565 = Format(16, 0, 0xF800, 0x07E0, 0x1F, kPfRgb);

// Our device as the set-up sees it: the texture format of the screen depth,
// every blend mode, the viewport over the back buffer, record 0 reserved.
TEST(Device3D, SetUpOnOurRasteriser) {
  for (PixelFormat f : {PixelFormat::XRGB8888, PixelFormat::RGB565}) {
    Env3D e(20, 10, f);
    const Device3DState& s = g_device3D;
    EXPECT_TRUE(s.device);
    EXPECT_EQ(s.ready, 1);
    EXPECT_EQ(s.foundFlags, 1);  // a software device
    for (int32_t b : s.blendSupport) EXPECT_EQ(b, 1);
    EXPECT_EQ(s.clearFlags, 3u);
    EXPECT_EQ(s.clearColor, 0xFF000000u);
    EXPECT_EQ(s.ambient, 0xFF7F7F7Fu);  // 0.5 gives 127
    EXPECT_EQ(g_viewport3D.right, 20);
    EXPECT_EQ(g_viewport3D.bottom, 10);
    EXPECT_EQ(FlatTable[0].vertexFormat, kFlatReserved);
    EXPECT_EQ(FlatTable[1].vertexFormat, 0u);
    if (f == PixelFormat::XRGB8888) {
      EXPECT_EQ(g_textureFormat.bitCount, 32u);
      EXPECT_EQ(g_textureFormat.alphaMask, 0xFF000000u);
      EXPECT_EQ(g_textureFormat.alphaShift, 24);
    } else {
      EXPECT_EQ(g_textureFormat.bitCount, 16u);
      EXPECT_EQ(g_textureFormat.alphaMask, 0x8000u);
      EXPECT_EQ(g_textureFormat.redShift, 10);
      EXPECT_EQ(g_textureFormat.redMax, 31u);
    }
    EXPECT_EQ(g_textureFormat.index, 0 + (f == PixelFormat::RGB565));
    // The projection of the set-up: fov pi/3, near 1, far 1000.
    EXPECT_NEAR(s.projection[1][1], 1.7320508, 1e-5);
    EXPECT_NEAR(s.projection[2][2], 1000.0 / 999.0, 1e-5);
    EXPECT_EQ(s.projection[2][3], 1.0f);
  }
}

// The three passes of the texture format choice, the filter of offered
// formats, and the 16-format limit.
TEST(Device3D, TextureFormatChoice) {
  struct Case {
    const char* name;
    std::vector<DevicePixelFormat> offered;
    int32_t depth;
    int32_t expect;
  } cases[] = {
      {"16: one-bit alpha wins over four-bit, either order", {k4444, k1555}, 16, 1},
      {"16: one-bit alpha first", {k1555, k4444}, 16, 0},
      {"16: only four-bit alpha, pass 2", {k565, k4444}, 16, 1},
      {"32: only 16-bit alpha formats, pass 3 takes the first", {k565, k4444, k1555}, 32, 1},
      {"32: the 32-bit one", {k1555, k8888}, 32, 1},
      {"no alpha at all", {k565}, 16, -1},
  };
  for (const Case& c : cases) {
    g_textureFormats.count = 0;
    for (const auto& f : c.offered) el4D::OnEnumTextureFormat(f);
    EXPECT_EQ(el4D::ChooseTextureFormat(c.depth), c.expect) << c.name;
  }
  // Refused formats never enter the list.
  g_textureFormats.count = 0;
  DevicePixelFormat fourcc = k8888;
  fourcc.fourCC = 0x31545844;
  DevicePixelFormat pal = k8888;
  pal.flags |= kPfPaletteIndexed8;
  DevicePixelFormat lum = k8888;
  lum.flags |= kPfLuminance;
  DevicePixelFormat eight = Format(8, 0x80, 0x60, 0x18, 0x7);
  for (const auto& f : {fourcc, pal, lum, eight}) el4D::OnEnumTextureFormat(f);
  EXPECT_EQ(g_textureFormats.count, 0);
  // Only the first 16 qualifying formats are kept: a 17th 32-bit one is
  // never chosen.
  g_textureFormats.count = 0;
  bool more = true;
  for (int i = 0; i < 16 && more; ++i) more = el4D::OnEnumTextureFormat(k565);
  EXPECT_FALSE(more);
  EXPECT_FALSE(el4D::OnEnumTextureFormat(k8888));
  EXPECT_EQ(g_textureFormats.count, 16);
  EXPECT_EQ(el4D::ChooseTextureFormat(32), -1);
}

// Device choice: a hardware rasteriser first, else the first software
// one; the failures of the set-up and their messages.
TEST(Device3D, DeviceChoiceAndFailures) {
  DrawEnv env(8, 8);
  g_screen.displayDepth = 32;
  MessageCapture messages;
  DeviceOffer o = el4D::RasteriserOffer();
  o.devices[1] = o.devices[0];
  o.devices[1].hardwareRaster = true;
  o.devices[1].hardwareTransform = true;
  o.devices[1].destBlendCaps &= ~(1u << kBlendZero);  // no mode 3, 4 or 6
  o.deviceCount = 2;
  g_device3D = Device3DState{};
  ASSERT_EQ(el4D::InitWith(o), 1);
  EXPECT_EQ(g_device3D.foundFlags, 7);
  EXPECT_EQ(g_device3D.choiceFlags, 0);
  EXPECT_EQ(g_device3D.blendSupport[0], 1);
  EXPECT_EQ(g_device3D.blendSupport[3], 0);  // invert: INVDESTCOLOR / ZERO
  // A mode the device cannot blend draws unblended.
  el4D::SetBlendMode(4);
  EXPECT_FALSE(g_device3D.raster.blendEnable);
  EXPECT_EQ(g_device3D.raster.srcBlend, kBlendInvDestColor);
  el4D::Shutdown();

  struct Failure {
    const char* message;
    void (*spoil)(DeviceOffer&);
  } failures[] = {
      {"Direct3D IMが見つかりません", [](DeviceOffer& d) { d.deviceCount = 0; }},
      {"Z Bufferが無効です", [](DeviceOffer& d) { d.zFormats[0].flags |= kPfStencilBuffer; }},
      {"Direct3D IMが使用できません", [](DeviceOffer& d) { d.textureFormats[0].flags &= ~kPfAlphaPixels;
                                                         d.textureFormats[1].flags &= ~kPfAlphaPixels; }},
  };
  for (const Failure& f : failures) {
    messages.clear();
    DeviceOffer bad = el4D::RasteriserOffer();
    f.spoil(bad);
    g_device3D = Device3DState{};
    EXPECT_EQ(el4D::InitWith(bad), 0) << f.message;
    ASSERT_EQ(messages.texts().size(), 1u) << f.message;
    EXPECT_NE(messages.texts()[0].find(f.message), std::string::npos) << messages.texts()[0];
    EXPECT_FALSE(g_device3D.device) << f.message;
    EXPECT_FALSE(el4D::StartupTest()) << f.message;
  }
  g_device3D = Device3DState{};
  g_textureFormat = TextureFormatInfo{};
  g_textureSizeRules = TextureSizeRules{};
}

// The start-up test begins and ends a scene and makes the viewport follow
// the scene clip; BeginScene forgets the cached texture.
TEST(Device3D, StartupTestSceneAndClear) {
  Env3D e(16, 12);
  e.back().fillAll(0x123456);
  g_device3D.cachedTexture = 5;
  EXPECT_TRUE(el4D::StartupTest());
  EXPECT_EQ(g_device3D.cachedTexture, 0xFFFF);
  EXPECT_EQ(e.back().getPixel(3, 3), 0u);  // cleared to the clear colour
  EXPECT_EQ(el4D::BeginScene(), 1);
  EXPECT_EQ(el4D::BeginScene(), 0);  // already in a scene
  el4D::EndScene();
  // The clip setters move the viewport along.
  g_eventTrailer.areaLeft = 2;
  g_eventTrailer.areaTop = 1;
  g_eventTrailer.areaRight = 10;
  g_eventTrailer.areaBottom = 9;
  elDraw::SetSceneAreaClip();
  EXPECT_EQ(g_device3D.raster.viewport.left, 2);
  EXPECT_EQ(g_device3D.raster.viewport.bottom, 9);
  elDraw::SetClipInSceneArea(4, 0, 6, 100);
  EXPECT_EQ(g_device3D.raster.viewport.left, 4);
  EXPECT_EQ(g_device3D.raster.viewport.right, 6);
  EXPECT_EQ(g_device3D.raster.viewport.top, 1);
  // The clear covers the viewport only.
  e.back().fillAll(0x123456);
  el4D::SetClearColor(0, 1, 0);
  el4D::ClearViewport();
  EXPECT_EQ(e.back().getPixel(4, 4), 0x00FF00u);
  EXPECT_EQ(e.back().getPixel(3, 4), 0x123456u);
  el4D::Shutdown();
  EXPECT_EQ(ClipViewportHook, nullptr);
  g_eventTrailer = EventDataTrailer{};
}

// A rejected viewport keeps the old one in force while Viewport3D holds
// the values; the filter setter's rules.
TEST(Device3D, ViewportAndFilterRules) {
  Env3D e(16, 12);
  el4D::SetViewport(1, 2, 8, 9);
  el4D::SetViewport(-1, 0, 40, 9);
  EXPECT_EQ(g_viewport3D.left, -1);
  EXPECT_EQ(g_device3D.raster.viewport.left, 1);
  EXPECT_EQ(g_device3D.raster.viewport.right, 8);
  el4D::SetTextureFilter(-1, 2);
  EXPECT_EQ(g_device3D.raster.minFilter, el4D::kFilterLinear);
  EXPECT_EQ(g_device3D.raster.magFilter, el4D::kFilterLinear);
  el4D::SetTextureFilter(0, 1);
  EXPECT_EQ(g_device3D.raster.minFilter, el4D::kFilterPoint);
  EXPECT_EQ(g_device3D.raster.magFilter, el4D::kFilterLinear);
  // Blending off keeps the factors; mode 1 rewrites both.
  el4D::SetBlendMode(2);
  el4D::SetBlendMode(0);
  EXPECT_FALSE(g_device3D.raster.blendEnable);
  EXPECT_EQ(g_device3D.raster.srcBlend, el4D::kBlendSrcAlpha);
  EXPECT_EQ(g_device3D.raster.destBlend, el4D::kBlendOne);
  el4D::SetBlendMode(1);
  EXPECT_EQ(g_device3D.raster.destBlend, el4D::kBlendInvSrcAlpha);
  // The pair is only written while 3D is usable.
  g_engine.usable3D = 0;
  el4D::SelectTextureFilters(2, 2);
  EXPECT_EQ(g_textureFilter.min, 1);
  g_engine.usable3D = 1;
  el4D::SelectTextureFilters(2, 1);
  EXPECT_EQ(g_textureFilter.min, 2);
  EXPECT_EQ(g_textureFilter.mag, 1);
  EXPECT_EQ(g_device3D.raster.magFilter, el4D::kFilterPoint);
}

// Blend modes 0-6 through a flat on one texel: source 0x40C080 with vertex
// alpha 0.5 over 0x208040.
TEST(Device3D, BlendModesOnOneTexel) {
  const uint32_t s[3] = {0x40, 0xC0, 0x80}, d[3] = {0x20, 0x80, 0x40}, a = 127;
  for (int32_t mode = 0; mode <= 6; ++mode) {
    Env3D e(4, 4);
    const int32_t tex = e.Texture(1, 1);
    e.slot(tex).setPixel(0, 0, 0xFF40C080);
    const int32_t flat = el4D::FlatLoad(tex);
    ASSERT_NE(flat, 0);
    e.back().fillAll(0x208040);
    el4D::SetBlendMode(mode);
    el4D::FlatSetAlpha(flat, 0.5f);
    el4D::FlatDrawRect(flat, 1, 1, 0, 0, 1, 1);
    const uint32_t got = e.back().getPixel(1, 1);
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(double((got >> (16 - 8 * c)) & 0xFF), double(BlendedChannel(mode, s[c], d[c], a)), 1.0)
          << "mode " << mode << " channel " << c;
    }
    EXPECT_EQ(e.back().getPixel(0, 0), 0x208040u);
  }
}

}  // namespace
}  // namespace hv::test
