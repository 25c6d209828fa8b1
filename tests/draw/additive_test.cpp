// The additive renderer and the additive sprite draw kinds against a plain
// per-pixel reference kept here: random sprites (transparent, saturating and
// stray-bit pixels), random places across every edge of the target and of a
// random clip, random source rectangles, in every pixel layout the renderer
// has a row form for and in one it has not.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "draw/draw_kinds.h"
#include "draw/sprites.h"
#include "core/int_math.h"
#include "draw_env.h"
#include "random_pixels.h"
#include "engine/object_pass.h"
#include "engine/object_table.h"
#include "support/records.h"

namespace hv::test {
namespace {

// Each channel mask m: min((d & m) + (s & m), m); bits outside the masks
// cleared.
uint32_t ReferenceAdd(uint32_t d, uint32_t s, const uint32_t (&masks)[3]) {
  uint64_t out = 0;
  for (uint32_t m : masks) out |= std::min<uint64_t>(uint64_t{d & m} + (s & m), m);
  return static_cast<uint32_t>(out);
}

const Layout kLayouts[] = {
    {"XRGB8888", PixelFormat::XRGB8888, {0x00FF0000, 0x0000FF00, 0x000000FF}},
    {"RGB565", PixelFormat::RGB565, {0xF800, 0x07E0, 0x001F}},
    {"RGB555", PixelFormat::RGB555, {0x7C00, 0x03E0, 0x001F}},
    {"BGR565", PixelFormat::RGB565, {0x001F, 0x07E0, 0xF800}},           // fields in another order
    {"RGBX8888", PixelFormat::XRGB8888, {0xFF000000, 0x00FF0000, 0x0000FF00}},  // the fourth byte a channel
    {"10-bit", PixelFormat::XRGB8888, {0x3FF00000, 0x000FFC00, 0x000003FF}},    // no row form
};


// The source rectangle of `from` added at (x, y) of `to`, pixel by pixel in
// row order, inside clip and the target.
void ReferenceDrawAdd(Surface& to, const Surface& from, int x, int y, Rect src, Rect clip, const uint32_t (&masks)[3]) {
  ReferenceBlend(to, from, x, y, src, clip, [&](uint32_t d, uint32_t s) { return ReferenceAdd(d, s, masks); });
}

int DrawAddIn(PixelFormat f, int x, int y, int32_t slot, const Rect& src) {
  return f == PixelFormat::XRGB8888 ? elDraw::DrawAdd<uint32_t>(x, y, slot, src)
                                    : elDraw::DrawAdd<uint16_t>(x, y, slot, src);
}

TEST(AdditiveRenderer, EqualsThePerPixelRuleAcrossLayoutsWidthsAndEdges) {
  constexpr int kW = 37, kH = 29;
  std::mt19937 rng(20261219);
  for (const Layout& lay : kLayouts) {
    DrawEnv env(kW, kH, lay.surface);
    g_pixelFormat = MakePixelFormatInfo(lay.masks[0], lay.masks[1], lay.masks[2]);
    for (int n = 0; n < 300; ++n) {
      const auto [k, src, clip, x, y] = MakeRandomCase(env, rng, kW, kH, n);
      Surface want = *env.back;
      ReferenceDrawAdd(want, env.slot(k), x, y, src, clip, lay.masks);
      ASSERT_EQ(DrawAddIn(lay.surface, x, y, k, src), 1);
      ASSERT_EQ(Differences(*env.back, want), std::vector<std::string>{})
          << lay.name << " case " << n << ": " << src.width() << "x" << src.height() << " at " << x << "," << y;
    }
  }
}

// A surface added onto itself with the rectangles overlapping reads the
// pixels the earlier ones of the same call wrote, in row order.
TEST(AdditiveRenderer, OntoItsOwnSurfaceKeepsThePixelOrder) {
  std::mt19937 rng(7);
  for (const Layout& lay : kLayouts) {
    DrawEnv env(24, 12, lay.surface);
    g_pixelFormat = MakePixelFormatInfo(lay.masks[0], lay.masks[1], lay.masks[2]);
    const int32_t k = env.AddSlot(24, 12);
    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{3, 1}, std::pair{-2, 0}}) {
      FillRandom(env.slot(k), rng);
      Surface want = env.slot(k);
      const Surface before = want;
      const Rect src{4, 2, 20, 10};
      ReferenceDrawAdd(want, want, 4 + dx, 2 + dy, src, Rect{0, 0, 24, 12}, lay.masks);
      g_screen.backBuffer = &env.slot(k);
      ASSERT_EQ(DrawAddIn(lay.surface, 4 + dx, 2 + dy, k, src), 1);
      g_screen.backBuffer = env.back.get();
      EXPECT_EQ(Differences(env.slot(k), want), std::vector<std::string>{}) << lay.name << " shift " << dx << "," << dy;
      EXPECT_NE(Differences(before, want), std::vector<std::string>{}) << "the case adds nothing";
    }
  }
}

// The additive sprite kinds (21, and 20 at strength 1) as an object draws
// them: the source added at the truncated draw position within ClipRect and
// the cell box, the source rectangle cut to the game area; cell boxes inside
// the screen and across its edges, larger and smaller than the source, clips
// of every kind.
TEST(AdditiveSpriteKind, EqualsThePerPixelRuleInsideTheCellBox) {
  constexpr int kW = 40, kH = 30;
  std::mt19937 rng(99);
  for (const Layout& lay : kLayouts) {
    if (lay.name == "10-bit") continue;  // the table's renderers of the screen formats
    DrawEnv env(kW, kH, lay.surface);
    g_pixelFormat = MakePixelFormatInfo(lay.masks[0], lay.masks[1], lay.masks[2]);
    const bool is32 = lay.surface == PixelFormat::XRGB8888;
    elDraw::FillDrawKindTable(false, 0, is32);
    const int32_t image = env.AddSlot(16, 12);
    SetSceneImages({image, image});
    env.MakeWorkSurface();
    g_objects.allocate(1);
    for (int n = 0; n < 400; ++n) {
      FillRandom(env.slot(image), rng);
      FillRandom(*env.back, rng);
      FillRandom(env.slot(WorkSurface), rng);  // nothing may come through from the last call
      const Rect clip = n % 4 == 0 ? Rect{0, 0, kW, kH} : RandomClip(rng, kW, kH);
      ClipRect = clip;
      const int l = Between(rng, 0, 10), t = Between(rng, 0, 8);
      const Rect src{l, t, Between(rng, l + 1, 16), Between(rng, t + 1, 12)};
      const int cw = Between(rng, 1, 14), ch = Between(rng, 1, 14);
      const float x = static_cast<float>(Between(rng, -cw - 3, kW + 2)) + 0.75f;
      const float y = static_cast<float>(Between(rng, -ch - 3, kH + 2)) + 0.25f;
      ObjectRecord& r = g_objects.records[0];
      r = PlainObject();
      r.set_dXdwpos(x);
      r.set_dYdwpos(y);
      r.set_dDrawX1(src.left);
      r.set_dDrawY1(src.top);
      r.set_dDrawX2(src.right);
      r.set_dDrawY2(src.bottom);
      r.set_cellWidth(cw);
      r.set_cellHeight(ch);
      r.set_dBlend(100);  // kind 20 at strength 1 adds like kind 21
      const int32_t kind = n % 2 ? 21 : 20;
      r.set_dDrawFn(kind);
      const int X = TruncToInt(x), Y = TruncToInt(y);
      const Rect cut{l, t, std::min(src.right, l + cw), std::min(src.bottom, t + ch)};
      const Rect box{std::max(clip.left, X), std::max(clip.top, Y), std::min(clip.right, X + cw),
                     std::min(clip.bottom, Y + ch)};
      Surface want = *env.back;
      ReferenceDrawAdd(want, env.slot(image), X, Y, cut, box, lay.masks);
      DrawObjectKind(kind, 0);
      ASSERT_EQ(Differences(*env.back, want), std::vector<std::string>{})
          << lay.name << " kind " << kind << " case " << n << ": cell " << cw << "x" << ch << " at " << x << "," << y << " source "
          << src.left << "," << src.top << "-" << src.right << "," << src.bottom;
      EXPECT_EQ(ClipRect.left, clip.left);
      EXPECT_EQ(ClipRect.right, clip.right);
      EXPECT_EQ(g_screen.backBuffer, env.back.get());
    }
    g_objects.clear();
  }
  elDraw::FillDrawKindTable(false, 0, true);
}

// A source rectangle running past its image but not within the game width:
// cut to the game width first, it lies on the image and is drawn.
TEST(AdditiveSpriteKind, TheSourceIsCutToTheGameWidthBeforeItIsChecked) {
  const uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
  DrawEnv env(40, 10);
  elDraw::FillDrawKindTable(false, 0, true);
  const int32_t image = env.AddSlot(48, 4);
  std::mt19937 rng(3);
  FillRandom(env.slot(image), rng);
  FillRandom(*env.back, rng);
  SetSceneImages({image, image});
  env.MakeWorkSurface();
  g_objects.allocate(1);
  ObjectRecord& r = g_objects.records[0];
  r = PlainObject();
  r.set_dXdwpos(3.0f);
  r.set_dYdwpos(2.0f);
  r.set_dDrawX2(60);
  r.set_dDrawY2(4);
  r.set_cellWidth(6);
  r.set_cellHeight(4);
  Surface want = *env.back;
  ReferenceDrawAdd(want, env.slot(image), 3, 2, Rect{0, 0, 6, 4}, Rect{3, 2, 9, 6}, masks);
  ASSERT_NE(Differences(*env.back, want), std::vector<std::string>{});
  DrawObjectKind(21, 0);
  EXPECT_EQ(Differences(*env.back, want), std::vector<std::string>{});
  g_objects.clear();
}

}  // namespace
}  // namespace hv::test
