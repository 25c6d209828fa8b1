// Random surfaces, places and clips for checking the blending renderers
// against per-pixel references, and the pixel layouts they are checked in.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "draw_env.h"

namespace hv::test {

// A pixel layout: the surface the pixels live in and the three channel masks.
struct Layout {
  std::string name;
  PixelFormat surface;
  uint32_t masks[3];
};

// Random pixels: a quarter transparent, a quarter with every bit set (the
// stray bits outside the channels too), the rest anything.
inline uint32_t RandomPixel(std::mt19937& rng, PixelFormat f) {
  const uint32_t all = f == PixelFormat::XRGB8888 ? 0xFFFFFFFFu : 0xFFFFu;
  switch (rng() % 4) {
    case 0: return 0;
    case 1: return all;
    default: return static_cast<uint32_t>(rng()) & all;
  }
}
inline void FillRandom(Surface& s, std::mt19937& rng) {
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) s.setPixel(x, y, RandomPixel(rng, s.format()));
}
inline int Between(std::mt19937& rng, int lo, int hi) {
  return lo + static_cast<int>(rng() % static_cast<uint32_t>(hi - lo + 1));
}
inline Rect RandomClip(std::mt19937& rng, int w, int h) {
  const int l = Between(rng, 0, w / 2), t = Between(rng, 0, h / 2);
  return Rect{l, t, Between(rng, l, w), Between(rng, t, h)};
}

// The source rectangle of `from` drawn at (x, y) of `to` pixel by pixel in
// row order, inside clip and the target: every non-zero source pixel s over
// target pixel d becomes rule(d, s).
template <typename Rule>
void ReferenceBlend(Surface& to, const Surface& from, int x, int y, Rect src, Rect clip, Rule rule) {
  for (int j = 0; j < src.bottom - src.top; ++j)
    for (int i = 0; i < src.right - src.left; ++i) {
      const int X = x + i, Y = y + j;
      if (X < clip.left || X >= clip.right || Y < clip.top || Y >= clip.bottom) continue;
      if (X < 0 || Y < 0 || X >= to.width() || Y >= to.height()) continue;
      const uint32_t s = from.getPixel(src.left + i, src.top + j);
      if (s != 0) to.setPixel(X, Y, rule(to.getPixel(X, Y), s));
    }
}

// The first few pixels where two surfaces differ, as "x,y: got want".
inline std::vector<std::string> Differences(const Surface& got, const Surface& want) {
  std::vector<std::string> out;
  for (int y = 0; y < want.height(); ++y)
    for (int x = 0; x < want.width(); ++x)
      if (got.getPixel(x, y) != want.getPixel(x, y) && out.size() < 4)
        out.push_back(std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(got.getPixel(x, y)) + " " +
                      std::to_string(want.getPixel(x, y)));
  return out;
}

// Case n of a run over a w x h screen: a random source in a new slot of
// widths across the vector lengths and their remainders, random screen
// pixels, a clip (every third case the whole screen) set as ClipRect, a
// source rectangle and a place reaching past every edge.
struct RandomCase {
  int32_t slot;
  Rect src, clip;
  int x, y;
};
inline RandomCase MakeRandomCase(DrawEnv& env, std::mt19937& rng, int w, int h, int n) {
  const int sw = Between(rng, 1, 21), sh = Between(rng, 1, 9);
  RandomCase c{};
  c.slot = env.AddSlot(sw, sh);
  FillRandom(env.slot(c.slot), rng);
  FillRandom(*env.back, rng);
  c.clip = n % 3 == 0 ? Rect{0, 0, w, h} : RandomClip(rng, w, h);
  ClipRect = c.clip;
  const int l = Between(rng, 0, sw - 1), t = Between(rng, 0, sh - 1);
  c.src = Rect{l, t, Between(rng, l + 1, sw), Between(rng, t + 1, sh)};
  c.x = Between(rng, -sw - 2, w + 1);
  c.y = Between(rng, -sh - 2, h + 1);
  return c;
}

}  // namespace hv::test
