#include "d3d/rasteriser.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "blend_expectations.h"

namespace hv::el4D {
namespace {

using platform::PixelFormat;
using platform::Rect;
using platform::Surface;

constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 1, 3, 2};

RasterState Plain(const Surface& target, int32_t filter = kFilterPoint) {
  RasterState s;
  s.minFilter = s.magFilter = filter;
  s.viewport = target.bounds();
  return s;
}

// Plain, blending by the source alpha.
RasterState AlphaBlended(const Surface& target) {
  RasterState s = Plain(target);
  s.blendEnable = true;
  s.srcBlend = kBlendSrcAlpha;
  s.destBlend = kBlendInvSrcAlpha;
  return s;
}

// A quad in vertex order bottom-left, top-left, bottom-right, top-right.
struct Corners {
  float x[4], y[4];  // BL, TL, BR, TR
};
void Place(Vertex q[4], const Corners& c) {
  for (int k = 0; k < 4; ++k) {
    q[k].sx = c.x[k];
    q[k].sy = c.y[k];
  }
}
void Rectangle(Vertex q[4], float l, float t, float r, float b) { Place(q, Corners{{l, l, r, r}, {b, t, b, t}}); }
void Uv(Vertex q[4], float ul, float vt, float ur, float vb) {
  q[0].tu = ul, q[0].tv = vb;
  q[1].tu = ul, q[1].tv = vt;
  q[2].tu = ur, q[2].tv = vb;
  q[3].tu = ur, q[3].tv = vt;
}
void Colour(Vertex q[4], uint32_t c) {
  for (int k = 0; k < 4; ++k) q[k].diffuse = c;
}

// Texel (x, y) of a W x H texture: opaque, unique colour.
uint32_t TexelColour(int x, int y) { return 0xFF000000u | static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(x & 0xFFFF); }

Surface Numbered(int w, int h) {
  Surface t(w, h, PixelFormat::XRGB8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t.setPixel(x, y, TexelColour(x, y));
  return t;
}

// A flat's texture coordinates for a source rectangle of a W x H image at
// 1:1 size: (edge + 0.5) / (size + 0.5).
void FlatUv(Vertex q[4], int w, int h) {
  Uv(q, 0.5f / (w + 0.5f), 0.5f / (h + 0.5f), (w + 0.5f) / (w + 0.5f), (h + 0.5f) / (h + 0.5f));
}

// At 1:1 size with point sampling, the flat's coordinates put texel i on
// pixel x + i exactly, on the fast path and on the general one, for odd,
// even, tiny and large widths; nothing lands outside the quad.
TEST(Rasteriser, OneToOneTexelMapping) {
  for (int w : {1, 2, 3, 100, 1024}) {
    const int h = 3;
    const Surface tex = Numbered(w, h);
    for (bool general : {false, true}) {
      Surface target(w + 8, h + 6, PixelFormat::XRGB8888);
      Vertex q[4];
      Rectangle(q, 3, 2, 3.0f + w, 2.0f + h);
      FlatUv(q, w, h);
      if (general)
        DrawIndexedTriangles(target, &tex, Plain(target), q, 4, kQuadIndices, 6);
      else
        DrawQuad(target, &tex, Plain(target), q);
      int wrong = 0, outside = 0;
      for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
          const bool in = x >= 3 && x < 3 + w && y >= 2 && y < 2 + h;
          const uint32_t p = target.getPixel(x, y);
          if (in && p != (TexelColour(x - 3, y - 2) & 0xFFFFFF)) ++wrong;
          if (!in && p != 0) ++outside;
        }
      EXPECT_EQ(wrong, 0) << "W " << w << (general ? " general" : " fast");
      EXPECT_EQ(outside, 0) << "W " << w << (general ? " general" : " fast");
    }
  }
}

// Untextured, additive, one unit of red: every pixel covered once reads 1.
RasterState Additive(const Surface& target) {
  RasterState s = Plain(target);
  s.blendEnable = true;
  s.srcBlend = kBlendSrcAlpha;
  s.destBlend = kBlendOne;
  return s;
}

// Quads sharing edges (straight, slanted, and the diagonal inside each
// quad) cover every pixel of their union exactly once: none is drawn twice.
TEST(Rasteriser, SharedEdgesTouchEachPixelOnce) {
  struct Case {
    const char* name;
    Corners a, b;
  } cases[] = {
      {"axis-aligned, fractional edge", {{1.3f, 1.3f, 5.5f, 5.5f}, {8.25f, 2.7f, 8.25f, 2.7f}},
       {{5.5f, 5.5f, 9.1f, 9.1f}, {8.25f, 2.7f, 8.25f, 2.7f}}},
      {"axis-aligned, whole pixels", {{1, 1, 5, 5}, {8, 2, 8, 2}}, {{5, 5, 9, 9}, {8, 2, 8, 2}}},
      {"slanted shared edge", {{0.5f, 2.2f, 6.75f, 9.0f}, {9.5f, 0.5f, 10.2f, 2.0f}},
       {{6.75f, 9.0f, 12.0f, 14.5f}, {10.2f, 2.0f, 12.5f, 3.1f}}},
      {"rotated squares", {{1.0f, 4.0f, 4.0f, 7.0f}, {4.0f, 1.0f, 7.0f, 4.0f}},
       {{4.0f, 7.0f, 7.0f, 10.0f}, {7.0f, 4.0f, 10.0f, 7.0f}}},
  };
  for (const Case& c : cases) {
    Surface target(20, 18, PixelFormat::XRGB8888);
    for (const Corners* k : {&c.a, &c.b}) {
      Vertex q[4];
      Place(q, *k);
      Colour(q, 0xFF010000);
      DrawQuad(target, nullptr, Additive(target), q);
    }
    int once = 0, twice = 0;
    for (int y = 0; y < target.height(); ++y)
      for (int x = 0; x < target.width(); ++x) {
        const uint32_t p = target.getPixel(x, y);
        if (p == 0x010000) ++once;
        else if (p != 0) ++twice;
      }
    EXPECT_EQ(twice, 0) << c.name;
    EXPECT_GT(once, 20) << c.name;
  }
  // Whole pixel edges: exactly the 8 x 6 pixels of the union.
  Surface target(20, 18, PixelFormat::XRGB8888);
  Vertex q[4];
  Rectangle(q, 1, 2, 5, 8);
  Colour(q, 0xFF010000);
  DrawIndexedTriangles(target, nullptr, Additive(target), q, 4, kQuadIndices, 6);
  Rectangle(q, 5, 2, 9, 8);
  DrawIndexedTriangles(target, nullptr, Additive(target), q, 4, kQuadIndices, 6);
  int n = 0;
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 20; ++x) n += target.getPixel(x, y) == 0x010000;
  EXPECT_EQ(n, 8 * 6);
  EXPECT_EQ(target.getPixel(1, 2), 0x010000u);
  EXPECT_EQ(target.getPixel(9, 2), 0u);
  EXPECT_EQ(target.getPixel(1, 8), 0u);
}

// A quad whose corners run counter-clockwise (left and right swapped, or
// top and bottom) is culled; so are degenerate and non-finite ones.
TEST(Rasteriser, CullsCounterClockwiseAndBadQuads) {
  const Corners bad[] = {
      {{8, 8, 2, 2}, {9, 1, 9, 1}},                // mirrored left-right
      {{2, 2, 8, 8}, {1, 9, 1, 9}},                // mirrored top-bottom
      {{2, 2, 2, 2}, {9, 1, 9, 1}},                // no width
      {{NAN, 2, 8, 8}, {9, 1, 9, 1}},              // not a number
      {{2, 2, INFINITY, INFINITY}, {9, 1, 9, 1}},  // infinite
      {{2, 2, 1e30f, 1e30f}, {9, 1, 9, 1}},        // beyond any target
  };
  for (const Corners& c : bad) {
    Surface target(12, 12, PixelFormat::XRGB8888);
    Vertex q[4];
    Place(q, c);
    Colour(q, 0xFFFFFFFF);
    DrawQuad(target, nullptr, Plain(target), q);
    // As a triangle list only the triangles holding the bad corner go.
    if (&c < bad + 3) DrawIndexedTriangles(target, nullptr, Plain(target), q, 4, kQuadIndices, 6);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) ASSERT_EQ(target.getPixel(x, y), 0u) << c.x[0] << " " << c.x[2];
  }
  // Both corners swapped: clockwise again, drawn (a half-turn).
  Surface target(12, 12, PixelFormat::XRGB8888);
  Vertex q[4];
  Place(q, Corners{{8, 8, 2, 2}, {1, 9, 1, 9}});
  Colour(q, 0xFFFFFFFF);
  DrawQuad(target, nullptr, Plain(target), q);
  EXPECT_EQ(target.getPixel(5, 5), 0xFFFFFFu);
  // Indices out of range draw nothing.
  Surface t2(12, 12, PixelFormat::XRGB8888);
  const uint16_t wild[3] = {0, 1, 9};
  Rectangle(q, 2, 1, 8, 9);
  DrawIndexedTriangles(t2, nullptr, Plain(t2), q, 4, wild, 3);
  EXPECT_EQ(t2.getPixel(3, 5), 0u);
}

// Every blend factor pair the flats use, on one texel: source 0x40C080 at
// alpha 0x80 (after modulate) over destination 0x208040.
TEST(Rasteriser, BlendFactorsOnOneTexel) {
  struct Case {
    bool enable;
    int32_t sf, df;
  } cases[] = {
      {false, kBlendOne, kBlendZero},               // off: replaced
      {true, kBlendSrcAlpha, kBlendInvSrcAlpha},    // alpha
      {true, kBlendSrcAlpha, kBlendOne},            // additive
      {true, kBlendZero, kBlendInvSrcAlpha},        // darken
      {true, kBlendInvDestColor, kBlendZero},       // invert
      {true, kBlendDestColor, kBlendSrcAlpha},      // modulate
      {true, kBlendZero, kBlendSrcColor},           // multiply
  };
  const uint32_t s[3] = {0x40, 0xC0, 0x80}, d[3] = {0x20, 0x80, 0x40}, a = 0x80;
  uint32_t exp[7];
  for (int m = 0; m < 7; ++m) {
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) out |= test::BlendedChannel(m, s[c], d[c], a) << (16 - 8 * c);
    exp[m] = out;
  }
  for (int m = 0; m < 7; ++m) {
    for (PixelFormat f : {PixelFormat::XRGB8888}) {
      Surface target(4, 4, f);
      target.fillAll(0x208040);
      Surface tex(1, 1, PixelFormat::XRGB8888);
      tex.setPixel(0, 0, 0xFF40C080);
      RasterState st = Plain(target);
      st.blendEnable = cases[m].enable;
      st.srcBlend = cases[m].sf;
      st.destBlend = cases[m].df;
      Vertex q[4];
      Rectangle(q, 1, 1, 2, 2);
      Uv(q, 0, 0, 1, 1);
      Colour(q, 0x80FFFFFF);  // the alpha comes from the vertex colour
      DrawQuad(target, &tex, st, q);
      const uint32_t got = target.getPixel(1, 1);
      EXPECT_NEAR(double(got >> 16), double(exp[m] >> 16), 1) << "mode " << m;
      EXPECT_NEAR(double((got >> 8) & 0xFF), double((exp[m] >> 8) & 0xFF), 1) << "mode " << m;
      EXPECT_NEAR(double(got & 0xFF), double(exp[m] & 0xFF), 1) << "mode " << m;
      EXPECT_EQ(got >> 24, 0u) << "mode " << m;
      EXPECT_EQ(target.getPixel(0, 0), 0x208040u) << "mode " << m;
    }
  }
}

// Texture alpha decides what shows under alpha blending; the vertex colour
// tints by modulate.
TEST(Rasteriser, ModulateAndTextureAlpha) {
  Surface tex(2, 1, PixelFormat::XRGB8888);
  tex.setPixel(0, 0, 0x00FFFFFF);  // transparent
  tex.setPixel(1, 0, 0xFF808080);
  Surface target(6, 3, PixelFormat::XRGB8888);
  target.fillAll(0x112233);
  const RasterState st = AlphaBlended(target);
  Vertex q[4];
  Rectangle(q, 0, 0, 2, 1);
  Uv(q, 0, 0, 1, 1);
  Colour(q, 0xFFFF8000);
  DrawQuad(target, &tex, st, q);
  EXPECT_EQ(target.getPixel(0, 0), 0x112233u);
  EXPECT_EQ(target.getPixel(1, 0), 0x804000u);
}

// u and v follow the plane in perspective when the rhw values differ: a
// rectangle with rhw 1 at the top and 3 at the bottom shows, halfway down,
// the texture at v = 0.75, not 0.5.
TEST(Rasteriser, PerspectiveCorrectCoordinates) {
  Surface tex(1, 4, PixelFormat::XRGB8888);
  for (int y = 0; y < 4; ++y) tex.setPixel(0, y, 0xFF000000u | (y + 1));
  Surface target(4, 41, PixelFormat::XRGB8888);
  Vertex q[4];
  Rectangle(q, 0, -0.5f, 4, 40.5f);
  Uv(q, 0, 0, 1, 1);
  q[1].rhw = q[3].rhw = 1;
  q[0].rhw = q[2].rhw = 3;
  DrawQuad(target, &tex, Plain(target), q);
  // Row y lies at t = (y + 0.5) / 41 of the height; v = 3t / (1 + 2t).
  for (int y = 0; y < 41; ++y) {
    const double t = (y + 0.5) / 41.0, v = 3 * t / (1 + 2 * t);
    const int texel = static_cast<int>(std::floor(v * 4));
    if (std::fabs(v * 4 - std::round(v * 4)) < 1e-3) continue;  // too close to a texel edge to call
    EXPECT_EQ(target.getPixel(1, y), static_cast<uint32_t>(texel + 1)) << "row " << y;
  }
  EXPECT_EQ(target.getPixel(1, 20), 4u);  // v = 0.75 halfway down
  // With equal rhw the mapping is affine: halfway down is v = 0.5.
  q[0].rhw = q[1].rhw = q[2].rhw = q[3].rhw = 0.99f;
  DrawQuad(target, &tex, Plain(target), q);
  EXPECT_EQ(target.getPixel(1, 19), 2u);
  EXPECT_EQ(target.getPixel(1, 21), 3u);
}

// A 2 x 1 texture, black then white.
Surface BlackThenWhite() {
  Surface tex(2, 1, PixelFormat::XRGB8888);
  tex.setPixel(0, 0, 0xFF000000);
  tex.setPixel(1, 0, 0xFFFFFFFF);
  return tex;
}
// The whole texture over the pixel centres 0..7 of row 0.
void OverEightPixels(Vertex q[4]) {
  Rectangle(q, -0.5f, -0.5f, 7.5f, 0.5f);
  Uv(q, 0, 0, 1, 1);
}

// Bilinear sampling weighs the four texels around u x W - 0.5 and wraps at
// the texture's edges; point sampling takes floor(u x W), also wrapped.
TEST(Rasteriser, BilinearAndWrap) {
  const Surface tex = BlackThenWhite();
  Surface target(8, 1, PixelFormat::XRGB8888);
  Vertex q[4];
  OverEightPixels(q);
  DrawQuad(target, &tex, Plain(target, kFilterLinear), q);
  // Pixel x samples u = (x + 0.5) / 8, texel position 2u - 0.5.
  // x = 0 and 7 reach across the edge to the texel on the other side.
  const double expect[8] = {95.6, 31.9, 31.9, 95.6, 159.4, 223.1, 223.1, 159.4};
  for (int x = 0; x < 8; ++x) {
    EXPECT_NEAR(double(target.getPixel(x, 0) & 0xFF), expect[x], 2) << x;
    EXPECT_EQ(target.getPixel(x, 0) >> 24, 0u);
  }
  // Coordinates beyond 1 wrap: u from 1 to 2 repeats the texture.
  Surface t2(8, 1, PixelFormat::XRGB8888);
  Uv(q, 1, 0, 2, 1);
  DrawQuad(t2, &tex, Plain(t2, kFilterPoint), q);
  EXPECT_EQ(t2.getPixel(0, 0), 0u);
  EXPECT_EQ(t2.getPixel(7, 0), 0xFFFFFFu);
  Uv(q, -1, 0, 0, 1);
  DrawQuad(t2, &tex, Plain(t2, kFilterPoint), q);
  EXPECT_EQ(t2.getPixel(1, 0), 0u);
  EXPECT_EQ(t2.getPixel(6, 0), 0xFFFFFFu);
}

// The filter follows the footprint: magnified quads use the magnification
// filter, minified ones the minification filter.
TEST(Rasteriser, MinAndMagFilters) {
  const Surface tex = BlackThenWhite();
  Vertex q[4];
  OverEightPixels(q);
  Surface target(8, 1, PixelFormat::XRGB8888);
  RasterState st = Plain(target);
  st.magFilter = kFilterPoint;
  st.minFilter = kFilterLinear;
  DrawQuad(target, &tex, st, q);  // magnified: point
  EXPECT_EQ(target.getPixel(2, 0), 0u);
  EXPECT_EQ(target.getPixel(4, 0), 0xFFFFFFu);
  st.magFilter = kFilterLinear;
  st.minFilter = kFilterPoint;
  DrawQuad(target, &tex, st, q);
  EXPECT_NEAR(double(target.getPixel(4, 0) & 0xFF), 159.4, 2);
}

// Gouraud: the diffuse colour runs linearly between the corners.
TEST(Rasteriser, GouraudColour) {
  Surface target(11, 2, PixelFormat::XRGB8888);
  Vertex q[4];
  Rectangle(q, 0, 0, 10, 2);
  q[0].diffuse = q[1].diffuse = 0xFFFF0000;
  q[2].diffuse = q[3].diffuse = 0xFF0000FF;
  DrawQuad(target, nullptr, Plain(target), q);
  EXPECT_EQ(target.getPixel(0, 0), 0xFF0000u);
  const uint32_t mid = target.getPixel(5, 1);
  EXPECT_NEAR(double(mid >> 16), 127.5, 1.0);
  EXPECT_NEAR(double(mid & 0xFF), 127.5, 1.0);
  EXPECT_EQ(target.getPixel(10, 0), 0u);
}

// The viewport clips: a draw with a viewport equals the unclipped draw
// masked to it, with nothing outside touched; on both paths.
TEST(Rasteriser, ViewportIsTheClip) {
  const Surface tex = Numbered(7, 5);
  for (bool rotated : {false, true}) {
    Vertex q[4];
    if (rotated)
      Place(q, Corners{{1.2f, 3.0f, 11.0f, 12.7f}, {13.0f, 2.1f, 15.0f, 4.0f}});
    else
      Rectangle(q, 1.5f, 0.5f, 15.5f, 12.5f);
    Uv(q, 0, 0, 1, 1);
    Surface full(18, 16, PixelFormat::XRGB8888);
    full.fillAll(0x0A0B0C);
    DrawQuad(full, &tex, Plain(full), q);
    for (const Rect& vp : {Rect{3, 2, 9, 11}, Rect{-5, -5, 6, 30}, Rect{10, 10, 10, 14}, Rect{0, 0, 18, 16}}) {
      Surface clipped(18, 16, PixelFormat::XRGB8888);
      clipped.fillAll(0x0A0B0C);
      RasterState st = Plain(clipped);
      st.viewport = vp;
      DrawQuad(clipped, &tex, st, q);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 18; ++x) {
          const bool in = x >= vp.left && x < vp.right && y >= vp.top && y < vp.bottom;
          ASSERT_EQ(clipped.getPixel(x, y), in ? full.getPixel(x, y) : 0x0A0B0Cu)
              << (rotated ? "rotated " : "aligned ") << x << "," << y;
        }
    }
  }
}

// 16-bit targets get the same picture, reduced to their channels; texture
// formats A1R5G5B5 (one-bit alpha) and RGB565 are read as well as 8888.
TEST(Rasteriser, SixteenBitTargetsAndTextures) {
  Surface tex32(2, 2, PixelFormat::XRGB8888);
  tex32.setPixel(0, 0, 0xFFF80000);
  tex32.setPixel(1, 0, 0x00FFFFFF);
  tex32.setPixel(0, 1, 0xFF00FC00);
  tex32.setPixel(1, 1, 0xFF0000F8);
  Surface tex1555(2, 2, PixelFormat::RGB555);
  tex1555.setPixel(0, 0, 0x8000 | 0x7C00);
  tex1555.setPixel(1, 0, 0x7FFF);  // alpha bit clear
  tex1555.setPixel(0, 1, 0x8000 | 0x03E0);
  tex1555.setPixel(1, 1, 0x8000 | 0x001F);
  for (PixelFormat f : {PixelFormat::RGB565, PixelFormat::RGB555, PixelFormat::XRGB8888})
    for (const Surface* tex : {&tex32, &tex1555}) {
      Surface target(6, 6, f);
      const RasterState st = AlphaBlended(target);
      Vertex q[4];
      Rectangle(q, 1, 1, 5, 5);
      Uv(q, 0, 0, 1, 1);
      DrawQuad(target, tex, st, q);
      const bool wide = f == PixelFormat::XRGB8888;
      const bool five = tex == &tex1555;  // five bits widened to eight: 0x1F reads 0xFF
      const uint32_t red = wide ? (five ? 0xFF0000u : 0xF80000u) : f == PixelFormat::RGB565 ? 0xF800u : 0x7C00u;
      const uint32_t blue = wide ? (five ? 0xFFu : 0xF8u) : 0x1Fu;
      EXPECT_EQ(target.getPixel(1, 1), red) << int(f);
      EXPECT_EQ(target.getPixel(3, 1), 0u) << int(f) << " transparent texel";
      EXPECT_EQ(target.getPixel(3, 3), blue) << int(f);
      EXPECT_NE(target.getPixel(1, 3), 0u) << int(f);
    }
}

}  // namespace
}  // namespace hv::el4D

namespace hv::el4D {
namespace {

RasterState AlphaBlend(const Surface& target, int32_t filter) {
  RasterState s = Plain(target, filter);
  s.blendEnable = true;
  s.srcBlend = kBlendSrcAlpha;
  s.destBlend = kBlendInvSrcAlpha;
  return s;
}

uint32_t Background(int x, int y) { return static_cast<uint32_t>((x * 37 + y * 11) & 0xFF) * 0x010101u; }

// Alpha blending of untinted texels at 1:1: opaque, transparent and partly
// transparent runs of every length and phase, exactly by the blend rule.
TEST(Rasteriser, AlphaBlendedRunsAtOneToOne) {
  const int w = 37, h = 3;
  Surface tex(w, h, PixelFormat::XRGB8888);
  auto alphaOf = [](int x, int y) { return std::array<uint32_t, 3>{255u, 0u, 128u}[static_cast<size_t>((x / (y + 2)) % 3)]; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) tex.setPixel(x, y, alphaOf(x, y) << 24 | static_cast<uint32_t>(x * 6) << 16 | static_cast<uint32_t>(y * 80 + 3));
  Surface target(w + 6, h + 4, PixelFormat::XRGB8888);
  for (int y = 0; y < target.height(); ++y)
    for (int x = 0; x < target.width(); ++x) target.setPixel(x, y, Background(x, y));
  Vertex q[4];
  Rectangle(q, 2, 1, 2.0f + w, 1.0f + h);
  FlatUv(q, w, h);
  DrawQuad(target, &tex, AlphaBlend(target, kFilterPoint), q);
  auto mix = [](uint32_t s, uint32_t d, uint32_t a) {
    uint32_t out = 0;
    for (int sh = 0; sh <= 16; sh += 8) {
      const uint32_t t = ((s >> sh) & 0xFF) * a + ((d >> sh) & 0xFF) * (255 - a) + 128;
      out |= ((t + (t >> 8)) >> 8) << sh;
    }
    return out;
  };
  for (int y = 0; y < target.height(); ++y)
    for (int x = 0; x < target.width(); ++x) {
      const bool in = x >= 2 && x < 2 + w && y >= 1 && y < 1 + h;
      const uint32_t bg = Background(x, y);
      const uint32_t expect = in ? mix(tex.getPixel(x - 2, y - 1) & 0xFFFFFF, bg, alphaOf(x - 2, y - 1)) : bg;
      ASSERT_EQ(target.getPixel(x, y), expect) << x << "," << y;
    }
}

// Magnified bilinear sampling under alpha blending follows the sampling
// rule (weights of u x W - 0.5, wrapping) and the blend, pixel by pixel.
TEST(Rasteriser, MagnifiedBilinearBlendFollowsTheRule) {
  Surface tex(4, 2, PixelFormat::XRGB8888);
  const uint32_t texels[8] = {0xFFFF0000, 0xFF00FF00, 0x000000FF, 0x80FFFFFF,
                              0xFF202020, 0x40FF00FF, 0xFF00FFFF, 0xC0808000};
  for (int k = 0; k < 8; ++k) tex.setPixel(k % 4, k / 4, texels[k]);
  const int W = 37, H = 9;  // odd sizes: runs of four with remainders
  Surface target(W, H, PixelFormat::XRGB8888);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) target.setPixel(x, y, Background(x, y));
  Vertex q[4];
  Rectangle(q, -0.5f, -0.5f, W - 0.5f, H - 0.5f);
  Uv(q, 0, 0, 1, 1);
  DrawQuad(target, &tex, AlphaBlend(target, kFilterLinear), q);
  auto channel = [&](int x, int y, int sh) {
    return double((tex.getPixel(((x % 4) + 4) % 4, ((y % 2) + 2) % 2) >> sh) & 0xFF);
  };
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const double fx = (x + 0.5) / W * 4 - 0.5, fy = (y + 0.5) / H * 2 - 0.5;
      const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
      const double wx = fx - x0, wy = fy - y0;
      auto sample = [&](int sh) {
        return (channel(x0, y0, sh) * (1 - wx) + channel(x0 + 1, y0, sh) * wx) * (1 - wy) +
               (channel(x0, y0 + 1, sh) * (1 - wx) + channel(x0 + 1, y0 + 1, sh) * wx) * wy;
      };
      const double a = sample(24) / 255;
      for (int sh = 0; sh <= 16; sh += 8) {
        const double expect = sample(sh) * a + double((Background(x, y) >> sh) & 0xFF) * (1 - a);
        ASSERT_NEAR(double((target.getPixel(x, y) >> sh) & 0xFF), expect, 3.0) << x << "," << y << " shift " << sh;
      }
      ASSERT_EQ(target.getPixel(x, y) >> 24, 0u);
    }
}

}  // namespace
}  // namespace hv::el4D
