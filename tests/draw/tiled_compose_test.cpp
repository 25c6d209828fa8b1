// The tiles the full-screen backgrounds compose on the work surface, on
// screens wide enough for the block to be built in the band below the
// screen area: every pixel against the tile it falls in, over random tiles,
// offsets, positions and clips, in 32 and 16 bits; a tile that does not lie
// on its image leaves the screen area black.  The work surface holds other
// pixels before each drawing.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/frame_clock.h"
#include "draw/draw_kinds.h"
#include "draw_env.h"
#include "engine/object_table.h"
#include "support/records.h"

namespace hv::test {
namespace {

class TiledCompose : public ::testing::TestWithParam<PixelFormat> {};

int Mod(int64_t a, int64_t m) { return static_cast<int>(((a % m) + m) % m); }

// Kind 26 with no shake: the composed screen area copied keyed onto the
// screen through ClipRect, so each pixel inside the clip shows its tile's
// pixel unless that is the key.
TEST_P(TiledCompose, EveryPixelShowsItsTile) {
  std::mt19937 gen(4401);
  auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  const float savedFrameTime = g_frameTime;
  for (int trial = 0; trial < 120; ++trial) {
    const int w = rnd(65, 150), h = rnd(1, w - 64), iw = rnd(1, 70), ih = rnd(1, 70);
    DrawEnv env(w, h, GetParam());
    env.MakeWorkSurface();
    const uint32_t key = env.Px(255, 0, 255), background = env.Px(1, 2, 3);
    const uint32_t colours[] = {key, env.Px(10, 20, 30), env.Px(200, 40, 90), env.Px(60, 160, 250), env.Px(250, 250, 8)};
    const int32_t image = env.AddSlot(iw, ih);
    for (int y = 0; y < ih; ++y)
      for (int x = 0; x < iw; ++x) env.slot(image).setPixel(x, y, colours[rnd(0, 4)]);
    env.slot(image).setColorKey(key);
    env.slot(WorkSurface).setColorKey(key);
    const int32_t second = env.AddSlot(iw, ih);
    env.slot(second) = env.slot(image);
    SetSceneImages({image, second});
    // A tile on the image, mostly smaller than a block each way; now and
    // then one of a block or more reaching past the image's left edge, whose
    // copies are all refused.
    const bool off = rnd(0, 4) == 0;
    int l = rnd(0, iw - 1), t = rnd(0, ih - 1);
    int r = rnd(l + 1, std::min(iw, l + (rnd(0, 3) == 0 ? 70 : 31)));
    int b = rnd(t + 1, std::min(ih, t + (rnd(0, 3) == 0 ? 64 : 31)));
    if (off) l = -rnd(1, 5), r = l + rnd(32, 70), t = rnd(0, 5), b = t + rnd(32, 64);
    const int cell2 = -rnd(0, r - l), cell3 = -rnd(0, b - t), px = rnd(-300, 300), py = rnd(-300, 300);
    g_objects.allocate(1);
    ObjectRecord& o = g_objects.records[0];
    o = PlainObject();
    o.set_dBMPID(0);
    o.set_dDrawX1(l), o.set_dDrawY1(t), o.set_dDrawX2(r), o.set_dDrawY2(b);
    o.set_cellWidth(r - l), o.set_cellHeight(b - t);
    o.set_dXdwpos(static_cast<float>(px)), o.set_dYdwpos(static_cast<float>(py));
    o.set_effectCell2(static_cast<float>(cell2)), o.set_effectCell3(static_cast<float>(cell3));
    o.set_dGapSz(0);
    o.set_dDrawFn(26);
    elDraw::FillDrawKindTable(false, 0, env.format == PixelFormat::XRGB8888);
    g_frameTime = 0.0f;
    const int cl = rnd(0, w), ct = rnd(0, h);
    const Rect clip = rnd(0, 2) == 0 ? Rect{0, 0, w, h} : Rect{cl, ct, rnd(cl, w), rnd(ct, h)};
    const std::string what = "trial " + std::to_string(trial) + " screen " + std::to_string(w) + "x" +
                             std::to_string(h) + " tile " + std::to_string(l) + "," + std::to_string(t) + "," +
                             std::to_string(r) + "," + std::to_string(b);
    // The picture drawn over a work surface holding other colours, and
    // over a black one.
    const ObjectRecord start = o;
    auto draw = [&](bool black) {
      env.back->fillAll(background);
      Surface& work = env.slot(WorkSurface);
      for (int y = 0; y < work.height(); ++y)
        for (int x = 0; x < work.width(); ++x) work.setPixel(x, y, black ? 0 : colours[rnd(1, 4)]);
      g_objects.records[0] = start;
      ClipRect = clip;
      DrawObjectKind(26, 0);
      return *env.back;
    };
    const Surface drawn = draw(false);
    if (off) {
      // Only tiles cut by the work surface's edges can be copied; the rest
      // of the screen area shows the black it was cleared to.
      const Surface overBlack = draw(true);
      const std::vector<std::string> diff = Diff(drawn, overBlack);
      ASSERT_TRUE(diff.empty()) << what << " first difference at " << diff[0];
      g_objects.clear();
      continue;
    }
    const int64_t ox = cell2 + px, oy = cell3 + py;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint32_t expect = background;
        if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom) {
          const uint32_t p = env.slot(image).getPixel(l + Mod(x - ox, r - l), t + Mod(y - oy, b - t));
          if (p != key) expect = p;
        }
        ASSERT_EQ(drawn.getPixel(x, y), expect) << what << " at " << x << "," << y;
      }
    g_objects.clear();
  }
  elDraw::FillDrawKindTable(false, 0, true);
  g_frameTime = savedFrameTime;
}

INSTANTIATE_TEST_SUITE_P(Formats, TiledCompose, ::testing::Values(PixelFormat::XRGB8888, PixelFormat::RGB565),
                         [](const auto& info) { return std::string(FormatName(info.param)); });

}  // namespace
}  // namespace hv::test
