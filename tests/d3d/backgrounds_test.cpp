// The 3D backgrounds (draw kinds 8, 9, 13, 27, 28 through a flat) against
// the pictures their software forms give on the same sources.
#include "d3d/backgrounds.h"

#include <gtest/gtest.h>

#include "core/frame_clock.h"
#include "d3d/flats.h"
#include "draw/draw_kinds.h"
#include "env3d.h"

namespace hv::test {
namespace {

struct FrameTime {
  float saved = g_frameTime;
  explicit FrameTime(float t) { g_frameTime = t; }
  ~FrameTime() { g_frameTime = saved; }
};

// The tiled scroll covers the screen with the tile shifted by the position,
// as the software scroll does (first tile at (1 mod 3) - 3 = -2), and its
// offsets stay within a tile.
TEST(Backgrounds3D, TiledScrollCoversTheScreenLikeTheSoftwareOne) {
  Env3D e(8, 4);
  ObjectRecord& r = e.FlatScene(e.Numbered(3, 2), 1.0f, 0.0f);
  r.set_dTilXSp(30);
  FrameTime ft(0.5f);
  const Surface& s = e.Draw(9);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(s.getPixel(x, y), Shown((x + 2) % 3, (y + 2) % 2)) << x << "," << y;
  EXPECT_GE(r.effectCell2(), -3.0f);
  EXPECT_LE(r.effectCell2(), 0.0f);
  // Without a flat nothing is drawn, but the scroll goes on.
  ObjectFlatIndex[0] = 0;
  r.set_effectCell2(-1.0f);
  r.set_dTilXSp(2);
  e.Draw(9);
  EXPECT_EQ(e.Lit(), 0);
  EXPECT_FLOAT_EQ(r.effectCell2(), 0.0f);
}

// The wave's rows at the offsets of the software table (mode 1, amplitude
// 4: +4, -3, +3, -3), the sign kept alternating.
TEST(Backgrounds3D, WaveRowsMatchTheSoftwareOffsets) {
  Env3D e(12, 4);
  ObjectRecord& r = e.FlatScene(e.Numbered(3, 4), 4.0f, 0.0f);
  r.set_dWaveMd(1);
  r.set_dWaveWt(4);
  r.set_effectCell0(1);
  const Surface& s = e.Draw(8);
  const int at[4] = {8, 1, 7, 1};
  for (int y = 0; y < 4; ++y)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.getPixel(at[y] + i, y), Shown(i, y)) << "row " << y;
  EXPECT_EQ(e.Lit(), 12);
  EXPECT_EQ(r.effectCell0(), 1);
}

// The drum of five rows at phase 0.5: ends 3, 0, 0, 3, 3, so screen row 0
// shows source row 0 and rows 1 to 3 source row 3, as in software.
TEST(Backgrounds3D, DrumRowsMatchTheSoftwareDrum) {
  Env3D e(4, 6);
  ObjectRecord& r = e.FlatScene(e.Numbered(2, 5), 1.0f, 0.0f);
  r.set_dDwType(1);
  r.set_effectCell1(0.5f);
  const Surface& s = e.Draw(13);
  const int source[4] = {0, 3, 3, 3};
  for (int y = 0; y < 4; ++y)
    for (int i = 0; i < 2; ++i) EXPECT_EQ(s.getPixel(1 + i, y), Shown(i, source[y])) << "row " << y;
  EXPECT_EQ(e.Lit(), 8);
  // One row: no drum, no fault.
  r.set_dDrawY2(1);
  e.Draw(13);
  EXPECT_EQ(e.Lit(), 0);
}

// Kinds 27 and 28 draw through the object's flat also outside 3D mode 1
// (no size test there), and kind 27 in mode 1 keeps its size test.
TEST(Backgrounds3D, TiledBlendsThroughTheFlat) {
  Env3D e(8, 4);
  const int32_t tex = e.Numbered(4, 4);
  ObjectRecord& r = e.Scene(tex, 1, 0.0f, 0.0f);
  r.set_dDrawFn(27);  // a kind that keeps its flat in 3D mode 0
  e.MakeFlats(0);
  ASSERT_NE(ObjectFlat(0), 0);
  for (int32_t kind : {27, 28}) {
    el4D::FillDrawKindTable(true, 0, true);
    r.set_dSXsize(100.0f);  // larger than the game
    e.back().fillAll(0);
    DrawObjectKind(kind, 0);
    EXPECT_EQ(e.Lit(), 32) << kind;
  }
  e.Draw(27);
  EXPECT_EQ(e.Lit(), 0);
  EXPECT_EQ(e.Draw(28).getPixel(5, 1), Shown(1, 1));
}

}  // namespace
}  // namespace hv::test
