// The translucent and scaled additive renderers against a plain per-pixel
// reference kept here: every pair of channel values for a table of factors
// (the edges 0 and 1, fractions whose products round, negative, beyond 1,
// huge, infinite, not a number), then random sprites (transparent,
// saturating and stray-bit pixels) at random places across every edge of
// the target and of a random clip, random source rectangles, in every pixel
// layout the renderers have a row form for and in one they have not (channels
// of at most 8 bits, as in every screen format), and a
// surface drawn onto itself.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "draw/sprites.h"
#include "draw_env.h"
#include "random_pixels.h"

namespace hv::test {
namespace {

// One channel of the translucent rule: trunc(d x (1 - alpha) + s x alpha) in
// single precision, the products rounded before the sum, within 0..max (a
// NaN gives 0).
uint32_t ReferenceAlphaChannel(uint32_t d, uint32_t s, uint32_t max, float alpha) {
  const float keep = static_cast<float>(d) * (1.0f - alpha);
  const float take = static_cast<float>(s) * alpha;
  const float v = keep + take;
  if (std::isnan(v) || v <= 0.0f) return 0;
  return v >= static_cast<float>(max) ? max : static_cast<uint32_t>(std::trunc(v));
}
// One channel of the scaled rule: d + trunc(k x s), the product in single
// precision, within 0..max (a NaN product gives 0).
uint32_t ReferenceScaledChannel(uint32_t d, uint32_t s, uint32_t max, float k) {
  const float p = static_cast<float>(s) * k;
  if (std::isnan(p)) return 0;
  const double v = static_cast<double>(d) + std::trunc(static_cast<double>(p));
  return v <= 0.0 ? 0u : (v >= static_cast<double>(max) ? max : static_cast<uint32_t>(v));
}

enum class Op { kAlpha, kScaled };

uint32_t ReferencePixel(Op op, uint32_t d, uint32_t s, const uint32_t (&masks)[3], float k) {
  uint32_t out = 0;
  for (uint32_t m : masks) {
    const int shift = std::countr_zero(m);
    const uint32_t max = m >> shift, dc = (d >> shift) & max, sc = (s >> shift) & max;
    const uint32_t c = op == Op::kAlpha ? ReferenceAlphaChannel(dc, sc, max, k) : ReferenceScaledChannel(dc, sc, max, k);
    out |= c << shift;
  }
  return out;
}

const Layout kLayouts[] = {
    {"XRGB8888", PixelFormat::XRGB8888, {0x00FF0000, 0x0000FF00, 0x000000FF}},
    {"RGB565", PixelFormat::RGB565, {0xF800, 0x07E0, 0x001F}},
    {"RGB555", PixelFormat::RGB555, {0x7C00, 0x03E0, 0x001F}},
    {"BGR565", PixelFormat::RGB565, {0x001F, 0x07E0, 0xF800}},                  // fields in another order
    {"RGBX8888", PixelFormat::XRGB8888, {0xFF000000, 0x00FF0000, 0x0000FF00}},  // the fourth byte a channel
    {"4-bit", PixelFormat::XRGB8888, {0x00F00000, 0x0000F000, 0x000000F0}},     // no row form
};

const float kFactors[] = {0.0f,   1.0f,   0.5f,  0.3f,   0.01f, 0.99f,  0.77f,
                          0.333f, 0.7f,   -0.5f, -0.01f, 1.5f,  2.0f,   3.7f,
                          255.5f, 1e30f,  -1e30f, std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                          0.1234567f, 1e-30f};

int Draw(Op op, PixelFormat f, int x, int y, int32_t slot, const Rect& src, float k) {
  const bool is32 = f == PixelFormat::XRGB8888;
  if (op == Op::kAlpha)
    return is32 ? elDraw::DrawAlpha<uint32_t>(x, y, slot, src, k) : elDraw::DrawAlpha<uint16_t>(x, y, slot, src, k);
  return is32 ? elDraw::DrawAddScaled<uint32_t>(x, y, slot, src, k)
              : elDraw::DrawAddScaled<uint16_t>(x, y, slot, src, k);
}
const char* OpName(Op op) { return op == Op::kAlpha ? "translucent" : "scaled"; }

// The source rectangle of `from` drawn at (x, y) of `to`, pixel by pixel in
// row order, inside clip and the target.
void ReferenceDraw(Op op, Surface& to, const Surface& from, int x, int y, Rect src, Rect clip,
                   const uint32_t (&masks)[3], float k) {
  ReferenceBlend(to, from, x, y, src, clip, [&](uint32_t d, uint32_t s) { return ReferencePixel(op, d, s, masks, k); });
}

// Every channel of target pixel (x, y) holds x, the source's channels y,
// y + 85 and y + 170 (so no source pixel is transparent and every channel
// meets every value), each cut to its field; the bits outside the channels
// set on both.  One call over the whole 256 x 256 square then puts every
// pair of channel values through each channel, with thirty-two-byte rows
// (where the processor has them) and sixteen-byte ones.
TEST(TranslucentRenderers, EveryPairOfChannelValuesForEachFactor) {
  constexpr int kN = 256;
  for (const bool narrow : {false, true}) {
    for (const Layout& lay : kLayouts) {
      elDraw::BlendRowsNarrowTestSeam = narrow;
      DrawEnv env(kN, kN, lay.surface);
      g_pixelFormat = MakePixelFormatInfo(lay.masks[0], lay.masks[1], lay.masks[2]);
      const uint32_t all = lay.surface == PixelFormat::XRGB8888 ? 0xFFFFFFFFu : 0xFFFFu;
      const uint32_t stray = all & ~(lay.masks[0] | lay.masks[1] | lay.masks[2]);
      const int32_t slot = env.AddSlot(kN, kN);
      Surface target(kN, kN, lay.surface);
      for (int y = 0; y < kN; ++y)
        for (int x = 0; x < kN; ++x) {
          uint32_t d = stray, s = stray;
          for (int c = 0; c < 3; ++c) {
            const int shift = std::countr_zero(lay.masks[c]);
            const uint32_t max = lay.masks[c] >> shift;
            d |= (static_cast<uint32_t>(x) & max) << shift;
            s |= ((static_cast<uint32_t>(y) + 85u * c) & max) << shift;
          }
          target.setPixel(x, y, d);
          env.slot(slot).setPixel(x, y, s);
        }
      for (Op op : {Op::kAlpha, Op::kScaled})
        for (float k : kFactors) {
          *env.back = target;
          Surface want = target;
          ReferenceDraw(op, want, env.slot(slot), 0, 0, Rect{0, 0, kN, kN}, Rect{0, 0, kN, kN}, lay.masks, k);
          ASSERT_EQ(Draw(op, lay.surface, 0, 0, slot, Rect{0, 0, kN, kN}, k), 1);
          ASSERT_EQ(Differences(*env.back, want), std::vector<std::string>{})
              << lay.name << " " << OpName(op) << " factor " << k << (narrow ? " sixteen bytes at a time" : "");
        }
    }
  }
  elDraw::BlendRowsNarrowTestSeam = false;
}

float RandomFactor(std::mt19937& rng) {
  if (rng() % 2) return kFactors[rng() % std::size(kFactors)];
  return std::uniform_real_distribution<float>(-0.5f, 2.5f)(rng);
}

TEST(TranslucentRenderers, EqualThePerPixelRuleAcrossLayoutsWidthsAndEdges) {
  constexpr int kW = 37, kH = 29;
  std::mt19937 rng(20261219);
  for (const bool narrow : {false, true}) {
    for (const Layout& lay : kLayouts) {
      elDraw::BlendRowsNarrowTestSeam = narrow;
      DrawEnv env(kW, kH, lay.surface);
      g_pixelFormat = MakePixelFormatInfo(lay.masks[0], lay.masks[1], lay.masks[2]);
      for (int n = 0; n < 400; ++n) {
        const Op op = n % 2 ? Op::kAlpha : Op::kScaled;
        const float k = RandomFactor(rng);
        const auto [slot, src, clip, x, y] = MakeRandomCase(env, rng, kW, kH, n);
        Surface want = *env.back;
        ReferenceDraw(op, want, env.slot(slot), x, y, src, clip, lay.masks, k);
        ASSERT_EQ(Draw(op, lay.surface, x, y, slot, src, k), 1);
        ASSERT_EQ(Differences(*env.back, want), std::vector<std::string>{})
            << lay.name << " " << OpName(op) << " factor " << k << " case " << n << ": " << src.width() << "x"
            << src.height() << " at " << x << "," << y << (narrow ? " sixteen bytes at a time" : "");
      }
    }
  }
  elDraw::BlendRowsNarrowTestSeam = false;
}

// A surface drawn onto itself with the rectangles overlapping reads the
// pixels the earlier ones of the same call wrote, in row order.
TEST(TranslucentRenderers, OntoTheirOwnSurfaceKeepThePixelOrder) {
  std::mt19937 rng(7);
  for (const Layout& lay : kLayouts) {
    DrawEnv env(24, 12, lay.surface);
    g_pixelFormat = MakePixelFormatInfo(lay.masks[0], lay.masks[1], lay.masks[2]);
    const int32_t slot = env.AddSlot(24, 12);
    for (Op op : {Op::kAlpha, Op::kScaled})
      for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{3, 1}, std::pair{-2, 0}}) {
        const float k = op == Op::kAlpha ? 0.6f : 0.8f;
        FillRandom(env.slot(slot), rng);
        Surface want = env.slot(slot);
        const Surface before = want;
        const Rect src{4, 2, 20, 10};
        ReferenceDraw(op, want, want, 4 + dx, 2 + dy, src, Rect{0, 0, 24, 12}, lay.masks, k);
        g_screen.backBuffer = &env.slot(slot);
        ASSERT_EQ(Draw(op, lay.surface, 4 + dx, 2 + dy, slot, src, k), 1);
        g_screen.backBuffer = env.back.get();
        EXPECT_EQ(Differences(env.slot(slot), want), std::vector<std::string>{})
            << lay.name << " " << OpName(op) << " shift " << dx << "," << dy;
        EXPECT_NE(Differences(before, want), std::vector<std::string>{}) << "the case changes nothing";
      }
  }
}

}  // namespace
}  // namespace hv::test
