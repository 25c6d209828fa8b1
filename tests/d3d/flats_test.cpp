#include "d3d/flats.h"

#include <gtest/gtest.h>

#include <cmath>

#include "env3d.h"
#include "support/message_capture.h"

namespace hv::test {
namespace {

// Colour packing truncates each component x 255 and ORs them unclamped.
TEST(Flats, ColourPackingSpills) {
  EXPECT_EQ(PackFlatColour(1, 1, 1, 1), 0xFFFFFFFFu);
  EXPECT_EQ(PackFlatColour(1, 0.5f, 0.25f, 0), 0xFF7F3F00u);
  // 1.5 in red: 382 = 0x17E sets red 0x7E and bit 24, the lowest alpha bit.
  EXPECT_EQ(PackFlatColour(0, 1.5f, 0, 0), 0x017E0000u);
  // An alpha of 1.2 (a dBlend of 120): 306 = 0x132, its top bit shifted out.
  EXPECT_EQ(PackFlatColour(1.2f, 0, 0, 0), 0x32000000u);
  // Negative components fill the bits above them.
  EXPECT_EQ(PackFlatColour(0, 0, 0, -1.0f / 255.0f), 0xFFFFFFFFu);
}

// A loaded flat: corners at 0, coordinates 0.01-0.99, the slot's surface
// size, white and opaque; a created one has no texture and coordinates 0-1.
TEST(Flats, MadeFlats) {
  Env3D e;
  const int32_t tex = e.Texture(6, 4);
  const int32_t f = el4D::FlatLoad(tex);
  ASSERT_EQ(f, 1);
  const Flat& r = FlatTable[f];
  EXPECT_EQ(r.vertexFormat, kFlatVertexFormat);
  EXPECT_EQ(r.texture, tex);
  EXPECT_EQ(r.width, 6.0f);
  EXPECT_EQ(r.height, 4.0f);
  EXPECT_EQ(r.lockCounter, -1);
  for (const el4D::Vertex& v : r.vertices) {
    EXPECT_EQ(v.sx, 0.0f);
    EXPECT_EQ(v.sy, 0.0f);
    EXPECT_FLOAT_EQ(v.rhw, 0.99f);
    EXPECT_EQ(v.diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(v.specular, 0xFF000000u);
  }
  EXPECT_FLOAT_EQ(r.vertices[1].tu, 0.01f);  // top-left
  EXPECT_FLOAT_EQ(r.vertices[2].tv, 0.99f);  // bottom-right
  // Drawn as made it shows nothing (all corners at 0, 0).
  el4D::FlatDraw(f);
  EXPECT_EQ(e.Lit(), 0);
  const int32_t c = el4D::FlatCreate();
  ASSERT_EQ(c, 2);
  EXPECT_EQ(FlatTable[c].texture, -1);
  EXPECT_EQ(FlatTable[c].vertices[3].tu, 1.0f);  // top-right (1, 0)
  EXPECT_EQ(FlatTable[c].vertices[3].tv, 0.0f);
  el4D::FlatRelease(f);
  EXPECT_EQ(FlatTable[f].vertexFormat, 0u);
  EXPECT_EQ(el4D::FlatLoad(tex), f);  // the first free record again
}

// 8191 flats at most; Load reports a full table once per run, Create each
// time; indices outside the table or of free records do nothing.
TEST(Flats, FullTableAndBadIndices) {
  Env3D e;
  MessageCapture messages;
  const int32_t tex = e.Texture(2, 2);
  for (int i = 1; i < kFlatCount; ++i) ASSERT_EQ(el4D::FlatLoad(tex), i);
  EXPECT_EQ(el4D::FlatLoad(tex), 0);
  EXPECT_EQ(el4D::FlatLoad(tex), 0);
  EXPECT_EQ(el4D::FlatCreate(), 0);
  EXPECT_EQ(el4D::FlatCreate(), 0);
  const auto texts = messages.texts();
  ASSERT_LE(texts.size(), 3u);  // the Load message may have been used up by an earlier test
  int creates = 0;
  for (const auto& t : texts) creates += t.find("一部") == std::string::npos;
  EXPECT_EQ(creates, 2);
  for (int32_t bad : {0, -1, kFlatCount, 100000}) {
    el4D::FlatSetAlpha(bad, 0.5f);
    el4D::FlatDrawRect(bad, 0, 0, 0, 0, 2, 2);
    el4D::FlatDrawRotated(bad, 0, 0, 1, 0, 0, 2, 2, 2, 2, 0);
    el4D::FlatRelease(bad);
  }
  EXPECT_EQ(FlatTable[0].vertexFormat, kFlatReserved);
  EXPECT_EQ(e.Lit(), 0);
  el4D::ReleaseAllFlats();
  el4D::FlatDrawRect(5, 0, 0, 0, 0, 2, 2);  // free now
  EXPECT_EQ(e.Lit(), 0);
}

// Texture coordinates: the half-pixel rule of axis-aligned quads, the
// offsets and flips of rotated ones.
TEST(Flats, TextureCoordinatesAndFlips) {
  Env3D e;
  const int32_t tex = e.Texture(8, 4);
  const int32_t f = el4D::FlatLoad(tex);
  const Flat& r = FlatTable[f];
  el4D::FlatDrawRect(f, 3, 2, 0, 0, 8, 4);
  EXPECT_FLOAT_EQ(r.vertices[1].tu, 0.5f / 8.5f);
  EXPECT_FLOAT_EQ(r.vertices[1].tv, 0.5f / 4.5f);
  EXPECT_FLOAT_EQ(r.vertices[2].tu, 1.0f);
  EXPECT_FLOAT_EQ(r.vertices[2].tv, 1.0f);
  EXPECT_EQ(r.vertices[0].sx, 3.0f);   // bottom-left (3, 6)
  EXPECT_EQ(r.vertices[0].sy, 6.0f);
  EXPECT_EQ(r.vertices[3].sx, 11.0f);  // top-right (11, 2)
  EXPECT_EQ(r.vertices[3].sy, 2.0f);
  // Rotated at twice the span: no offsets; width at the span and height
  // doubled: only u gets one.
  el4D::FlatDrawRotated(f, 0, 0, 0, 2, 1, 6, 3, 8, 4, 0);
  EXPECT_FLOAT_EQ(r.vertices[1].tu, 2.0f / 8.0f);
  EXPECT_FLOAT_EQ(r.vertices[1].tv, 1.0f / 4.0f);
  el4D::FlatDrawRotated(f, 0, 0, 0, 2, 1, 6, 3, 4, 4, 0);
  EXPECT_FLOAT_EQ(r.vertices[1].tu, 2.5f / 8.5f);
  EXPECT_FLOAT_EQ(r.vertices[3].tu, 6.5f / 8.5f);
  EXPECT_FLOAT_EQ(r.vertices[1].tv, 1.0f / 4.0f);
  // Flips, corners BL, TL, BR, TR; mirrored axes subtract the offset.
  const float uL = 2.5f / 8.5f, uR = 6.5f / 8.5f, muL = 1.5f / 7.5f, muR = 5.5f / 7.5f;
  const float vT = 1.5f / 4.5f, vB = 3.5f / 4.5f, mvT = 0.5f / 3.5f, mvB = 2.5f / 3.5f;
  struct Case {
    int32_t flip;
    float u[4], v[4];
  } cases[] = {
      {0, {uL, uL, uR, uR}, {vB, vT, vB, vT}},
      {5, {uL, uL, uR, uR}, {vB, vT, vB, vT}},
      {1, {muR, muR, muL, muL}, {vB, vT, vB, vT}},
      {2, {uL, uL, uR, uR}, {mvT, mvB, mvT, mvB}},
      {3, {muR, muR, muL, muL}, {mvT, mvB, mvT, mvB}},
  };
  for (const Case& c : cases) {
    el4D::FlatDrawRotated(f, 0, 0, 0, 2, 1, 6, 3, 4, 2, c.flip);
    for (int k = 0; k < 4; ++k) {
      EXPECT_FLOAT_EQ(r.vertices[k].tu, c.u[k]) << "flip " << c.flip << " corner " << k;
      EXPECT_FLOAT_EQ(r.vertices[k].tv, c.v[k]) << "flip " << c.flip << " corner " << k;
    }
  }
}

// Rotation about the centre, clockwise on screen; the corner colours.
TEST(Flats, RotationAndCornerColours) {
  Env3D e;
  const int32_t f = el4D::FlatLoad(e.Texture(4, 2));
  const Flat& r = FlatTable[f];
  el4D::FlatDrawRotated(f, 10, 10, static_cast<float>(M_PI / 2), 0, 0, 4, 2, 4, 2, 0);
  // Centre (12, 11); the top-left corner (-2, -1) turns to (1, -2).
  EXPECT_NEAR(r.vertices[1].sx, 13.0f, 1e-5);
  EXPECT_NEAR(r.vertices[1].sy, 9.0f, 1e-5);
  EXPECT_NEAR(r.vertices[3].sx, 13.0f, 1e-5);  // top-right (2, -1) -> (1, 2)
  EXPECT_NEAR(r.vertices[3].sy, 13.0f, 1e-5);
  el4D::FlatSetColor(f, 0, 0, 0);
  el4D::FlatSetTopLeftColor(f, 1, 0, 0);
  EXPECT_EQ(r.vertices[1].diffuse, 0xFFFF0000u);
  EXPECT_EQ(r.vertices[0].diffuse, 0xFF000000u);
  EXPECT_EQ(r.vertices[2].diffuse, 0xFF000000u);
  EXPECT_EQ(r.vertices[3].diffuse, 0xFF000000u);
  el4D::FlatSetBottomRightColor(f, 0, 0, 1);
  EXPECT_EQ(r.vertices[2].diffuse, 0xFF0000FFu);
  el4D::FlatSetAlpha(f, 0.5f);
  EXPECT_EQ(r.vertices[1].diffuse, 0x7FFF0000u);
  EXPECT_EQ(r.vertices[0].diffuse, 0x7F000000u);
}

// Which objects get a flat: by kind, draw kind and 3D mode; none for an
// image without texture or an image number out of range.
TEST(Flats, ObjectFlats) {
  Env3D e;
  const int32_t tex = e.Texture(2, 2);
  struct Case {
    int32_t kind, drawFn, image;
    bool mode0, mode1;
  } cases[] = {
      {kKindPlain, 0, 0, false, true},   {kKindPlain, 34, 0, false, true}, {kKindPlain, 25, 0, false, false},
      {kKindPlain, 26, 0, false, false}, {kKindPlain, 37, 0, false, false}, {kKindPlain, 40, 0, false, false},
      {kKindPlain, 27, 0, true, true},   {kKindPlain, 28, 0, true, true},  {kKindPlain, 35, 0, true, true},
      {kKindPlain, 48, 0, true, true},   {kKindPlain, 49, 0, false, true}, {kKindPlain, -3, 0, false, true},
      {kKindPlain, 44, 1, false, false},  // image 1 has no texture
      {kKindPlain, 44, 7, false, false},  // no image 7
      {kKindPlain, 44, -1, false, false},
      {kKindPath, 44, 0, false, false},
  };
  const int n = static_cast<int>(std::size(cases));
  e.Scene(tex, n);
  g_sceneResources.imageCount = 2;
  g_sceneResources.images = {0, 0, 0, 0};
  g_sceneResources.textures.assign(4, TextureEntry{});
  g_sceneResources.textures[0].slot = tex;
  for (int i = 0; i < n; ++i) {
    e.obj(i).w[rf::kind] = cases[i].kind;
    e.obj(i).set_dDrawFn(cases[i].drawFn);
    e.obj(i).set_dBMPID(cases[i].image);
  }
  for (int32_t mode : {0, 1}) {
    e.MakeFlats(mode);
    ASSERT_EQ(ObjectFlatIndex.size(), static_cast<size_t>(n + 1));
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(ObjectFlat(i) != 0, mode ? cases[i].mode1 : cases[i].mode0) << "case " << i << " mode " << mode;
  }
  EXPECT_EQ(ObjectFlat(-1), 0);
  EXPECT_EQ(ObjectFlat(n + 5), 0);
  el4D::ReleaseObjectFlats();
  EXPECT_TRUE(ObjectFlatIndex.empty());
  EXPECT_EQ(FlatTable[1].vertexFormat, 0u);
  // Without a usable device no flats are made.
  g_engine.usable3D = 0;
  e.MakeFlats(1);
  EXPECT_TRUE(ObjectFlatIndex.empty());
}

// The overlay flat: untextured, drawn with mode - 1, blending off after.
TEST(Flats, Overlay) {
  Env3D e(8, 8);
  el4D::CreateOverlayFlat();
  ASSERT_GT(OverlayFlat, 0);
  el4D::FlatSetCorners(OverlayFlat, 0, 0, 8, 0, 0, 8, 8, 8);
  el4D::FlatSetColor(OverlayFlat, 1, 1, 1);
  el4D::FlatSetAlpha(OverlayFlat, 0.5f);
  e.back().fillAll(0x202020);
  el4D::DrawOverlay(3);  // mode 2, additive
  EXPECT_EQ(e.back().getPixel(4, 4), 0x9F9F9Fu);
  EXPECT_FALSE(g_device3D.raster.blendEnable);
  el4D::ReleaseOverlayFlat();
  EXPECT_EQ(OverlayFlat, -1);
}

}  // namespace
}  // namespace hv::test
