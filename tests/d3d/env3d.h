// A 3D device set up on a small back buffer (DrawEnv), with 3D usable, and
// helpers for textures and object scenes drawn through flats.  Everything is
// put back by the destructor.
#pragma once

#include <gtest/gtest.h>

#include "d3d/device.h"
#include "d3d/flats.h"
#include "d3d/object_renderers.h"
#include "draw/draw_env.h"
#include "draw/draw_kinds.h"
#include "engine/engine_state.h"
#include "engine/object_pass.h"
#include "engine/object_table.h"
#include "engine/scene_resources.h"
#include "support/records.h"

namespace hv::test {

// Texel (x, y) of a numbered texture: opaque, a colour of its own.
inline uint32_t Texel(int x, int y) {
  return 0xFF000000u | 0x100000u * static_cast<uint32_t>(y + 1) | static_cast<uint32_t>(x + 1);
}
// That texel as the back buffer shows it.
inline uint32_t Shown(int x, int y) { return Texel(x, y) & 0xFFFFFF; }

struct Env3D {
  DrawEnv env;
  EngineState savedEngine = g_engine;
  TextureFormatInfo savedTexture = g_textureFormat;
  TextureSizeRules savedRules = g_textureSizeRules;
  std::vector<TextureEntry> savedTextures = g_sceneResources.textures;
  int32_t savedParity = g_halfAB;

  explicit Env3D(int w = 32, int h = 24, PixelFormat f = PixelFormat::XRGB8888) : env(w, h, f) {
    g_screen.displayDepth = f == PixelFormat::XRGB8888 ? 32 : 16;
    g_device3D = Device3DState{};
    EXPECT_EQ(el4D::Init(), 1);
    g_engine.usable3D = 1;
    // The object pass's choice before each object: point sampling.
    el4D::SelectTextureFilters(el4D::kFilterPoint, el4D::kFilterPoint);
    el4D::SetBlendMode(0);
  }
  ~Env3D() {
    el4D::ReleaseObjectFlats();
    el4D::Shutdown();
    g_device3D = Device3DState{};
    g_textureFilter = TextureFilterPair{};
    g_objects.clear();
    el4D::FillDrawKindTable(false, 0, true);
    g_engine = savedEngine;
    g_textureFormat = savedTexture;
    g_textureSizeRules = savedRules;
    g_sceneResources.textures = savedTextures;
    g_halfAB = savedParity;
    for (int32_t s : env.slots) {
      ImageBitmapWidth[s] = 0;
      ImageBitmapHeight[s] = 0;
    }
  }

  // A 32-bit A8R8G8B8 texture slot whose bitmap size is its size.
  int32_t Texture(int w, int h) {
    const int32_t s = env.AddSlot(w, h, PixelFormat::XRGB8888);
    ImageBitmapWidth[s] = w;
    ImageBitmapHeight[s] = h;
    return s;
  }
  // A w x h texture slot of numbered texels.
  int32_t Numbered(int w, int h) {
    const int32_t t = Texture(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) slot(t).setPixel(x, y, Texel(x, y));
    return t;
  }
  // A 1 x 1 texture slot of colour c.
  int32_t OnePixel(uint32_t c) {
    const int32_t t = Texture(1, 1);
    slot(t).setPixel(0, 0, c);
    return t;
  }
  Surface& slot(int32_t s) { return env.slot(s); }
  Surface& back() { return *env.back; }

  // A scene of n plain objects whose image 0 has texture slot tex; record 0
  // is a 1:1 keyed drawing of the whole texture at (x, y).
  ObjectRecord& Scene(int32_t tex, int n = 1, float x = 2, float y = 3) {
    SetSceneImages({0, 0});
    g_sceneResources.textures.assign(2, TextureEntry{});
    g_sceneResources.textures[0].slot = tex;
    g_objects.allocate(n);
    const Surface& t = env.slot(tex);
    for (int i = 0; i < n; ++i) {
      ObjectRecord& r = g_objects.records[static_cast<size_t>(i)];
      r = PlainObject();
      r.set_dBMPID(0);
      r.set_dXdwpos(x);
      r.set_dYdwpos(y);
      r.set_dDrawX2(t.width());
      r.set_dDrawY2(t.height());
      r.set_cellWidth(t.width());
      r.set_cellHeight(t.height());
      r.set_cellsPerRow(1);
      r.set_dZoom(100.0f);
      r.set_dBlend(100);
      r.set_dSXsize(static_cast<float>(t.width()));
      r.set_dSYsize(static_cast<float>(t.height()));
    }
    return g_objects.records[0];
  }
  ObjectRecord& obj(int i = 0) { return g_objects.records[static_cast<size_t>(i)]; }
  // A scene of one object drawing texture slot tex at (x, y), its flat
  // made in 3D mode 1.
  ObjectRecord& FlatScene(int32_t tex, float x, float y) {
    ObjectRecord& r = Scene(tex, 1, x, y);
    MakeFlats();
    return r;
  }
  // Gives every object its flat (as after a scene load) in the 3D mode.
  void MakeFlats(int32_t mode3D = 1) {
    g_options.mode3D = mode3D;
    el4D::CreateObjectFlats();
  }
  // Clears the back buffer and draws object 0 with kind k's 3D renderer.
  const Surface& Draw(int32_t kind, int32_t obj = 0) {
    env.back->fillAll(0);
    el4D::FillDrawKindTable(true, 1, env.format == PixelFormat::XRGB8888);
    this->obj(obj).set_dDrawFn(kind);
    DrawObjectKind(kind, obj);
    return *env.back;
  }
  int Lit() const {
    int n = 0;
    for (uint32_t p : PixelsOf(*env.back)) n += p != 0;
    return n;
  }
};

}  // namespace hv::test
