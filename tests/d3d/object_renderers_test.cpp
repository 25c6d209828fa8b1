#include "d3d/backgrounds.h"
#include "d3d/object_renderers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "draw/draw_kinds.h"
#include "draw/object_draw.h"
#include "env3d.h"

namespace hv::test {
namespace {

// The texture drawn 1:1 with its top-left texel at (x, y)?
bool ShowsAt(const Surface& s, int x, int y, int w, int h) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (s.getPixel(x + i, y + j) != (Texel(i, j) & 0xFFFFFF)) return false;
  return true;
}

// The plain kinds draw the source at the truncated draw position, 1:1 with
// point sampling, with their blend; without a flat nothing is drawn.
TEST(Renderers3D, PlainKinds) {
  Env3D e(24, 16);
  e.FlatScene(e.Numbered(5, 3), 2.7f, 3.2f);
  for (int32_t k : {0, 1, 39, 14}) {
    g_halfAB = 1;
    EXPECT_TRUE(ShowsAt(e.Draw(k), 2, 3, 5, 3)) << "kind " << k;
  }
  g_halfAB = 0;
  e.Draw(14);
  EXPECT_EQ(e.Lit(), 0);
  EXPECT_TRUE(ShowsAt(e.Draw(15), 2, 3, 5, 3));
  // Half blend over black: half of each channel.
  e.Draw(5);
  EXPECT_EQ(e.back().getPixel(2, 3), 0x080000u);  // 0x10 x 0.5 (0x7F) / 255
  // Translucent with dBlend -40: mode 6 multiplies black by the texel.
  e.obj().set_dBlend(-40);
  e.back().fillAll(0);
  EXPECT_EQ(e.Draw(4).getPixel(3, 3), 0u);
  // No flat: nothing.
  ObjectFlatIndex[0] = 0;
  for (int32_t k : {0, 1, 2, 6, 22, 29, 44, 38}) {
    e.Draw(k);
    EXPECT_EQ(e.Lit(), 0) << k;
  }
}

// The stretched kinds: dSXsize x dSYsize with the top-left at the draw
// position; nothing beyond the game size.
TEST(Renderers3D, StretchedKinds) {
  Env3D e(24, 16);
  ObjectRecord& r = e.FlatScene(e.Numbered(2, 2), 4, 4);
  r.set_dSXsize(8);
  r.set_dSYsize(4);
  e.Draw(2);
  EXPECT_EQ(e.back().getPixel(4, 4), Texel(0, 0) & 0xFFFFFF);
  EXPECT_EQ(e.back().getPixel(11, 7), Texel(1, 1) & 0xFFFFFF);
  EXPECT_EQ(e.back().getPixel(12, 4), 0u);
  EXPECT_EQ(e.Lit(), 32);
  r.set_dSXsize(25);  // beyond the game width
  e.Draw(2);
  EXPECT_EQ(e.Lit(), 0);
}

// A quarter turn draws the image turned clockwise about its centre.
TEST(Renderers3D, RotateKind) {
  Env3D e(24, 16);
  ObjectRecord& r = e.FlatScene(e.Numbered(4, 2), 6, 6);
  r.set_dAngle(64 + 256 * 3);  // a quarter turn, masked to 64 and written back
  e.Draw(6);
  EXPECT_EQ(r.dAngle(), 64);
  // Centre (8, 7); the box turns to x 7..9, y 5..9: the texture's rows run
  // down the screen, its top row at the right.  Pixel centres sit half a
  // texel off the 1:1 grid across the turned rows, so column 8 samples the
  // texture's second row.
  EXPECT_EQ(e.Lit(), 8);
  for (int y = 5; y < 9; ++y) {
    EXPECT_EQ(e.back().getPixel(8, y), Texel(y - 5, 1) & 0xFFFFFF) << y;
    EXPECT_NE(e.back().getPixel(7, y), 0u) << y;
  }
  EXPECT_EQ(e.back().getPixel(9, 6), 0u);
  EXPECT_EQ(e.back().getPixel(8, 9), 0u);
}

// Zoom rules of the rotated family: 100 the cell size, 9999 dSXsize x
// dSYsize, others cell size x zoom / 100; centred on the cell box; kind 7
// clamps the zoom and keeps the top-left at the draw position.
TEST(Renderers3D, RotatedFamilyZoom) {
  Env3D e(40, 30);
  ObjectRecord& r = e.FlatScene(e.Numbered(4, 4), 10, 10);
  r.set_dBlend(100);
  struct Case {
    float zoom;
    int lit;
    int left, top;
  } cases[] = {{100, 16, 10, 10}, {200, 64, 8, 8}, {50, 4, 11, 11}, {9999, 6 * 2, 9, 11}};
  r.set_dSXsize(6);
  r.set_dSYsize(2);
  for (const Case& c : cases) {
    r.set_dZoom(c.zoom);
    e.Draw(29);
    EXPECT_EQ(e.Lit(), c.lit) << c.zoom;
    EXPECT_NE(e.back().getPixel(c.left, c.top), 0u) << c.zoom;
    EXPECT_EQ(e.back().getPixel(c.left - 1, c.top), 0u) << c.zoom;
  }
  r.set_dZoom(400);
  e.Draw(7);
  EXPECT_EQ(r.dZoom(), 100.0f);
  EXPECT_EQ(e.Lit(), 16);
  r.set_dZoom(50);
  e.Draw(7);
  EXPECT_EQ(e.Lit(), 4);
  EXPECT_NE(e.back().getPixel(10, 10), 0u);  // not centred
}

// Position precision: point filtering snaps the corner to whole pixels,
// linear leaves it fractional; min point / mag linear snaps only below 100.
TEST(Renderers3D, PositionSnapFollowsTheFilters) {
  Env3D e(40, 30);
  ObjectRecord& r = e.FlatScene(e.Numbered(4, 4), 10, 10);
  r.set_dXdwpos(10.25f);
  r.set_cellWidth(5);  // x0 = 10.25 + 2.5 - w / 2 with w = 5 x zoom / 100
  const int32_t flat = ObjectFlat(0);
  struct Case {
    int32_t min, mag;
    float zoom;
    bool snapped;
  } cases[] = {{1, 1, 100, true},  {1, 1, 50, true},  {2, 2, 100, false},
               {2, 2, 50, false},  {1, 2, 50, true},  {1, 2, 100, false}};
  for (const Case& c : cases) {
    el4D::SelectTextureFilters(c.min, c.mag);
    r.set_dZoom(c.zoom);
    e.Draw(29);
    const float w = c.zoom == 100.0f ? 5.0f : 5.0f * (c.zoom * 0.01f);
    const float x0 = 10.25f + 2.5f - w / 2;
    const float tl = FlatTable[flat].vertices[1].sx;
    EXPECT_FLOAT_EQ(tl, c.snapped ? std::trunc(x0) : x0) << c.min << c.mag << " " << c.zoom;
  }
}

// A digit sheet of 11 cells, 2 x 1 pixels each, cell c coloured c + 1.
int32_t DigitSheet(Env3D& e) {
  const int32_t t = e.Texture(22, 1);
  for (int x = 0; x < 22; ++x) e.slot(t).setPixel(x, 0, 0xFF000000u | static_cast<uint32_t>(x / 2 + 1));
  return t;
}

// l0 as digit cells from the units leftward; the minus sign after the
// highest digit; 0 as one digit.
TEST(Renderers3D, NumberDigits) {
  Env3D e(40, 8);
  ObjectRecord& r = e.FlatScene(DigitSheet(e), 35, 2);
  r.set_cellWidth(2);
  r.set_cellHeight(1);
  r.set_cellsPerRow(11);
  r.set_dDrawX2(2);
  r.set_dDrawY2(1);
  r.set_dGapSz(1);
  struct Case {
    int32_t value;
    std::vector<int> cells;  // units first
  } cases[] = {{0, {0}}, {-305, {5, 0, 3, 10}}, {INT32_MIN, {8, 4, 6, 3, 8, 4, 7, 4, 1, 2, 10}}, {1000, {0, 0, 0, 1}}};
  for (const Case& c : cases) {
    r.set_l(0, c.value);
    for (int32_t kind : {22, 31}) {
      e.Draw(kind);
      for (size_t i = 0; i < c.cells.size(); ++i) {
        const int x = 35 - static_cast<int>(i) * 3;
        EXPECT_EQ(e.back().getPixel(x, 2), static_cast<uint32_t>(c.cells[i] + 1))
            << c.value << " place " << i << " kind " << kind;
      }
      EXPECT_EQ(e.Lit(), static_cast<int>(c.cells.size()) * 2) << c.value << " kind " << kind;
    }
  }
  r.set_cellsPerRow(0);
  e.Draw(22);
  EXPECT_EQ(e.Lit(), 0);
}

// The object text as a format of l0; byte 11 is cleared.
TEST(Renderers3D, TextKinds) {
  Env3D e(40, 8);
  // Sheet of codes 32..63 in one row, 1 x 1 cells coloured code - 31.
  const int32_t t = e.Texture(32, 1);
  for (int x = 0; x < 32; ++x) e.slot(t).setPixel(x, 0, 0xFF000000u | static_cast<uint32_t>(x + 1));
  ObjectRecord& r = e.Scene(t, 1, 4, 2);
  e.MakeFlats();
  r.set_cellWidth(1);
  r.set_cellHeight(1);
  r.set_cellsPerRow(32);
  r.set_dGapSz(1);
  r.set_l(0, 7);
  std::memcpy(r.text(), "%d%d", 5);
  e.Draw(38);
  EXPECT_EQ(e.back().getPixel(4, 2), 24u);  // '7' = 55: cell 23
  EXPECT_EQ(e.back().getPixel(6, 2), 24u);
  EXPECT_EQ(e.Lit(), 2);
  std::memcpy(r.text(), "123456789012", 12);  // no zero in bytes 0..11
  e.Draw(46);
  EXPECT_EQ(r.text()[11], 0);
  EXPECT_EQ(e.Lit(), 11);
  std::memcpy(r.text(), "%s%n%f%p", 9);  // conversions without integers draw nothing
  e.Draw(47);
  EXPECT_EQ(e.Lit(), 0);
}

// Line effects: kind 10 with a block size below 1 stores 1 and draws every
// row; kind 11 with an interval of 1 draws every row but the first.
TEST(Renderers3D, LineEffects) {
  Env3D e(20, 12);
  ObjectRecord& r = e.FlatScene(e.Numbered(3, 5), 2, 2);
  r.set_dDwSize(-5);
  EXPECT_TRUE(ShowsAt(e.Draw(10), 2, 2, 3, 5));
  EXPECT_EQ(r.dDwSize(), 1);
  r.set_dDwSize(2);  // each block shows its first row twice
  e.Draw(10);
  EXPECT_EQ(e.back().getPixel(2, 3), Texel(0, 0) & 0xFFFFFF);
  EXPECT_EQ(e.back().getPixel(2, 4), Texel(0, 2) & 0xFFFFFF);
  EXPECT_EQ(e.back().getPixel(2, 7), Texel(0, 4) & 0xFFFFFF);  // the last block draws both rows
  r.set_dDwSize(2000000000);  // a huge block costs nothing beyond the screen
  e.Draw(10);
  EXPECT_EQ(e.Lit(), 3 * 10);
  r.set_dLineIv(1);
  e.Draw(11);
  EXPECT_EQ(e.back().getPixel(2, 2), 0u);
  EXPECT_EQ(e.Lit(), 3 * 4);
  // Kind 12 with a gap of 0 draws the source in place; with -3 every
  // column moves down by 3 to 8.
  r.set_dGapSz(0);
  EXPECT_TRUE(ShowsAt(e.Draw(12), 2, 2, 3, 5));
  r.set_dGapSz(-3);
  e.Draw(12);
  for (int y = 2; y < 5; ++y)
    for (int x = 2; x < 5; ++x) EXPECT_EQ(e.back().getPixel(x, y), 0u) << x << "," << y;
  EXPECT_GE(e.Lit(), 3 * 2);  // each column starts 3 to 8 rows down, clipped at the bottom
}

// Wipes: pattern 2 with nothing revealed draws nothing; past the last
// strip the whole image; patterns 6 and 9 cut bands.
TEST(Renderers3D, WipeReveal) {
  Env3D e(20, 20);
  ObjectRecord& r = e.FlatScene(e.Numbered(8, 8), 2, 2);
  r.set_dDwType(2);
  r.set_dLineIv(2);
  r.set_dGapSz(1);
  r.set_dDwSize(0);
  e.Draw(24);
  EXPECT_EQ(e.Lit(), 0);
  r.set_dDwSize((8 / 2) * 1 + 2 + 1);
  EXPECT_TRUE(ShowsAt(e.Draw(24), 2, 2, 8, 8));
  r.set_dDwSize(1);  // strip 0 (the bottom one) shows its lowest row
  e.Draw(24);
  EXPECT_EQ(e.Lit(), 8);
  EXPECT_EQ(e.back().getPixel(2, 9), Texel(0, 7) & 0xFFFFFF);
  for (int32_t s : {0, -2}) {  // strip sizes that would never end
    r.set_dLineIv(s);
    e.Draw(24);
    EXPECT_EQ(e.Lit(), 0) << s;
  }
  r.set_dDwType(6);
  r.set_dDwSize(2);
  e.Draw(24);
  EXPECT_EQ(e.Lit(), 2 * 2 * 8);
  EXPECT_EQ(e.back().getPixel(9, 5), Texel(7, 3) & 0xFFFFFF);
  r.set_dDwType(9);
  e.Draw(24);
  EXPECT_EQ(e.Lit(), 8 * 4);
  EXPECT_EQ(e.back().getPixel(2, 4), Texel(0, 2) & 0xFFFFFF);
  r.set_dDwType(10);
  e.Draw(24);
  EXPECT_EQ(e.Lit(), 0);
}

// Perspective weights: equal for a parallelogram, in the ratio of the
// parallel edges for a trapezoid, 1 without any crossing.
TEST(Renderers3D, QuadPerspectiveWeights) {
  float w[4];
  el4D::QuadPerspectiveWeights({0, 0}, {10, 0}, {0, 6}, {10, 6}, w);
  for (float k : w) EXPECT_FLOAT_EQ(k, w[0]);
  EXPECT_GT(w[0], 0.0f);
  el4D::QuadPerspectiveWeights({2, 0}, {12, 0}, {0, 6}, {10, 6}, w);  // parallelogram
  for (float k : w) EXPECT_NEAR(k, w[0], 1e-4);
  el4D::QuadPerspectiveWeights({3, 0}, {7, 0}, {0, 10}, {10, 10}, w);  // top 4 wide, bottom 10
  EXPECT_NEAR(w[0], w[1], 1e-4);
  EXPECT_NEAR(w[2], w[3], 1e-4);
  EXPECT_NEAR(w[2] / w[0], 10.0 / 4.0, 1e-4);
  el4D::QuadPerspectiveWeights({0, 0}, {0, 0}, {0, 0}, {0, 0}, w);
  for (float k : w) EXPECT_EQ(k, 1.0f);
}

// Free quads: rectangle offsets draw the source undistorted; left and
// right swapped are culled; weights that are not positive draw nothing;
// the rhw values are 1 again afterwards.
TEST(Renderers3D, FreeQuads) {
  Env3D e(24, 16);
  ObjectRecord& r = e.FlatScene(e.Numbered(4, 3), 5, 4);
  auto corners = [&](std::initializer_list<float> f) {
    int k = 0;
    for (float v : f) r.set_fUser(k++, v);
  };
  corners({0, 0, 4, 0, 0, 3, 4, 3});
  EXPECT_TRUE(ShowsAt(e.Draw(44), 5, 4, 4, 3));
  for (const el4D::Vertex& v : FlatTable[ObjectFlat(0)].vertices) EXPECT_EQ(v.rhw, 1.0f);
  corners({4, 0, 0, 0, 4, 3, 0, 3});
  e.Draw(45);
  EXPECT_EQ(e.Lit(), 0);
  // Three corners on the line through the crossings: weights of 0.
  corners({0, 0, 4, 0, 0, 4, 2, 2});
  e.Draw(44);
  EXPECT_EQ(e.Lit(), 0);
  corners({0, 0, NAN, 0, 0, 3, 4, 3});
  e.Draw(44);
  EXPECT_EQ(e.Lit(), 0);
  // A trapezoid draws, and its texture follows the perspective.
  corners({1, 0, 3, 0, 0, 3, 4, 3});
  e.Draw(44);
  EXPECT_GT(e.Lit(), 4);
}

// Motion blur: dMBdiv images along this frame's movement, each with the
// split blend, the fields restored and the effect cells updated.
TEST(Renderers3D, MotionBlur) {
  Env3D e(30, 6);
  ObjectRecord& r = e.FlatScene(e.OnePixel(0xFF00FF00), 10, 2);
  r.set_cXpos(100);
  r.set_cXnpos(108);
  r.set_dMBdiv(4);
  r.set_dBlend(400);  // trunc(400 / 4 + 0.999) = 100 per image: opaque
  r.set_dAngle(256 + 0);  // masked to 0, as the remembered angle
  r.set_effectCell0(256);
  r.set_effectCell1(100);
  r.set_effectCell2(1);
  r.set_effectCell3(1);
  e.Draw(29);
  for (int x : {4, 6, 8, 10}) EXPECT_EQ(e.back().getPixel(x, 2), 0x00FF00u) << x;
  for (int x : {5, 7, 9, 11}) EXPECT_EQ(e.back().getPixel(x, 2), 0u) << x;
  EXPECT_EQ(r.dMBdiv(), 4);
  EXPECT_EQ(r.dBlend(), 400);
  EXPECT_EQ(r.dXdwpos(), 10.0f);
  EXPECT_EQ(r.dAngle(), 0);
  EXPECT_EQ(r.effectCell0(), 0);
  // Negative n draws nothing but still records this frame's values.
  r.set_dMBdiv(-1);
  r.set_dAngle(20);
  r.set_dZoom(50);
  e.Draw(30);
  EXPECT_EQ(e.Lit(), 0);
  EXPECT_EQ(r.effectCell0(), 20);
  EXPECT_EQ(r.effectCell1(), 50.0f);
}

// Kind 48: the plain pass, then an additive or inverting second pass.
TEST(Renderers3D, OverlayKind) {
  Env3D e(10, 6);
  ObjectRecord& r = e.FlatScene(e.OnePixel(0xFF404040), 2, 2);
  r.set_dBlend(0);
  EXPECT_EQ(e.Draw(48).getPixel(2, 2), 0x404040u);
  r.set_dBlend(100);
  EXPECT_EQ(e.Draw(48).getPixel(2, 2), 0x808080u);
  r.set_dBlend(-100);  // source x (1 - destination)
  const uint32_t inv = e.Draw(48).getPixel(2, 2) & 0xFF;
  EXPECT_NEAR(double(inv), 0x40 * (255 - 0x40) / 255.0, 1.0);
}

// Every cell of the configuration matrix (3D usable x 3D mode x depth):
// which renderer each of the 49 kinds holds.
TEST(Renderers3D, DrawKindMatrix) {
  using R = DrawKindRenderer;
  R d3d[kDrawKindCount] = {};
  d3d[0] = d3d[39] = el4D::DrawImageKeyed;
  d3d[1] = el4D::DrawImageOpaque;
  d3d[2] = el4D::DrawStretchedKeyed;
  d3d[3] = el4D::DrawStretchedOpaque;
  d3d[4] = el4D::DrawSpriteTranslucent;
  d3d[5] = el4D::DrawSpriteHalfBlend;
  d3d[6] = el4D::DrawObjectRotate;
  d3d[7] = el4D::DrawObjectRotZoomKeyed;
  d3d[8] = el4D::DrawImageWaveObject;
  d3d[9] = el4D::DrawTiledScrollObject;
  d3d[13] = el4D::DrawSineStripsObject;
  d3d[27] = el4D::DrawTiledTranslucent;
  d3d[28] = el4D::DrawTiledAdditiveScaled;
  d3d[10] = el4D::DrawScanlineRepeat;
  d3d[11] = el4D::DrawStripeSkip;
  d3d[12] = el4D::DrawLineJitter;
  d3d[14] = el4D::DrawImageKeyedParitySet;
  d3d[15] = el4D::DrawImageKeyedParityClear;
  d3d[16] = el4D::DrawStretchedKeyedAlways;
  d3d[17] = el4D::DrawStretchedHalfBlend;
  d3d[18] = el4D::DrawStretchedKeyedParitySet;
  d3d[19] = el4D::DrawStretchedKeyedParityClear;
  d3d[20] = el4D::DrawSpriteAdditiveScaled;
  d3d[21] = el4D::DrawSpriteAdditive;
  d3d[22] = el4D::DrawNumberDigits;
  d3d[23] = el4D::DrawStretchedAdditive;
  d3d[24] = el4D::DrawWipeReveal;
  d3d[29] = d3d[35] = el4D::DrawObjectRotZoomTranslucent;
  d3d[30] = d3d[36] = el4D::DrawObjectRotZoomAdditive;
  d3d[31] = d3d[42] = el4D::DrawObjectNumberTranslucent;
  d3d[32] = d3d[43] = el4D::DrawObjectNumberAdditive;
  d3d[33] = el4D::DrawStretchedTranslucent;
  d3d[34] = el4D::DrawStretchedAdditiveScaled;
  d3d[38] = el4D::DrawTextObject;
  d3d[41] = el4D::DrawObjectRotZoomModulate;
  d3d[44] = el4D::DrawQuadTranslucent;
  d3d[45] = el4D::DrawQuadAdditive;
  d3d[46] = el4D::DrawTextObjectTranslucent;
  d3d[47] = el4D::DrawTextObjectAdditive;
  d3d[48] = el4D::DrawObjectRotZoomOverlay;
  auto in = [](int k, std::initializer_list<std::pair<int, int>> ranges) {
    for (auto [a, b] : ranges)
      if (k >= a && k <= b) return true;
    return false;
  };
  for (bool usable : {false, true})
    for (int32_t mode : {0, 1})
      for (bool wide : {true, false}) {
        elDraw::FillDrawKindTable(false, 0, wide);
        R soft[kDrawKindCount];
        std::copy(std::begin(DrawKindTable), std::end(DrawKindTable), soft);
        el4D::FillDrawKindTable(usable, mode, wide);
        for (int k = 0; k < kDrawKindCount; ++k) {
          const bool shared = in(k, {{0, 24}, {27, 34}, {38, 39}});
          const bool only3D = in(k, {{35, 36}, {41, 48}});
          R expect = elDraw::DrawObjectNone;
          if (shared) {
            if (usable && mode == 1)
              expect = d3d[k];
            else if (usable && k == 27)
              expect = el4D::TiledTranslucentFlatOrSoftware;  // through the flat when there is one
            else if (usable && k == 28)
              expect = el4D::TiledAdditiveFlatOrSoftware;
            else
              expect = soft[k];
          } else if (only3D) {
            expect = usable ? d3d[k] : elDraw::DrawObjectNone;
          } else {
            expect = soft[k];  // 25, 26 software in every configuration; 37, 40 none
          }
          EXPECT_EQ(DrawKindTable[k], expect) << "usable " << usable << " mode " << mode << " wide " << wide
                                              << " kind " << k;
        }
        EXPECT_EQ(DrawKindTable[37], elDraw::DrawObjectNone);
        EXPECT_EQ(DrawKindTable[40], elDraw::DrawObjectNone);
        EXPECT_EQ(PointFilterSelector != nullptr, usable);
        EXPECT_EQ(TextureFilterSelector != nullptr, usable);
      }
  el4D::FillDrawKindTable(false, 0, true);
}

}  // namespace
}  // namespace hv::test
